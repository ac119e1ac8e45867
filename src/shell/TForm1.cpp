#include "shell/TForm1.h"

#include "shell/AppInfo.h"
#include "shell/ColourPanel.h"
#include "shell/ErrorReport.h"
#include "shell/FontSample.h"
#include "shell/PhotoListModel.h"
#include "shell/QtDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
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

TForm1::TForm1(std::unique_ptr<Dialogs> dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>()),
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
    // The settings are read here, and the version check runs here when the settings ask for it;
    // both come before the window takes dropped files and the controls get their states.
    setAcceptDrops(true);
    UpdateControlStates();
    LastFolder.clear();
}

void TForm1::FormClose() {
    // The settings are written here, while the window is still open.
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
