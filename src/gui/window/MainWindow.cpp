#include "gui/window/MainWindow.h"

#include "gui/AppInfo.h"
#include "gui/about/AboutBox.h"
#include "gui/dialogs/QtDialogs.h"
#include "gui/list/PhotoListModel.h"
#include "gui/longwork/BusyWork.h"
#include "gui/parameters/OptionsTab.h"
#include "gui/parameters/ParameterPanel.h"
#include "gui/photos/PhotoIntake.h"
#include "gui/photos/PhotoListPanel.h"
#include "gui/preview/PreviewPanel.h"
#include "gui/window/PresetCommands.h"
#include "gui/window/UpdateVerdict.h"
#include "index/CellLayout.h"
#include "index/GridRules.h"
#include "settings/ProjectFile.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <cstddef>
#include <vector>

namespace morvel {

namespace {

// Top level, then the list group, then the tabs; the tabs' controls follow in the order their
// tabs declare.
const char* const kTabOrder[] = {
    "showRealPreview",  "saveSheet",   "addPhotos",     "removeSelected", "moveSelectedUp",
    "moveSelectedDown", "showAbout",   "loadPhotoList", "savePhotoList",  "photoList",
    "addFolder",        "jpegQuality", "parameterTabs",
};

// The caption of the window's messages that inform.
const char* const kInformationCaption = "Informacja";
// The photos a sheet without pages leaves off: its grid, the photos it holds, the photos in the
// list, the photos left off.
const char* const kLeftOffText =
    "Indeks %1x%2 mieści %3 z %4 zdjęć; pominiętych zdjęć: %5. Zaznaczone „Dziel na strony” "
    "(zakładka „Strony”) zachowuje wszystkie zdjęcia na kolejnych stronach.";

// The photos a project names that could not be taken in, and how many it names.
const char* const kProjectMissingText =
    "Nie znaleziono lub nie można odczytać %1 z %2 zdjęć projektu; otwarto pozostałe.";

// The preview is drawn again for a new size once the window has kept it this long.
constexpr int kResizeSettleMs = 150;

// The local files and folders of a drop, in drop order.
std::vector<std::string> DroppedPaths(const QMimeData& dropped) {
    std::vector<std::string> paths;
    for (const QUrl& url : dropped.urls()) {
        if (url.isLocalFile()) {
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
        }
    }
    return paths;
}

} // namespace

MainWindow::MainWindow(std::unique_ptr<Dialogs> dialogs, QString executableFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>()),
      m_executableFolder(executableFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                    : std::move(executableFolder)),
      m_guard(*m_dialogs, this), m_work(std::make_unique<BusyWork>()) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(MainWindowCaption());
    setMinimumSize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);
    QFont windowFont;
    windowFont.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")});
    windowFont.setPixelSize(11);
    setFont(windowFont);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    buildPanels();
    m_parametersPlace = m_parameters->pos();
    m_resizeSettled = new QTimer(this);
    m_resizeSettled->setSingleShot(true);
    m_resizeSettled->setInterval(kResizeSettleMs);
    m_guard.connect(m_resizeSettled, &QTimer::timeout, this, &MainWindow::redrawAfterResize);
    connectPanels();
    applyTabOrder();
    m_guard.run([this] { start(); });
}

// Work under way ends first: it may use what the panels own.
MainWindow::~MainWindow() {
    m_work.reset();
    delete m_intake;
    delete m_preview;
    delete m_parameters;
    delete m_photoList;
}

void MainWindow::buildPanels() {
    m_parameters = new ParameterPanel(*m_dialogs, m_memory, this);
    m_settings = std::make_unique<SettingsSession>(*m_parameters, m_executableFolder,
                                                   QSize(kClientWidth, kClientHeight));
    m_photoList = new PhotoListPanel(m_guard, *m_dialogs, m_memory, m_executableFolder, this);
    m_preview = new PreviewPanel(
        m_guard, *m_dialogs, m_memory, *m_work,
        [this] {
            SheetParameters parameters = m_parameters->parameters();
            // Read once into the list's records, which keep it for every later sheet.
            if (CaptionsNeedMetadata(parameters)) {
                m_photoList->model().readMissingMetadata();
            }
            SheetRequest request{std::move(parameters), photoList()};
            // The options decide what intake takes; the photos in the list are drawn whatever
            // they say now.
            request.parameters.photos.allFormats = true;
            request.parameters.photos.rawFiles = true;
            return request;
        },
        this);
    m_intake = new PhotoIntake(m_guard, *m_dialogs, m_memory, m_photoList->model(), *m_work, this);
    m_intake->setPhotoOptionsSource([this] { return m_parameters->parameters().photos; });
    m_presets = new PresetCommands(m_guard, *m_dialogs, *m_parameters,
                                   m_parameters->options().presetButton(), this);
}

