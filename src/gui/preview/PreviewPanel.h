#pragma once

#include "gui/dialogs/ErrorGuard.h"
#include "index/IndexParameters.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace morvel {

class BusyWork;
class PreviewArea;
class Spinner;
struct DialogMemory;

// What a sheet is made of: the parameters (the JPEG quality aside) and the photo list.
struct SheetRequest {
    IndexParameters parameters;
    std::vector<std::string> photos;
};

// The preview and the output commands: the sheet size label, the framed preview, "Pokaż
// rzeczywisty podgląd", "Zapisz indeks" and the JPEG quality. The sketch is composed at once;
// the real sheet off the GUI thread through the long-work helper.
class PreviewPanel : public QWidget {
    Q_OBJECT
public:
    using SheetSource = std::function<SheetRequest()>;

    PreviewPanel(ErrorGuard guard, Dialogs& dialogs, DialogMemory& memory, BusyWork& work,
                 SheetSource sheetSource, QWidget* parent = nullptr);

    int jpegQuality() const;
    // The two output commands need photos.
    void setOutputEnabled(bool enabled);

    // Composes the sketch (white placeholders for the photos) and shows it.
    void composeSketch();
    // Composes the real sheet and shows it.
    void composeRealPreview();
    // Asks where to save, composes the real sheet, shows it and saves it as a JPEG.
    void saveSheet();
    // Shows one photo file in the preview; a photo that cannot be read leaves it as it was.
    void showPhotoFile(const std::string& path);
    // The sheet shown, full-screen; only when there are photos.
    void showFullScreen();

    const QImage& picture() const;

private:
    void buildPreview();
    void buildOutputCommands();
    void showSheetSize(QSize sheetSize);
    void composeFull(const QString& outputPath);

    ErrorGuard m_guard;
    Dialogs& m_dialogs;
    DialogMemory& m_memory;
    BusyWork& m_work;
    SheetSource m_sheetSource;
    QLabel* m_sheetSize = nullptr;
    PreviewArea* m_preview = nullptr;
    QPushButton* m_showRealPreview = nullptr;
    QPushButton* m_saveSheet = nullptr;
    Spinner* m_jpegQuality = nullptr;
};

} // namespace morvel
