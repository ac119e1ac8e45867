#pragma once

#include "gui/dialogs/ErrorGuard.h"
#include "gui/fullscreen/SheetBandCache.h"
#include "gui/preview/SheetRequest.h"
#include "index/Composer.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QToolButton;

namespace morvel {

class BusyWork;
class LiveSketch;
class PreviewArea;
class Spinner;
class WorkProgressRow;
struct DialogMemory;

// The preview and the output commands: the sheet size label, the framed preview, "Pokaż
// rzeczywisty podgląd", "Zapisz indeks" and the JPEG quality. The sketch is composed at once;
// the real sheet off the GUI thread through the long-work helper, with a progress bar and
// "Przerwij" over the real preview's command meanwhile, and the preview growing band by band. A
// stopped or failed composition leaves the previous preview. A sheet too large to hold is shown
// through its sampled preview, and full-screen at natural size through its rows drawn on demand.
// With paging on the preview shows one page, "Strona k z n" and buttons to the page before and
// after; saving writes every page (one PDF, or a picture file a page), and so does printing.
class PreviewPanel : public QWidget {
    Q_OBJECT
public:
    using SheetSource = std::function<SheetRequest()>;

    PreviewPanel(ErrorGuard guard, Dialogs& dialogs, DialogMemory& memory, BusyWork& work,
                 SheetSource sheetSource, QWidget* parent = nullptr);

    int jpegQuality() const;
    // The two output commands need photos.
    void setOutputEnabled(bool enabled);

    // Composes the sketch (white placeholders for the photos) and shows it; with "Pokazuj zdjęcia
    // w szkicu" on, the photos are then filled in off the GUI thread, and a newer picture
    // (sketch, real preview or photo) cancels that at once.
    void composeSketch();
    // The photo fill of the sketch.
    LiveSketch& liveSketch() const { return *m_liveSketch; }
    // Composes the real sheet and shows it.
    void composeRealPreview();
    // Asks where to save; the extension chosen decides the format. A single JPEG sheet is composed,
    // shown and saved; a PDF, a PNG, a BMP or a paged sheet is written page by page.
    void saveSheet();
    // Opens the print dialog and prints every page on the printer chosen.
    void printSheet();
    // The page shown (from 0) and the page count of the sheet.
    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    // Shows one photo file in the preview; a photo that cannot be read leaves it as it was.
    void showPhotoFile(const std::string& path);
    // The sheet shown, full-screen; only when there are photos.
    void showFullScreen();

    const QImage& picture() const;

    // Grows the panel by growth beyond its first size: the preview frame right and down, the
    // commands under it down; nothing moves at growth (0, 0). The preview is drawn again for the
    // larger area.
    void setGrowth(QSize growth);
    QSize growth() const { return m_growth; }
    // Draws the sketch again for the preview's size, when the sketch is what it shows.
    void redrawForSize();

private:
    void buildPreview();
    void buildOutputCommands();
    void showSheetSize(QSize sheetSize);
    void composeFull(const QString& outputPath);
    // Writes the whole sheet to a PDF or to a picture file a page, as long work.
    bool saveWouldReplaceAPhoto(const std::string& output, int pageCount);
    void warnOfStalePages(const std::string& output, int pageCount);
    void writePages(const std::string& output);
    // The request of the page shown: the whole sheet with paging off. Lays the sheet on pages,
    // keeps the page shown within them and updates the page row.
    SheetRequest pageRequest();
    void buildPageRow();
    void showPageRow();
    void showPreviousPage();
    void showNextPage();
    void turnPage(int step);
    // Shows a picture; naturalRows when it stands for a sheet too large to hold.
    void showPicture(const QImage& picture, std::optional<SheetRows> naturalRows = std::nullopt);

    ErrorGuard m_guard;
    Dialogs& m_dialogs;
    DialogMemory& m_memory;
    BusyWork& m_work;
    SheetSource m_sheetSource;
    QLabel* m_sheetSize = nullptr;
    QLabel* m_previewFrame = nullptr;
    PreviewArea* m_preview = nullptr;
    QSize m_growth{0, 0};
    QPushButton* m_showRealPreview = nullptr;
    QPushButton* m_saveSheet = nullptr;
    Spinner* m_jpegQuality = nullptr;
    QToolButton* m_previousPage = nullptr;
    QLabel* m_pageLabel = nullptr;
    QToolButton* m_nextPage = nullptr;
    int m_page = 0;      // of the picture shown
    int m_pageAsked = 0; // the page asked for, kept while the sheet has fewer pages
    int m_pageCount = 1;
    bool m_realShown = false; // turning the page shows the real page, not the sketch
    bool m_sketchShown = false;
    WorkProgressRow* m_progressRow = nullptr;
    std::optional<SheetRows> m_naturalRows; // of the sheet the preview stands for
    QImage m_pictureBeforeWork;             // shown again when the work stops or fails
    QImage m_fullScreenPicture; // what the full-screen preview shows: never the photo fill
    LiveSketch* m_liveSketch = nullptr;
};

} // namespace morvel