void MainWindow::connectPanels() {
    m_guard.connect(m_parameters, &ParameterPanel::edited, this, &MainWindow::parameterEdited);
    m_guard.connect(m_parameters, &ParameterPanel::printRequested, m_preview,
                    &PreviewPanel::printSheet);
    addAction(m_parameters->printAction()); // Ctrl+P whatever tab is shown
    m_guard.connect(m_photoList, &PhotoListPanel::orderChanged, this, &MainWindow::recomposeSketch);
    m_guard.connect(m_photoList, &PhotoListPanel::photosRemoved, this, &MainWindow::afterIntake);
    m_guard.connect(m_photoList, &PhotoListPanel::photoFocused, this, &MainWindow::showPhoto);
    m_guard.connect(m_intake, &PhotoIntake::photosTakenIn, this, &MainWindow::afterIntake);
    m_guard.connect(m_intake, &PhotoIntake::listEmptied, this, &MainWindow::updateControlStates);

    const std::pair<PhotoListCommand, void (PhotoIntake::*)()> intakeCommands[] = {
        {PhotoListCommand::AddPhotos, &PhotoIntake::addPhotos},
        {PhotoListCommand::AddFolder, &PhotoIntake::addFolder},
        {PhotoListCommand::LoadPhotoList, &PhotoIntake::loadPhotoList},
    };
    for (const auto& [command, method] : intakeCommands) {
        m_guard.connect(m_photoList->action(command), &QAction::triggered, m_intake, method);
    }
    const std::pair<PhotoListCommand, void (MainWindow::*)()> windowCommands[] = {
        {PhotoListCommand::ShowAbout, &MainWindow::showAbout},
        {PhotoListCommand::OpenProject, &MainWindow::openProject},
        {PhotoListCommand::SaveProject, &MainWindow::saveProject},
    };
    for (const auto& [command, method] : windowCommands) {
        m_guard.connect(m_photoList->action(command), &QAction::triggered, this, method);
    }
    m_guard.connect(m_presets, &PresetCommands::presetApplied, this,
                    &MainWindow::afterParametersApplied);
    // Queued: the close comes from the event loop after the work's end has been handled, and
    // after any drop that waited for the work has started its own.
    connect(m_work.get(), &BusyWork::idle, this, &MainWindow::closeIfAskedDuringWork,
            Qt::QueuedConnection);
    keepTabsUsableDuringWork();
}

void MainWindow::applyTabOrder() {
    std::vector<QWidget*> order;
    for (const char* name : kTabOrder) {
        auto* control = findChild<QWidget*>(QString::fromUtf8(name));
        Q_ASSERT(control != nullptr);
        if (control != nullptr) {
            order.push_back(control);
        }
    }
    const std::vector<QWidget*> tabs = m_parameters->tabOrder();
    order.insert(order.end(), tabs.begin(), tabs.end());
    for (std::size_t next = 1; next < order.size(); ++next) {
        QWidget::setTabOrder(order[next - 1], order[next]);
    }
}

// The start-up sequence, run once the window and its controls exist. A verdict to end stops it
// at the version check: the window is never shown and nothing is written.
void MainWindow::start() {
    m_settings->load();
    m_presets->setSettingsFolder(m_settings->settingsFolder());
    restoreShape();
    if (m_parameters->options().checkForUpdates() &&
        UpdateLibrarySaysEnd(*m_dialogs, this, m_executableFolder)) {
        m_endRequested = true;
        return;
    }
    acceptDroppedFiles();
    updateControlStates();
    m_intake->forgetLastFolder();
}

