#include "gui/window/TForm1.h"

#include "gui/AppInfo.h"
#include "gui/widgets/ColourPanel.h"
#include "gui/dialogs/ErrorReport.h"
#include "gui/widgets/FontSample.h"
#include "gui/list/PhotoListModel.h"
#include "gui/dialogs/QtDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace morvel {

namespace {

const char* const kPictureOpenFilter =
    "All (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|JPEG Image File (*.jpg)|*.jpg|"
    "JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp";
const char* const kPictureSaveFilter =
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg";
const char* const kListFileFilter = "Plik tekstowy (*.txt)|*.txt|Wszystkie pliki (*.*)|*.*";

} // namespace

void DependentGroup::setEnabled(bool enabled) const {
    for (QWidget* member : members)
        member->setEnabled(enabled);
}

TForm1::TForm1(std::unique_ptr<Dialogs> dialogs, QString executableFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>()),
      m_executableFolder(executableFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                    : std::move(executableFolder)),
      m_photoList(new PhotoListModel(this)) {
    buildWindow();
    runGuarded([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

const std::vector<std::string>& TForm1::photoList() const {
    return m_photoList->entries();
}

void TForm1::buildWindow() {
    setWindowTitle(MainWindowCaption());
    setFixedSize(kClientWidth, kClientHeight);
    QFont windowFont;
    windowFont.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")});
    windowFont.setPixelSize(11);
    setFont(windowFont);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    setUpDialogs();
    buildListGroup();
    buildPreview();
    buildOutputCommands();
    buildPageControl();
    buildPopupMenu();
    buildDependentGroups();
    applyTabOrder();
}

void TForm1::setUpDialogs() {
    OpenPictureDialog1.filter = QString::fromUtf8(kPictureOpenFilter);
    OpenPictureDialog1.multiSelect = true;
    OpenPictureDialog1.previewPane = true;
    SavePictureDialog1.filter = QString::fromUtf8(kPictureSaveFilter);
    SavePictureDialog1.defaultExtension = QStringLiteral("jpg");
    OpenDialog1.filter = QString::fromUtf8(kListFileFilter);
    OpenDialog1.mustExist = false;
    SaveDialog1.filter = QString::fromUtf8(kListFileFilter);
}

// The start-up sequence, run once the window and its controls exist.
void TForm1::FormCreate() {
    setMenuPictures();
    resetSamples();
    LoadSettings();
    // A verdict to end stops the sequence here: the window is never shown and nothing is written.
    if (CheckBox8->isChecked() && CheckForUpdate(1)) {
        m_endRequested = true;
        return;
    }
    acceptDroppedFiles();
    UpdateControlStates();
    LastFolder.clear();
}

// Runs while the window is still open. When the save fails the report tells the user and the
// window closes all the same: refusing to close over a folder that cannot be written would leave
// no way out but killing the program.
void TForm1::FormClose() {
    SaveSettings();
}

void TForm1::closeEvent(QCloseEvent* event) {
    runGuarded([this] { FormClose(); });
    event->accept();
}

// Each menu item that runs a side button's command shows that button's picture.
void TForm1::setMenuPictures() {
    const std::pair<QAction*, QPushButton*> pictureSources[] = {
        {Dodajpliki1, BitBtn1},
        {Dodajplikizkatalogu1, BitBtn11},
        {Przesuzaznaczoneplikidogry1, BitBtn4},
        {Przesuzaznaczoneplikiwd1, BitBtn6},
        {Usuzaznaczoneplikizlisty1, BitBtn5},
        {Wczytajlistplikw1, BitBtn9},
        {Zapiszlistplikw1, BitBtn10},
    };
    for (const auto& [item, button] : pictureSources)
        item->setIcon(button->icon());
}

// The caption font sample takes the font dialog's font; the background is black.
void TForm1::resetSamples() {
    Label7->setFontSpec(FontDialog1);
    setBackgroundColour(kBlack);
}

void TForm1::reportError(const QString& message) {
    ReportError(*m_dialogs, this, message);
}

} // namespace morvel
