#include "gui/preview/PreviewPanel.h"

#include "files/PictureError.h"
#include "gui/dialogs/DialogMemory.h"
#include "gui/dialogs/ErrorReport.h"
#include "gui/fullscreen/FullScreenPreview.h"
#include "gui/longwork/BusyCursor.h"
#include "gui/longwork/BusyWork.h"
#include "gui/preview/GrowingPreview.h"
#include "gui/preview/LiveSketch.h"
#include "gui/preview/SheetBandDrawer.h"
#include "gui/preview/SheetPrinting.h"
#include "gui/preview/WorkProgressRow.h"
#include "gui/widgets/ClickSignal.h"
#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"
#include "index/Composer.h"
#include "index/PageFiles.h"
#include "index/PageFlow.h"
#include "index/PdfSheet.h"
#include "index/SheetComposition.h"
#include "index/SheetJpeg.h"
#include "index/SheetPreview.h"
#include "picture/PictureFile.h"
#include "picture/SheetWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace morvel {

namespace {

// In the window: from the size label at the top to the save row at the bottom.
constexpr QRect kPanelPlace(300, 8, 273, 342);
constexpr QSize kPreviewSize(250, 250);
constexpr QRect kPreviewFramePlace(0, 19, 260, 260);
constexpr QPoint kPreviewPlace(5, 24);
constexpr QRect kSaveSheetPlace(0, 316, 181, 25);
constexpr QRect kJpegQualityPlace(187, 316, 56 + 17, 25);
// The real preview's command; the progress row lies over it while a sheet is drawn.
constexpr QRect kRealPreviewPlace(0, 285, 260, 25);
// The real preview keeps the whole sheet up to this many bytes; a larger sheet is shown sampled.
constexpr long long kWholeSheetBytes = 256LL * 1024 * 1024;
// The page row, right of the size label: the page before, "Strona k z n", the page after. The row
// ends at the panel's right edge; the number is as wide as its longest text needs (at least its
// first width), and the row grows to the left into the room beside the size label.
constexpr QRect kPreviousPagePlace(180, 0, 16, 17);
constexpr QRect kPageNumberPlace(196, 0, 61, 17);
constexpr QRect kNextPagePlace(257, 0, 16, 17);
const char* const kLongestPageNumber = "Strona 999 z 999";
constexpr int kPageNumberPadding = 4; // beside the text, so that it never touches an arrow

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

// What the real composition leaves: the picture to show, and the size of the sheet it stands for
// when the sheet was too large to hold.
struct FullOutcome {
    QImage picture;
    std::optional<QSize> sheetTooLarge;
};

bool HoldsWhole(QSize sheetSize) {
    return SheetBytes(sheetSize) <= kWholeSheetBytes;
}

SheetRows RowsOf(const SheetRequest& request, ComposeMode mode, QSize sheetSize) {
    auto drawer = std::make_shared<SheetBandDrawer>(request, mode);
    return {sheetSize, [drawer](QImage& band, int top) { drawer->draw(band, top); }};
}

QToolButton* MakePageButton(QWidget* parent, const char* name, Qt::ArrowType arrow,
                            const char* accessibleName, QRect place) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    button->setGeometry(place);
    button->setAccessibleName(QString::fromUtf8(accessibleName));
    button->setToolTip(button->accessibleName());
    return button;
}

// The options of a long work that reports each photo drawn and stops when asked to.
ComposeOptions StoppableOptions(WorkProgress& progress) {
    ComposeOptions options;
    options.onProgress = [&progress](int done, int total) {
        progress.report(done, total);
        progress.stopIfCancelled();
    };
    return options;
}

// The name of the print job, which a PDF printer proposes for its file: the sheet's last saved
// file without its extension, or "indeks" before any save.
QString PrintDocumentName(const QString& savedSheet) {
    const QString name = QFileInfo(savedSheet).completeBaseName();
    return name.isEmpty() ? QStringLiteral("indeks") : name;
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
    // Before the preview, so that it goes first: nothing of a fill reaches a preview gone.
    m_liveSketch =
        new LiveSketch([this](const QImage& filled) { m_preview->setPicture(filled); }, this);
    buildPreview();
    buildPageRow();
    buildOutputCommands();
}

