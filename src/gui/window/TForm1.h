#pragma once

#include "index/IndexParameters.h"
#include "gui/dialogs/Dialogs.h"

#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QHeaderView;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QTabWidget;

namespace morvel {

class ColourPanel;
class EditBox;
class FontSample;
class PathField;
class PhotoListModel;
class PreviewArea;
class Spinner;
struct ListState;

// A check box and the controls whose enabled state follows it.
struct DependentGroup {
    QCheckBox* master = nullptr;
    std::vector<QWidget*> members;

    void setEnabled(bool enabled) const;
};

// The main window. Its controls hold every index parameter and the photo list; its handlers carry
// the names of the control and the event. Every handler runs inside one guard that reports an
// error through the error report and leaves the state reached.
//
// The implementation is split by subsystem: TForm1.cpp (construction, start-up, closing, the
// guard), TForm1Regions.cpp (list group, preview, output commands, popup menu), TForm1Tabs.cpp
// (the five tabs), TForm1States.cpp (enabled states and master switches), TForm1Handlers.cpp
// (parameter events), TForm1Pickers.cpp (font, colour and background picture), TForm1Output.cpp
// (composition frame and the two output commands), TForm1List.cpp (photo list operations),
// TForm1Intake.cpp (adding photos: dialog, folder, drop), TForm1ListFiles.cpp (list files),
// TForm1Parameters.cpp (controls to IndexParameters), TForm1Settings.cpp (the settings file),
// TForm1UpdateCheck.cpp (the version check).
class TForm1 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 573;
    static constexpr int kClientHeight = 472;

    // executableFolder: where the update library is looked for, and the settings folder of last
    // resort; empty means the folder of the running program.
    explicit TForm1(std::unique_ptr<Dialogs> dialogs = nullptr, QString executableFolder = {},
                    QWidget* parent = nullptr);
    ~TForm1() override;

    // True when the version check asked the program to end: the window is then not shown and
    // the settings are not written.
    bool endRequested() const { return m_endRequested; }

    // --- Photo list ---
    const std::vector<std::string>& photoList() const;
    // Puts the entries into the list in place of the old ones and closes the intake
    // (AfterIntake), guarded like a command.
    void setPhotoEntries(std::vector<std::string> entries);

    // --- Shared operations ---
    IndexParameters readIndexParameters() const;
    // Composes the sheet, shows it in the preview, sets the size label and, given a path, saves it.
    void ComposeIndex(ComposeMode mode, const QString& outputPath);
    void UpdateControlStates();
    // Measures the photos named in PendingPaths and appends them to the list; PendingPaths is
    // empty afterwards.
    void ProcessPendingPaths();
    void AfterIntake();

    // --- Window events ---
    void FormCreate();
    void FormClose();

    // --- Settings and version check ---
    void LoadSettings();
    void SaveSettings();
    bool CheckForUpdate(int flag);

    // --- Parameter events ---
    void UpDown1Click();
    void UpDown2Click();
    void UpDown3Click();
    void UpDown4Click();
    void UpDown5Click();
    void Edit1Exit();
    void Edit3Exit();
    void Edit4Exit();
    void Edit8KeyPress(int character);
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void CheckBox6Click();
    void CheckBox7Click();
    void ComboBox2Change();
    void ComboBox3Change();
    void ComboBox4Change();

    // --- Pickers ---
    void Label7Click();
    void Label12Click();
    void Panel1Click();
    void BitBtn8Click();

    // --- Output and secondary windows ---
    void BitBtn2Click();
    void BitBtn3Click();
    void Image1Click();
    void BitBtn7Click();

    // --- Photo list commands ---
    void BitBtn1Click();
    void BitBtn11Click();
    // Files and folders dropped on the window, as file-system paths in drop order.
    void WMDropFiles(const std::vector<std::string>& droppedPaths);
    void BitBtn4Click();
    void BitBtn6Click();
    void BitBtn5Click();
    void BitBtn9Click();
    void BitBtn10Click();
    void ListBox1Click();
    void HeaderControl1SectionClick(int section);
    void HeaderControl1SectionResize();
    void Dodajpliki1Click();
    void Dodajplikizkatalogu1Click();
    void Zaznaczwszystko1Click();
    void Przesuzaznaczoneplikidogry1Click();
    void Przesuzaznaczoneplikiwd1Click();
    void Usuzaznaczoneplikizlisty1Click();
    void Wczytajlistplikw1Click();
    void Zapiszlistplikw1Click();

    // --- Controls outside the tabs ---
    QGroupBox* GroupBox1 = nullptr;
    QFrame* Panel3 = nullptr;
    QHeaderView* HeaderControl1 = nullptr;
    QListView* ListBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn11 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* BitBtn9 = nullptr;
    QPushButton* BitBtn10 = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QLabel* Image2 = nullptr;
    PreviewArea* Image1 = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    Spinner* Edit6 = nullptr; // with its arrows UpDown6
    QTabWidget* PageControl1 = nullptr;

    // --- Tab 1 "Ustawienia komórek" (each spinner is EditN with its arrows UpDownN) ---
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    Spinner* Edit1 = nullptr;
    Spinner* Edit2 = nullptr;
    Spinner* Edit3 = nullptr;
    Spinner* Edit4 = nullptr;
    Spinner* Edit5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;