void MainWindow::takeInAtStart(std::vector<PhotoSource> sources) {
    m_intake->takeInNamed(std::move(sources));
}

void MainWindow::openProjectAtStart(const std::string& path) {
    m_guard.run([this, &path] { openProjectFile(path); });
}

void MainWindow::openProject() {
    if (m_work->isRunning()) {
        return;
    }
    const QStringList chosen = RunOpenDialog(*m_dialogs, this, m_memory.openProject);
    if (!chosen.isEmpty()) {
        openProjectFile(QFile::encodeName(chosen.front()).toStdString());
    }
}

// The parameters go into the tabs before the intake, whose photo options decide which files are
// photos, and again after it, when the grid's bounds follow the photos taken in.
void MainWindow::openProjectFile(const std::string& path) {
    if (m_work->isRunning()) {
        return;
    }
    Project project = ReadProjectFile(path);
    m_parameters->applyParameters(project.parameters, true);
    const int named = static_cast<int>(project.photos.size());
    m_intake->replaceWith(
        std::move(project.photos), [this, parameters = project.parameters, named](int takenIn) {
            m_parameters->applyParameters(parameters, true);
            afterParametersApplied();
            if (takenIn < named) {
                m_dialogs->showMessage(
                    this, MessageIcon::Information, QString::fromUtf8(kInformationCaption),
                    QString::fromUtf8(kProjectMissingText).arg(named - takenIn).arg(named));
            }
        });
}

// An empty list makes no project, as it makes no list file. The name is used as typed, with
// ".morvel" added when it has no extension; an existing file is replaced once the new one is whole.
void MainWindow::saveProject() {
    if (m_photoList->saysListIsEmpty()) {
        return;
    }
    const QString chosen = RunSaveDialog(*m_dialogs, this, m_memory.saveProject);
    if (chosen.isEmpty()) {
        return;
    }
    std::vector<std::string> paths;
    paths.reserve(photoList().size());
    for (const Photo& photo : photoList()) {
        paths.push_back(photo.path);
    }
    WriteProjectFile(QFile::encodeName(chosen).toStdString(), m_parameters->parameters(), paths);
}

void MainWindow::afterParametersApplied() {
    updateControlStates();
    if (m_photoList->photoCount() > 0) {
        recomposeSketch();
    }
    reportPhotosLeftOff();
}

const std::vector<Photo>& MainWindow::photoList() const {
    return m_photoList->photos();
}

void MainWindow::setPhotos(std::vector<Photo> photos) {
    m_guard.run([this, &photos] {
        m_photoList->model().setPhotos(std::move(photos));
        afterIntake();
    });
}

SheetParameters MainWindow::sheetParameters() const {
    SheetParameters parameters = m_parameters->parameters();
    parameters.jpegQuality = m_preview->jpegQuality();
    return parameters;
}

void MainWindow::afterIntake() {
    const int photos = m_photoList->photoCount();
    if (photos > 0) {
        m_parameters->resetGrid(photos);
        try {
            recomposeSketch();
        } catch (...) {
            updateControlStates();
            throw;
        }
    }
    updateControlStates();
    reportPhotosLeftOff();
}

// A sheet without pages has at most 32,767 columns and rows: the photos beyond its cells are
// left off it. That is said once for each change that leaves photos off (an intake, a removal, a
// grid edit, paging turned off), not again for edits that leave the same photos off.
void MainWindow::reportPhotosLeftOff() {
    const SheetParameters parameters = m_parameters->parameters();
    const int photos = m_photoList->photoCount();
    const int leftOff = parameters.pages.paged
                            ? 0
                            : PhotosBeyondGrid({parameters.columns, parameters.rows}, photos);
    if (leftOff == 0) {
        m_reportedLeftOff.reset();
        return;
    }
    const LeftOffGrid grid{photos, parameters.columns, parameters.rows};
    if (m_reportedLeftOff == grid) {
        return;
    }
    m_reportedLeftOff = grid;
    m_dialogs->showMessage(this, MessageIcon::Information, QString::fromUtf8(kInformationCaption),
                           QString::fromUtf8(kLeftOffText)
                               .arg(parameters.columns)
                               .arg(parameters.rows)
                               .arg(photos - leftOff)
                               .arg(photos)
                               .arg(leftOff));
}

