#include "gui/preview/PreviewPanel.h"

#include "gui/dialogs/DialogMemory.h"
#include "gui/fullscreen/FullScreenPreview.h"
#include "gui/longwork/BusyCursor.h"
#include "gui/longwork/BusyWork.h"
#include "gui/widgets/ClickSignal.h"
#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"
#include "index/Composer.h"
#include "index/IndexJpeg.h"
#include "index/SheetComposition.h"
#include "index/SheetPreview.h"
#include "picture/PictureError.h"
#include "picture/PictureFile.h"
#include "picture/SheetWriter.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <memory>

namespace morvel {

namespace {

// In the window: from the size label at the top to the save row at the bottom.
constexpr QRect kPanelPlace(300, 8, 273, 342);
constexpr QSize kPreviewSize(250, 250);
// The real preview keeps the whole sheet up to this many bytes; a larger sheet is shown sampled.
constexpr long long kWholeSheetBytes = 256LL * 1024 * 1024;

long long SheetBytes(QSize size) {
    return static_cast<long long>(size.width()) * size.height() * 4;
}

// Refuses a sheet the JPEG file cannot hold before anything is drawn.
void CheckJpegCanHold(const std::string& output, QSize sheetSize) {
    const std::string refusal = SheetSizeRefusal(SheetFileFormat::Jpeg, sheetSize);
    if (!refusal.empty()) {
        throw PictureError("Cannot create file \"" + output + "\". " + refusal);
    }
}

// Draws the sheet band by band into the JPEG file, gathering the preview on the way.
QImage SaveInBands(SheetComposition& composition, const std::string& output, int quality,
                   QSize previewBox) {
    const QSize sheetSize = composition.size();
    const std::unique_ptr<SheetWriter> writer =
        OpenSheetWriter(output, SheetFileFormat::Jpeg, sheetSize, quality);
    PreviewSampler sampler(sheetSize, FitSize(sheetSize, previewBox));
    constexpr int kBandRows = 256;
    QImage band(sheetSize.width(), kBandRows, QImage::Format_RGB32);
    for (int top = 0; top < sheetSize.height(); top += kBandRows) {
        if (sheetSize.height() - top < kBandRows) {
            band = QImage(sheetSize.width(), sheetSize.height() - top, QImage::Format_RGB32);
        }
        composition.drawBand(band, top);
        sampler.addBand(band, top);
        writer->writeBand(band);
    }
    writer->finish();
    return sampler.preview();
}

QPushButton* MakeCommandButton(QWidget* parent, const char* name, const char* text,
                               QStyle::StandardPixmap picture, QRect place) {
    auto* button =
        new QPushButton(parent->style()->standardIcon(picture), QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(place);
    button->setAccessibleName(button->text());
    button->setEnabled(false);
    return button;
}

} // namespace

PreviewPanel::PreviewPanel(ErrorGuard guard, Dialogs& dialogs, DialogMemory& memory, BusyWork& work,
                           SheetSource sheetSource, QWidget* parent)
    : QWidget(parent), m_guard(guard), m_dialogs(dialogs), m_memory(memory), m_work(work),
      m_sheetSource(std::move(sheetSource)) {
    setObjectName(QStringLiteral("previewPanel"));
    setGeometry(kPanelPlace);
    buildPreview();
    buildOutputCommands();
}

void PreviewPanel::buildPreview() {
    m_sheetSize = new QLabel(QStringLiteral("Wymiary Indeksu :"), this);
    m_sheetSize->setObjectName(QStringLiteral("sheetSize"));
    m_sheetSize->setAlignment(Qt::AlignCenter);
    m_sheetSize->move(0, 0);
    m_sheetSize->adjustSize();

    auto* frame = new QLabel(this);
    frame->setObjectName(QStringLiteral("previewFrame"));
    frame->setGeometry(0, 19, 260, 260);
    frame->setPixmap(PreviewFramePicture(kPreviewSize));

    m_preview = new PreviewArea(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setGeometry(QRect(QPoint(5, 24), kPreviewSize));
    m_preview->setAccessibleName(QStringLiteral("Podgląd indeksu"));
    m_guard.connect(ClickSignal::on(m_preview), &ClickSignal::clicked, this,
                    &PreviewPanel::showFullScreen);
}

void PreviewPanel::buildOutputCommands() {
    m_showRealPreview =
        MakeCommandButton(this, "showRealPreview", "Pokaż rzeczywisty podgląd",
                          QStyle::SP_FileDialogContentsView, QRect(0, 285, 260, 25));
    m_guard.connect(m_showRealPreview, &QPushButton::clicked, this,
                    &PreviewPanel::composeRealPreview);
    m_saveSheet = MakeCommandButton(this, "saveSheet", "Zapisz indeks", QStyle::SP_DialogSaveButton,
                                    QRect(0, 316, 181, 25));
    m_guard.connect(m_saveSheet, &QPushButton::clicked, this, &PreviewPanel::saveSheet);

    m_jpegQuality = new Spinner(this);
    m_jpegQuality->setObjectName(QStringLiteral("jpegQuality"));
    m_jpegQuality->setGeometry(187, 316, 56 + 17, 25);
    m_jpegQuality->setRange(kJpegQualityRange.minimum, kJpegQualityRange.maximum);
    m_jpegQuality->setValue(kJpegQualityRange.initial);
    m_jpegQuality->setToolTip(QStringLiteral("Jakość kompresji pliku jpg"));
    m_jpegQuality->setAccessibleName(m_jpegQuality->toolTip());
}

int PreviewPanel::jpegQuality() const {
    return m_jpegQuality->value();
}

void PreviewPanel::setOutputEnabled(bool enabled) {
    m_showRealPreview->setEnabled(enabled);
    m_saveSheet->setEnabled(enabled);
}

const QImage& PreviewPanel::picture() const {
    return m_preview->picture();
}

void PreviewPanel::showSheetSize(QSize sheetSize) {
    m_sheetSize->setText(SheetSizeLabel(sheetSize));
    m_sheetSize->adjustSize();
}

// Busy cursor throughout; the size label as soon as the size is known; then the sketch.
void PreviewPanel::composeSketch() {
    const BusyCursor busy;
    const SheetRequest request = m_sheetSource();
    ComposeOptions options;
    options.onSizeKnown = [this](QSize sheetSize) { showSheetSize(sheetSize); };
    SheetComposition composition(request.parameters, request.photos, ComposeMode::Sketch, options);
    const QSize sheetSize = composition.size();
    if (static_cast<long long>(sheetSize.width()) * sheetSize.height() <= kWholePreviewPixels) {
        m_preview->setPicture(composition.drawWhole());
    } else {
        m_preview->setPicture(ComposePreview(composition, m_preview->size()));
    }
}

void PreviewPanel::composeRealPreview() {
    composeFull({});
}

void PreviewPanel::saveSheet() {
    const QString path = RunSaveDialog(m_dialogs, window(), m_memory.saveSheet);
    if (!path.isEmpty()) {
        composeFull(path);
    }
}

// The size label as soon as the size is known; the finished sheet in the preview, then in the
// file. An error ends the composition where it occurs: an unfinished sheet is never shown, and
// nothing is saved before the sheet is finished.
void PreviewPanel::composeFull(const QString& outputPath) {
    SheetRequest request = m_sheetSource();
    request.parameters.jpegQuality = jpegQuality();
    auto sheet = std::make_shared<QImage>();
    const std::string output = QFile::encodeName(outputPath).toStdString();
    const QSize previewBox = m_preview->size();
    m_work.start(
        [this, request = std::move(request), sheet, output, previewBox](WorkProgress& progress) {
            ComposeOptions options;
            options.onSizeKnown = [this, output](QSize sheetSize) {
                if (!output.empty()) {
                    CheckJpegCanHold(output, sheetSize);
                }
                QMetaObject::invokeMethod(this, [this, sheetSize] { showSheetSize(sheetSize); });
            };
            options.onProgress = [&progress](int done, int total) {
                progress.report(done, total);
                progress.stopIfCancelled();
            };
            SheetComposition composition(request.parameters, request.photos, ComposeMode::Full,
                                         options);
            if (SheetBytes(composition.size()) > kWholeSheetBytes) {
                // Too large to hold: the preview is sampled, and a save streams the bands.
                *sheet = output.empty() ? ComposePreview(composition, previewBox)
                                        : SaveInBands(composition, output,
                                                      request.parameters.jpegQuality, previewBox);
                return;
            }
            *sheet = composition.drawWhole();
            if (!output.empty()) {
                SaveIndexJpeg(*sheet, output, request.parameters.jpegQuality);
            }
        },
        [this, sheet](std::exception_ptr failure) {
            if (!sheet->isNull()) {
                m_preview->setPicture(*sheet);
            }
            m_guard.report(failure);
        });
}

void PreviewPanel::showPhotoFile(const std::string& path) {
    const BusyCursor busy;
    m_preview->setPicture(LoadPicture(path));
}

void PreviewPanel::showFullScreen() {
    if (!m_sheetSource().photos.empty()) {
        ShowFullScreenPreview(window(), m_preview->picture());
    }
}

} // namespace morvel