    // --- Tab 2 "Informacje" ---
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    ColourPanel* Panel2 = nullptr;
    FontSample* Label7 = nullptr;
    QLabel* Label10 = nullptr;
    QComboBox* ComboBox2 = nullptr;

    // --- Tab 3 "Ustawienia tła" ---
    QLabel* Label8 = nullptr;
    ColourPanel* Panel1 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    PathField* Edit7 = nullptr;
    QPushButton* BitBtn8 = nullptr;
    QLabel* Label9 = nullptr;
    QComboBox* ComboBox1 = nullptr;

    // --- Tab 4 "Tytuł indeksu" ---
    QCheckBox* CheckBox7 = nullptr;
    QLabel* Label11 = nullptr;
    EditBox* Edit8 = nullptr;
    QLabel* Label13 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QLabel* Label14 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    ColourPanel* Panel4 = nullptr;
    FontSample* Label12 = nullptr;

    // --- Tab 5 "Inne" ---
    QCheckBox* CheckBox8 = nullptr;
    QCheckBox* CheckBox9 = nullptr;

    // --- Popup menu of the list group ---
    QMenu* PopupMenu1 = nullptr;
    QAction* Dodajpliki1 = nullptr;
    QAction* Dodajplikizkatalogu1 = nullptr;
    QAction* Zaznaczwszystko1 = nullptr;
    QAction* Przesuzaznaczoneplikidogry1 = nullptr;
    QAction* Przesuzaznaczoneplikiwd1 = nullptr;
    QAction* Usuzaznaczoneplikizlisty1 = nullptr;
    QAction* Wczytajlistplikw1 = nullptr;
    QAction* Zapiszlistplikw1 = nullptr;

    // --- Dialogs: what each remembers between uses ---
    FileDialogSetup OpenPictureDialog1;
    FileDialogSetup SavePictureDialog1;
    FileDialogSetup OpenDialog1;
    FileDialogSetup SaveDialog1;
    QRgb ColorDialog1 = kBlack; // the colour the colour dialog opens with
    FontSpec FontDialog1;       // the font the font dialog opens with

    // --- Members shared with intake and settings ---
    std::vector<std::string> PendingPaths;
    QString LastFolder;
    QString SettingsFolder;

    Dialogs& dialogs() { return *m_dialogs; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Building (TForm1Regions.cpp, TForm1Tabs.cpp)
    void buildWindow();
    void setUpDialogs();
    void buildListGroup();
    void buildPreview();
    void buildOutputCommands();
    void buildPopupMenu();
    void buildPageControl();
    void buildInfoTab(QWidget* tab);
    void buildBackgroundTab(QWidget* tab);
    void buildTitleTab(QWidget* tab);
    void buildParameterControls(const std::vector<QWidget*>& tabs);
    void buildDependentGroups();
    void applyTabOrder();
    void attachPopupMenu(QWidget* widget);

    // Start-up steps (TForm1.cpp)
    void setMenuPictures();
    void resetSamples();

    // Settings (TForm1Settings.cpp)
    std::string settingsFilePath() const;
    void showIndexParameters(const IndexParameters& parameters);

    // Output (TForm1Output.cpp)
    void recomposeSketch() { ComposeIndex(ComposeMode::Sketch, {}); }
    void showSizeLabel(QSize sheetSize);
    void setColumnsFromRows();
    void setRowsFromColumns();

    // Photo list (TForm1Intake.cpp, TForm1List.cpp)
    void acceptDroppedFiles();
    // Collects paths into PendingPaths with collect, measures them, then closes the intake.
    void takeIn(const std::function<void()>& collect);
    // Drops wait here while work that lets events through (an intake, a full composition) runs,
    // and are taken in one after another once it has ended.
    void takeInDroppedLater();
    void endWorkLettingEventsThrough();
    ListState listState() const;
    void showListState(ListState list);

    // Pickers (TForm1Pickers.cpp)
    bool pickFont(FontSample* sample);
    void setBackgroundColour(QRgb colour);

    // The guard every handler runs in.
    template <typename Action> void runGuarded(Action&& action);
    void reportError(const QString& message);
    // Connects a signal to a handler that runs guarded; the handler may take fewer arguments.
    template <typename Sender, typename Signal, typename... Args>
    void bind(Sender* sender, Signal signal, void (TForm1::*handler)(Args...));

    std::unique_ptr<Dialogs> m_dialogs;
    QString m_executableFolder;
    bool m_endRequested = false;
    bool m_workLetsEventsThrough = false;
    std::vector<std::vector<std::string>> m_droppedLater;
    PhotoListModel* m_photoList = nullptr;
    std::vector<QWidget*> m_controlsNeedingPhotos;
    DependentGroup m_captionGroup;
    DependentGroup m_backgroundFileGroup;
    DependentGroup m_titleGroup;
};

template <typename Action> void TForm1::runGuarded(Action&& action) {
    try {
        action();
    } catch (const std::exception& error) {
        reportError(QString::fromUtf8(error.what()));
    } catch (...) {
        reportError(QString());
    }
}

template <typename Sender, typename Signal, typename... Args>
void TForm1::bind(Sender* sender, Signal signal, void (TForm1::*handler)(Args...)) {
    connect(sender, signal, this,
            [this, handler](Args... args) { runGuarded([&] { (this->*handler)(args...); }); });
}

} // namespace morvel
