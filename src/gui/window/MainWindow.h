#pragma once

#include "gui/dialogs/DialogMemory.h"
#include "gui/dialogs/ErrorGuard.h"
#include "gui/parameters/ParameterEdit.h"
#include "gui/photos/PhotoIntake.h"
#include "gui/window/SettingsSession.h"
#include "photolist/Photo.h"

#include <QPoint>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace morvel {

class BusyWork;
class Dialogs;
class ParameterPanel;
class PhotoListPanel;
class PresetCommands;
class PreviewPanel;

// The main window: the photo list group, the preview with the output commands, and the
// parameter tabs. It starts the program (settings, version check), takes drops, keeps the grid
// and the enabled states following the photo list, recomposes the sketch after the edits that
// change it, and saves the settings on closing, which stops long work and waits for it to end.
// Every command runs inside one error guard.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 573;
    static constexpr int kClientHeight = 472;

    // dialogs: the dialogs that wait for the user (Qt's when null). executableFolder: where the
    // update library is looked for, and the settings folder of last resort; empty means the
    // folder of the running program.
    explicit MainWindow(std::unique_ptr<Dialogs> dialogs = nullptr, QString executableFolder = {},
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    // True when the version check asked the program to end: the window is then not shown and
    // the settings are not written.
    bool endRequested() const { return m_endRequested; }

    // The photos, folders and list files named on the command line, taken in as one drop once
    // the window has started.
    void takeInAtStart(std::vector<PhotoSource> sources);
    // The project named on the command line, opened before the other names are taken in.
    void openProjectAtStart(const std::string& path);

    // "Otwórz projekt": the parameters and the photos of a project in place of the window's.
    void openProject();
    void openProjectFile(const std::string& path);
    // "Zapisz projekt": the parameters and the photo list in one file.
    void saveProject();

    const std::vector<Photo>& photoList() const;
    // Puts the photos into the list in place of the old ones and closes the intake, guarded like
    // a command.
    void setPhotos(std::vector<Photo> photos);
    // The parameters of the sheet: the tabs' and the JPEG quality.
    SheetParameters sheetParameters() const;

    // The window's long work (intake, real preview, saving); tests wait for its end.
    BusyWork& longWork() const { return *m_work; }
    PhotoIntake& intake() const { return *m_intake; }
    DialogMemory& dialogMemory() { return m_memory; }
    const QString& settingsFolder() const { return m_settings->settingsFolder(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildPanels();
    void connectPanels();
    void applyTabOrder();
    void acceptDroppedFiles();
    void keepTabsUsableDuringWork();
    void start();

    // With photos the grid becomes one column and a row a photo and the sketch is recomposed;
    // the controls follow the list even when that composition fails.
    void afterIntake();
    void updateControlStates();
    void reportPhotosLeftOff();
    bool followUprightOption();
    void parameterEdited(ParameterEdit edit);
    void recomposeSketch();
    // After the tabs took a whole set of parameters: states, sketch and photos left off.
    void afterParametersApplied();
    void showPhoto(const std::string& path);
    void showAbout();
    void closeIfAskedDuringWork();
    // The window at the size and state the settings remember.
    void restoreShape();
    // The sketch again once the window has kept its new size for a moment.
    void redrawAfterResize();

    std::unique_ptr<Dialogs> m_dialogs;
    QString m_executableFolder;
    DialogMemory m_memory = DialogMemory::atStart();
    ErrorGuard m_guard;
    std::unique_ptr<BusyWork> m_work;
    PhotoListPanel* m_photoList = nullptr;
    PreviewPanel* m_preview = nullptr;
    ParameterPanel* m_parameters = nullptr;
    PhotoIntake* m_intake = nullptr;
    std::unique_ptr<SettingsSession> m_settings;
    PresetCommands* m_presets = nullptr;
    bool m_endRequested = false;
    bool m_closeAskedDuringWork = false;
    // The list and grid for which the photos beyond the grid were last reported; empty while the
    // sheet leaves none out.
    struct LeftOffGrid {
        int photos = 0;
        int columns = 0;
        int rows = 0;
        bool operator==(const LeftOffGrid&) const = default;
    };
    std::optional<LeftOffGrid> m_reportedLeftOff;
    QPoint m_parametersPlace; // at the first size
    QTimer* m_resizeSettled = nullptr;
};

} // namespace morvel
