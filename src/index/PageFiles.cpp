#include "index/PageFiles.h"

#include "files/AtomicFile.h"
#include "files/FileIdentity.h"
#include "files/SignalCleanup.h"
#include "index/Paper.h"

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace morvel {

void WriteSheetInBands(SheetComposition& composition, const std::string& path,
                       SheetFileFormat format, int quality,
                       const std::function<void()>& stopBeforeFinish, const SheetBandHook& onBand,
                       std::optional<int> printDpi) {
    const QSize size = composition.size();
    const std::unique_ptr<SheetWriter> writer =
        OpenSheetWriter(path, format, size, quality, printDpi);
    QImage band;
    for (int top = 0; top < size.height(); top += kSheetBandRows) {
        const int rows = std::min(kSheetBandRows, size.height() - top);
        if (band.height() != rows) {
            band = QImage(size.width(), rows, QImage::Format_RGB32);
            if (band.isNull()) {
                throw OutOfMemoryComposing(size);
            }
        }
        composition.drawBand(band, top);
        if (onBand) {
            onBand(band, top);
        }
        writer->writeBand(band);
    }
    if (stopBeforeFinish) {
        stopBeforeFinish();
    }
    writer->finish();
}

std::vector<std::string> SheetOutputFiles(const std::string& path, int pageCount) {
    std::vector<std::string> files;
    for (int k = 0; k < std::max(pageCount, 1); ++k) {
        files.push_back(PageFilePath(path, k, pageCount));
    }
    return files;
}

std::optional<OutputInput> OutputThatIsAnInput(const std::vector<std::string>& outputs,
                                               const std::vector<Photo>& photos) {
    std::vector<std::string> inputs;
    inputs.reserve(photos.size());
    for (const Photo& photo : photos) {
        inputs.push_back(photo.path);
    }
    const FileIdentities identities(inputs);
    for (const std::string& output : outputs) {
        if (const std::string* input = identities.find(output)) {
            return OutputInput{output, *input};
        }
    }
    return std::nullopt;
}

std::vector<std::string> StalePageFiles(const std::string& path, int pageCount) {
    const PageFileParts parts = PageFileNameParts(path);
    std::vector<std::string> stale;
    // An earlier run's pages are numbered from 1 without a gap: the first missing one ends them.
    for (int k = pageCount > 1 ? pageCount + 1 : 1;; ++k) {
        const std::string page = parts.prefix + std::to_string(k) + parts.suffix;
        struct stat status {};
        if (lstat(page.c_str(), &status) != 0) {
            return stale;
        }
        stale.push_back(page);
    }
}

namespace {

std::string RandomTag() {
    std::random_device source;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", unsigned(source()));
    return text;
}

} // namespace

void WritePages(const PagedSheet& sheet, const std::string& path, SheetFileFormat format,
                int quality, ComposeMode mode, const ComposeOptions& options,
                const std::function<void()>& stopBeforeFinish) {
    const int pageCount = sheet.pageCount();
    if (pageCount <= 1) {
        const std::unique_ptr<SheetComposition> page = sheet.composePage(0, mode, options);
        WriteSheetInBands(*page, path, format, quality, stopBeforeFinish, {},
                          PrintDpi(sheet.setup()));
        return;
    }
    // Every page is written beside its file as "<page file>.tmp-<tag>", the name a killed save
    // leaves and the next save into the folder removes once it is old; the pages take their
    // places only once all are written.
    const PageFileParts parts = PageFileNameParts(path);
    const std::string stagedSuffix = parts.suffix + ".tmp-" + RandomTag();
    const auto staged = [&](int k) { return parts.prefix + std::to_string(k + 1) + stagedSuffix; };
    SeriesRemovedOnSignal removedOnSignal(parts.prefix, stagedSuffix);
    int written = 0; // pages staged, then pages still staged from placed onwards
    int placed = 0;
    try {
        for (int k = 0; k < pageCount; ++k) {
            removedOnSignal.grow();
            const std::unique_ptr<SheetComposition> page = sheet.composePage(k, mode, options);
            WriteSheetInBands(*page, staged(k), format, quality, stopBeforeFinish, {},
                              PrintDpi(sheet.setup()));
            written = k + 1;
        }
        // The renames go as one: a signal meanwhile waits until every page is in place. Not
        // so when a page goes into a FIFO or a device, whose reader may keep it waiting.
        std::optional<SignalsHeld> held;
        const std::vector<std::string> files = SheetOutputFiles(path, pageCount);
        if (std::none_of(files.begin(), files.end(), IsStreamOutput)) {
            held.emplace();
        }
        for (; placed < pageCount; ++placed) {
            PutInPlace(staged(placed), files[size_t(placed)]);
        }
    } catch (...) {
        for (int k = placed; k < written; ++k) {
            ::unlink(staged(k).c_str());
        }
        throw;
    }
}

} // namespace morvel
