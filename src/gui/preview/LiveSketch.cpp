#include "gui/preview/LiveSketch.h"

#include "index/OrderedDecoder.h"
#include "index/SheetComposition.h"
#include "index/SheetPreview.h"

#include <QMetaObject>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <future>
#include <string>
#include <unordered_map>

namespace morvel {

namespace {

// Thrown inside a fill that a newer one has replaced.
struct FillCancelled {};

// The preview picture the fill starts from: the sketch shown, at the preview's size.
QImage SketchAt(const QImage& sketch, QSize size) {
    if (sketch.size() == size) {
        return sketch.convertToFormat(QImage::Format_RGB32);
    }
    if (sketch.isNull()) {
        QImage blank(size, QImage::Format_RGB32);
        blank.fill(Qt::black);
        return blank;
    }
    return sketch.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// The job's picture sampled by nearest neighbour to the job's size.
QImage ToJobSize(const QImage& picture, const DecodeJob& job) {
    if (picture.isNull() || (picture.width() == job.width && picture.height() == job.height)) {
        return picture;
    }
    return picture.scaled(job.width, job.height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

LiveSketch::LiveSketch(Show show, QObject* parent)
    : QObject(parent), m_show(std::move(show)),
      m_pictures(SmallPictureCache::kDefaultBytes, DesktopThumbnails::ofDesktop()),
      m_pending(std::make_shared<std::atomic<bool>>(false)), m_worker([this] { work(); }) {
    setObjectName(QStringLiteral("liveSketch"));
}

LiveSketch::~LiveSketch() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_next.reset();
        ++m_generation;
    }
    m_wake.notify_all();
    m_worker.join();
}

void LiveSketch::start(SheetRequest request, QSize box, QImage sketch) {
    {
        const std::lock_guard lock(m_mutex);
        const std::uint64_t generation = ++m_generation;
        m_next = Fill{generation, std::move(request), box, std::move(sketch)};
    }
    m_wake.notify_all();
}

void LiveSketch::cancel() {
    const std::lock_guard lock(m_mutex);
    ++m_generation;
    m_next.reset();
}

bool LiveSketch::busy() const {
    const std::lock_guard lock(m_mutex);
    return m_running || m_next.has_value();
}

void LiveSketch::work() {
    for (;;) {
        Fill fill;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_next.has_value(); });
            if (m_stopping) {
                return;
            }
            fill = std::move(*m_next);
            m_next.reset();
            m_running = true;
        }
        try {
            run(fill);
        } catch (...) {
            // A cancelled fill, or a sheet the core cannot draw: the sketch stays as it is.
        }
        const std::lock_guard lock(m_mutex);
        m_running = false;
    }
}