void PreviewPanel::buildPreview() {
    m_sheetSize = new QLabel(QStringLiteral("Wymiary Indeksu :"), this);
    m_sheetSize->setObjectName(QStringLiteral("sheetSize"));
    m_sheetSize->setAlignment(Qt::AlignCenter);
    m_sheetSize->move(0, 0);
    m_sheetSize->adjustSize();

    m_previewFrame = new QLabel(this);
    m_previewFrame->setObjectName(QStringLiteral("previewFrame"));
    m_previewFrame->setGeometry(kPreviewFramePlace);
    m_previewFrame->setPixmap(PreviewFramePicture(kPreviewSize));

    m_preview = new PreviewArea(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setGeometry(QRect(kPreviewPlace, kPreviewSize));
    m_preview->setAccessibleName(QStringLiteral("Podgląd indeksu"));
    m_guard.connect(ClickSignal::on(m_preview), &ClickSignal::clicked, this,
                    &PreviewPanel::showFullScreen);
}

void PreviewPanel::buildPageRow() {
    m_previousPage = MakePageButton(this, "previousPage", Qt::LeftArrow, "Poprzednia strona",
                                    kPreviousPagePlace);
    m_guard.connect(m_previousPage, &QToolButton::clicked, this, &PreviewPanel::showPreviousPage);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageNumber"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    QRect numberPlace = kPageNumberPlace;
    const int needed =
        m_pageLabel->fontMetrics().horizontalAdvance(QString::fromUtf8(kLongestPageNumber)) +
        2 * kPageNumberPadding;
    numberPlace.setLeft(std::min(numberPlace.left(), numberPlace.right() + 1 - needed));
    m_pageLabel->setGeometry(numberPlace);
    m_previousPage->move(numberPlace.left() - m_previousPage->width(), kPreviousPagePlace.top());
    m_nextPage =
        MakePageButton(this, "nextPage", Qt::RightArrow, "Następna strona", kNextPagePlace);
    m_guard.connect(m_nextPage, &QToolButton::clicked, this, &PreviewPanel::showNextPage);
    showPageRow();
}

// Shown only for a sheet of more than one page.
void PreviewPanel::showPageRow() {
    const bool paged = m_pageCount > 1;
    m_pageLabel->setText(QStringLiteral("Strona %1 z %2").arg(m_page + 1).arg(m_pageCount));
    m_previousPage->setEnabled(m_page > 0);
    m_nextPage->setEnabled(m_page + 1 < m_pageCount);
    for (QWidget* control :
         {static_cast<QWidget*>(m_previousPage), static_cast<QWidget*>(m_pageLabel),
          static_cast<QWidget*>(m_nextPage)}) {
        control->setVisible(paged);
    }
}

SheetRequest PreviewPanel::pageRequest() {
    SheetRequest request = m_sheetSource();
    m_pageCount = 1;
    m_page = 0;
    if (request.parameters.pages.paged) {
        const PagedSheet sheet(request.parameters, request.photos);
        m_pageCount = sheet.pageCount();
        m_page = std::clamp(m_pageAsked, 0, m_pageCount - 1);
        request = {sheet.pageParameters(m_page), sheet.pagePhotos(m_page)};
    }
    showPageRow();
    return request;
}

void PreviewPanel::showPreviousPage() {
    turnPage(-1);
}

void PreviewPanel::showNextPage() {
    turnPage(1);
}

// The page after or before, as the sketch or, after the real preview, as the real page.
void PreviewPanel::turnPage(int step) {
    m_pageAsked = std::clamp(m_page + step, 0, m_pageCount - 1);
    if (m_realShown) {
        composeRealPreview();
    } else {
        composeSketch();
    }
}

void PreviewPanel::buildOutputCommands() {
    m_showRealPreview = MakeCommandButton(this, "showRealPreview", "Pokaż rzeczywisty podgląd",
                                          QStyle::SP_FileDialogContentsView, kRealPreviewPlace);
    m_guard.connect(m_showRealPreview, &QPushButton::clicked, this,
                    &PreviewPanel::composeRealPreview);
    m_saveSheet = MakeCommandButton(this, "saveSheet", "Zapisz indeks", QStyle::SP_DialogSaveButton,
                                    kSaveSheetPlace);
    m_guard.connect(m_saveSheet, &QPushButton::clicked, this, &PreviewPanel::saveSheet);

    m_jpegQuality = new Spinner(this);
    m_jpegQuality->setObjectName(QStringLiteral("jpegQuality"));
    m_jpegQuality->setGeometry(kJpegQualityPlace);
    m_jpegQuality->setRange(kJpegQualityRange.minimum, kJpegQualityRange.maximum);
    m_jpegQuality->setValue(kJpegQualityRange.initial);
    m_jpegQuality->setToolTip(QStringLiteral("Jakość kompresji pliku jpg"));
    m_jpegQuality->setAccessibleName(m_jpegQuality->toolTip());

    m_progressRow = new WorkProgressRow(m_work, kRealPreviewPlace, this);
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

void PreviewPanel::setGrowth(QSize growth) {
    growth = growth.expandedTo(QSize(0, 0));
    if (growth == m_growth) {
        return;
    }
    m_growth = growth;
    const QPoint down(0, growth.height());
    setGeometry(QRect(kPanelPlace.topLeft(), kPanelPlace.size() + growth));
    m_previewFrame->setGeometry(
        QRect(kPreviewFramePlace.topLeft(), kPreviewFramePlace.size() + growth));
    m_previewFrame->setPixmap(PreviewFramePicture(kPreviewSize + growth));
    m_preview->setGeometry(QRect(kPreviewPlace, kPreviewSize + growth));
    m_showRealPreview->move(kRealPreviewPlace.topLeft() + down);
    m_progressRow->move(kRealPreviewPlace.topLeft() + down);
    m_saveSheet->move(kSaveSheetPlace.topLeft() + down);
    m_jpegQuality->move(kJpegQualityPlace.topLeft() + down);
}

void PreviewPanel::showSheetSize(QSize sheetSize) {
    m_sheetSize->setText(SheetSizeLabel(sheetSize));
    m_sheetSize->adjustSize();
}

// Busy cursor throughout; the size label as soon as the size is known; then the sketch.
void PreviewPanel::composeSketch() {
    const BusyCursor busy;
    m_realShown = false;
    m_sketchShown = false;
    m_liveSketch->cancel();
    const SheetRequest request = pageRequest();
    ComposeOptions options;
    options.onSizeKnown = [this](QSize sheetSize) { showSheetSize(sheetSize); };
    SheetComposition composition(request.parameters, request.photos, ComposeMode::Sketch, options);
    const QSize sheetSize = composition.size();
    if (static_cast<long long>(sheetSize.width()) * sheetSize.height() <= kWholePreviewPixels) {
        showPicture(composition.drawWhole());
    } else {
        showPicture(ComposePreview(composition, m_preview->size()),
                    RowsOf(request, ComposeMode::Sketch, sheetSize));
    }
    m_sketchShown = true;
    if (request.parameters.photosInSketch && !request.photos.empty()) {
        const qreal ratio = m_preview->devicePixelRatioF();
        const QSize box(qRound(m_preview->width() * ratio), qRound(m_preview->height() * ratio));
        m_liveSketch->start(request, box, m_preview->picture());
    }
}

void PreviewPanel::redrawForSize() {
    if (m_sketchShown && !m_sheetSource().photos.empty()) {
        composeSketch();
    }
}

void PreviewPanel::showPicture(const QImage& picture, std::optional<SheetRows> naturalRows) {
    m_liveSketch->cancel();
    m_preview->setPicture(picture);
    m_fullScreenPicture = picture;
    m_naturalRows = std::move(naturalRows);
}

void PreviewPanel::composeRealPreview() {
    m_realShown = true;
    m_sketchShown = false;
    composeFull({});
}

void PreviewPanel::saveSheet() {
    const QString path = RunSaveDialog(m_dialogs, window(), m_memory.saveSheet);
    if (path.isEmpty()) {
        return;
    }
    const std::string output = QFile::encodeName(path).toStdString();
    const SheetFileFormat format = SheetFileFormatOf(output).value_or(SheetFileFormat::Jpeg);
    const SheetRequest request = m_sheetSource();
    const bool paged = request.parameters.pages.paged;
    if (saveWouldReplaceAPhoto(output,
                               paged && format != SheetFileFormat::Pdf
                                   ? PagedSheet(request.parameters, request.photos).pageCount()
                                   : 1)) {
        return;
    }
    const bool oneJpeg = !paged && format == SheetFileFormat::Jpeg;
    if (oneJpeg) {
        composeFull(path);
    } else {
        writePages(output);
    }
}

// A sheet is never saved over one of its photos (or, with pages, any page file over one): the
// save is refused before any work, naming the file.
bool PreviewPanel::saveWouldReplaceAPhoto(const std::string& output, int pageCount) {
    const std::optional<OutputInput> clash =
        OutputThatIsAnInput(SheetOutputFiles(output, pageCount), m_sheetSource().photos);
    if (!clash) {
        return false;
    }
    ReportError(m_dialogs, window(),
                QStringLiteral("Plik '%1' jest zdjęciem z listy; indeks nie został zapisany")
                    .arg(QFile::decodeName(QByteArray::fromStdString(clash->output))));
    return true;
}

// Page files of an earlier, longer save are left as they were, and named.
void PreviewPanel::warnOfStalePages(const std::string& output, int pageCount) {
    const std::vector<std::string> stale = StalePageFiles(output, pageCount);
    if (stale.empty()) {
        return;
    }
    QStringList names;
    for (const std::string& page : stale) {
        names << QFile::decodeName(QByteArray::fromStdString(page));
    }
    m_dialogs.showMessage(window(), MessageIcon::Warning, QStringLiteral("Ostrzeżenie"),
                          QStringLiteral("Pliki stron z wcześniejszego, dłuższego zapisu "
                                         "pozostały bez zmian: %1")
                              .arg(names.join(QStringLiteral(", "))));
}

// Each page drawn in bands straight into its file; the preview stays as it is. A stop or an
// error leaves no file of the sheet.
void PreviewPanel::writePages(const std::string& output) {
    SheetRequest request = m_sheetSource();
    request.parameters.jpegQuality = jpegQuality();
    const SheetFileFormat format = SheetFileFormatOf(output).value_or(SheetFileFormat::Jpeg);
    auto pageCount = std::make_shared<int>(0);
    const bool started = m_work.start(
        [request, output, format, pageCount](WorkProgress& progress) {
            const ComposeOptions options = StoppableOptions(progress);
            const PagedSheet sheet(request.parameters, request.photos);
            const auto stopBeforeFinish = [&progress] { progress.stopIfCancelledSoFar(); };
            // A PDF is painted page by page; the picture formats are written in bands.
            if (format == SheetFileFormat::Pdf) {
                WritePdf(output, sheet, ComposeMode::Full, options, stopBeforeFinish);
            } else {
                WritePages(sheet, output, format, request.parameters.jpegQuality, ComposeMode::Full,
                           options, stopBeforeFinish);
                *pageCount = sheet.pageCount();
            }
        },
        [this, output, pageCount,
         paged = request.parameters.pages.paged](std::exception_ptr failure) {
            m_progressRow->end();
            m_guard.report(failure);
            if (!failure && paged && *pageCount > 0) {
                warnOfStalePages(output, *pageCount);
            }
        });
    if (started) {
        m_progressRow->begin();
    }
}

void PreviewPanel::printSheet() {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(PrintDocumentName(m_memory.saveSheet.fileName));
    if (!m_dialogs.setUpPrinter(window(), *printer)) {
        return;
    }
    const SheetRequest request = m_sheetSource();
    const bool started = m_work.start(
        [request, printer](WorkProgress& progress) {
            const PagedSheet sheet(request.parameters, request.photos);
            PrintSheet(*printer, sheet, StoppableOptions(progress),
                       [&progress] { progress.stopIfCancelledSoFar(); });
        },
        [this, printer](std::exception_ptr failure) {
            m_progressRow->end();
            m_guard.report(failure);
        });
    if (started) {
        m_progressRow->begin();
    }
}

// The size label as soon as the size is known; the preview grows as the bands are drawn; the
// finished sheet stays in the preview, then goes to the file. An error or a stop ends the
// composition where it occurs and the previous preview comes back: an unfinished sheet is never
// left shown, and nothing is saved before the sheet is finished. A stop asked for before the file
// is put in place leaves no file, however quickly the sheet was drawn.
void PreviewPanel::composeFull(const QString& outputPath) {
    m_liveSketch->cancel();
    SheetRequest request = pageRequest();
    request.parameters.jpegQuality = jpegQuality();
    auto outcome = std::make_shared<FullOutcome>();
    const std::string output = QFile::encodeName(outputPath).toStdString();
    const QSize previewBox = m_preview->size();
    const QImage before = m_preview->picture();
    const bool started = m_work.start(
        [this, request, outcome, output, previewBox](WorkProgress& progress) {
            ComposeOptions options;
            options.onSizeKnown = [this, output, &progress](QSize sheetSize) {
                if (!output.empty()) {
                    CheckJpegCanHold(output, sheetSize);
                }
                QMetaObject::invokeMethod(this, [this, sheetSize] { showSheetSize(sheetSize); });
                progress.stopIfCancelled();
            };
            options.onProgress = [&progress](int done, int total) {
                progress.report(done, total);
                progress.stopIfCancelled();
            };
            SheetComposition composition(request.parameters, request.photos, ComposeMode::Full,
                                         options);
            const QSize sheetSize = composition.size();
            GrowingPreview growing(sheetSize, previewBox, this,
                                   [this](const QImage& grown) { m_preview->setPicture(grown); });
            const int quality = request.parameters.jpegQuality;
            if (!HoldsWhole(sheetSize)) {
                // The preview is sampled, and a save streams the bands.
                if (output.empty()) {
                    SampledPreview(composition, growing.sampler(), growing.handOffHook());
                } else {
                    WriteSheetInBands(
                        composition, output, SheetFileFormat::Jpeg, quality,
                        [&progress] { progress.stopIfCancelledSoFar(); }, growing.bandHook());
                }
                outcome->picture = growing.preview();
                outcome->sheetTooLarge = sheetSize;
                return;
            }
            QImage sheet = composition.drawWhole(growing.bandHook());
            if (output.empty()) {
                progress.stopIfCancelled();
            } else {
                progress.stopIfCancelledSoFar();
            }
            outcome->picture = sheet;
            if (!output.empty()) {
                SaveSheetJpeg(sheet, output, quality);
            }
        },
        [this, request, outcome, output](std::exception_ptr failure) {
            m_progressRow->end();
            const bool stopped = m_work.cancelRequested() && output.empty();
            if (outcome->picture.isNull() || stopped) {
                m_preview->setPicture(m_pictureBeforeWork);
            } else if (outcome->sheetTooLarge) {
                showPicture(outcome->picture,
                            RowsOf(request, ComposeMode::Full, *outcome->sheetTooLarge));
            } else {
                showPicture(outcome->picture);
            }
            m_pictureBeforeWork = QImage();
            m_guard.report(failure);
        });
    if (started) {
        m_pictureBeforeWork = before;
        m_progressRow->begin();
    }
}

void PreviewPanel::showPhotoFile(const std::string& path) {
    const BusyCursor busy;
    m_realShown = false;
    m_sketchShown = false;
    showPicture(LoadPhoto(path, m_sheetSource().parameters.photos));
}

void PreviewPanel::showFullScreen() {
    if (!m_sheetSource().photos.empty()) {
        ShowFullScreenPreview(window(), m_fullScreenPicture, m_naturalRows);
    }
}

} // namespace morvel