// With an empty list every index parameter but the JPEG quality, and both output commands, are
// disabled. The list group, the preview, the quality and the "Inne" tab are left as they are.
void MainWindow::updateControlStates() {
    const int photos = m_photoList->photoCount();
    m_parameters->setPhotoCount(photos);
    m_preview->setOutputEnabled(photos > 0);
}

void MainWindow::parameterEdited(ParameterEdit edit) {
    const bool sizesChanged = edit == ParameterEdit::PhotoOption && followUprightOption();
    if (sizesChanged || EditRecomposesSketch(edit, m_parameters->parameters())) {
        recomposeSketch();
    }
    reportPhotosLeftOff();
}

// The sizes the photos show follow "Obracaj zdjęcia według EXIF" whenever it changes, whatever
// it said when they were taken in: in the list, the layout, the captions and the sheet.
bool MainWindow::followUprightOption() {
    std::vector<Photo> photos = m_photoList->photos();
    if (!SetShownSizes(photos, m_parameters->parameters().photos.autoOrient)) {
        return false;
    }
    m_photoList->model().replacePhotos(std::move(photos));
    return true;
}

void MainWindow::recomposeSketch() {
    m_preview->composeSketch();
}

void MainWindow::showPhoto(const std::string& path) {
    m_preview->showPhotoFile(path);
}

void MainWindow::showAbout() {
    ShowAboutBox(this);
}

// Runs while the window is still open. When the save fails the report tells the user and the
// window closes all the same: refusing to close over a folder that cannot be written would leave
// no way out but killing the program. A close asked for while long work runs stops the work as
// "Przerwij" does (a sheet being saved is not put in place), and the window closes once the work
// has ended and its end has been handled.
void MainWindow::closeEvent(QCloseEvent* event) {
    m_closeAskedDuringWork = m_work->isRunning();
    if (m_closeAskedDuringWork) {
        m_work->requestCancel();
        event->ignore();
        return;
    }
    m_settings->setWindowShape({isMaximized() ? normalGeometry().size() : size(), isMaximized()});
    m_guard.run([this] { m_settings->save(); });
    event->accept();
}

void MainWindow::restoreShape() {
    const WindowShape& shape = m_settings->windowShape();
    QSize wanted = shape.size;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        wanted = wanted.boundedTo(screen->availableGeometry().size());
    }
    wanted = wanted.expandedTo(minimumSize());
    if (wanted != size()) {
        resize(wanted);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
    }
    if (shape.maximised) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

// The preview frame takes all the room the window gains; the parameter tabs stay under it.
void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_preview == nullptr) {
        return; // sized while being built
    }
    const QSize growth = (size() - QSize(kClientWidth, kClientHeight)).expandedTo(QSize(0, 0));
    if (growth == m_preview->growth()) {
        return;
    }
    m_preview->setGrowth(growth);
    m_parameters->move(m_parametersPlace + QPoint(0, growth.height()));
    m_resizeSettled->start();
}

void MainWindow::redrawAfterResize() {
    m_preview->redrawForSize();
}

void MainWindow::closeIfAskedDuringWork() {
    if (m_closeAskedDuringWork) {
        close();
    }
}

// The parameter tabs can be switched and read while long work runs; the controls on them take no
// input until it has ended, so no edit composes anything meanwhile.
void MainWindow::keepTabsUsableDuringWork() {
    for (auto* tabs : findChildren<QTabWidget*>()) {
        BusyWork::markUsableDuringWork(tabs->tabBar());
    }
}

// A drop anywhere on the window reaches it: no control inside takes drops of its own.
void MainWindow::acceptDroppedFiles() {
    for (QWidget* control : findChildren<QWidget*>()) {
        control->setAcceptDrops(false);
    }
    setAcceptDrops(true);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedPaths(*event->mimeData()).empty()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    std::vector<std::string> dropped = DroppedPaths(*event->mimeData());
    if (dropped.empty()) {
        return;
    }
    event->acceptProposedAction();
    m_intake->takeInDropped(std::move(dropped));
}

} // namespace morvel