// Photos that cannot be read are left as the sketch draws them.
void LiveSketch::run(const Fill& fill) {
    const std::uint64_t generation = fill.generation;
    const auto stopIfCancelled = [this, generation] {
        if (m_generation.load() != generation) {
            throw FillCancelled{};
        }
    };
    // A cell's photo needs twice the pixels the preview gives it along each side, for the samples
    // of a preview pixel to differ; known once the sheet is laid out, before any photo is read.
    double scale = 1.0;
    const PhotoOptions photoOptions = fill.request.parameters.photos;
    // Small pictures are made from the photo's own size, not the cell's.
    std::unordered_map<std::string, QSize> photoSizes;
    photoSizes.reserve(fill.request.photos.size());
    for (const Photo& photo : fill.request.photos) {
        photoSizes.emplace(photo.path, QSize(photo.width, photo.height));
    }
    const SmallPictureOf smallPicture = [this, &scale, &photoSizes, stopIfCancelled,
                                         photoOptions](const DecodeJob& job) {
        stopIfCancelled();
        const int longSide = std::max(job.width, job.height);
        const int needed = std::max(1, int(std::ceil(longSide * scale * 2)));
        const auto own = photoSizes.find(job.path);
        const QSize shape = own != photoSizes.end() && !own->second.isEmpty()
                                ? own->second
                                : QSize(job.width, job.height);
        return m_pictures.picture(job.path, shape, std::min(needed, longSide), photoOptions);
    };
    ComposeOptions options;
    options.onPhotoFailed = [](const std::string&, const std::string&) {};
    options.loadPhoto = [&smallPicture](const DecodeJob& job) {
        return ToJobSize(smallPicture(job), job);
    };
    SheetComposition live(fill.request.parameters, fill.request.photos, ComposeMode::Full, options);
    const QSize sheetSize = live.size();
    const QSize previewSize = FitSize(sheetSize, fill.box);
    scale = std::min(1.0, double(previewSize.width()) / sheetSize.width());
    PreviewSampler sampler(sheetSize, previewSize);
    QImage shown = SketchAt(fill.sketch, previewSize);
    fillCells(live, scale, smallPicture, shown, [&] {
        stopIfCancelled();
        if (!m_pending->load()) {
            handOff(generation, shown, false);
        }
    });
    int rowsShown = 0;
    const SheetBandHook onBand = [&](const QImage&, int) {
        stopIfCancelled();
        const int finished = sampler.finishedRows();
        if (finished == rowsShown) {
            return;
        }
        const size_t rowBytes = size_t(previewSize.width()) * sizeof(QRgb);
        for (int y = rowsShown; y < finished; ++y) {
            std::memcpy(shown.scanLine(y), sampler.preview().constScanLine(y), rowBytes);
        }
        rowsShown = finished;
        if (!m_pending->load()) {
            handOff(generation, shown, false);
        }
    };
    SampledPreview(live, sampler, onBand);
    stopIfCancelled();
    handOff(generation, sampler.preview(), true);
}

// Cells in list order, a few at a time (one a core), each painted as soon as its picture is there:
// the first photos show before the rows of the preview are done. Cells under
// kSmallestPaintedSide preview pixels are left to the rows, which sample only some of them.
void LiveSketch::fillCells(const SheetComposition& live, double scale,
                           const SmallPictureOf& smallPicture, QImage& shown,
                           const std::function<void()>& afterCell) {
    const std::vector<DecodeJob> jobs = live.decodeJobs();
    const std::vector<PlacedCell>& cells = live.cells();
    std::vector<std::size_t> painted;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::optional<PixelRect>& rect = cells[i].placement.photo;
        if (rect && jobs[i].width > 0 &&
            std::max(rect->width(), rect->height()) * scale >= kSmallestPaintedSide) {
            painted.push_back(i);
        }
    }
    const std::size_t batch = std::max(1u, std::thread::hardware_concurrency());
    for (std::size_t start = 0; start < painted.size(); start += batch) {
        const std::size_t end = std::min(painted.size(), start + batch);
        std::vector<std::future<QImage>> loads;
        for (std::size_t k = start; k < end; ++k) {
            loads.push_back(
                std::async(std::launch::async, [&smallPicture, &job = jobs[painted[k]]] {
                    try {
                        return smallPicture(job);
                    } catch (const FillCancelled&) {
                        throw;
                    } catch (...) {
                        return QImage(); // left as the sketch draws it; the rows say the same
                    }
                }));
        }
        for (std::size_t k = start; k < end; ++k) {
            const QImage picture = loads[k - start].get();
            const PixelRect& rect = *cells[painted[k]].placement.photo;
            if (!picture.isNull()) {
                QPainter painter(&shown);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(QRectF(rect.left * scale, rect.top * scale, rect.width() * scale,
                                         rect.height() * scale),
                                  picture);
            }
            afterCell();
        }
    }
}

void LiveSketch::handOff(std::uint64_t generation, const QImage& picture, bool last) {
    m_pending->store(true);
    QMetaObject::invokeMethod(
        this,
        [this, generation, picture = picture.copy(), last, pending = m_pending] {
            pending->store(false);
            if (m_generation.load() != generation) {
                return;
            }
            m_show(picture);
            if (last) {
                ++m_finished;
                emit filled();
            }
        },
        Qt::QueuedConnection);
}

} // namespace morvel
