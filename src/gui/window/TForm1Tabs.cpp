// The five tabs of the page control and the parameter controls on them.
#include "gui/window/TForm1.h"

#include "gui/widgets/ClickSignal.h"
#include "gui/widgets/ColourPanel.h"
#include "gui/widgets/EditBox.h"
#include "gui/widgets/FontSample.h"
#include "gui/widgets/PathField.h"
#include "gui/widgets/Spinner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <algorithm>
#include <span>

namespace morvel {

namespace {

// The values index the tabs vector filled in buildPageControl, so they must stay in the order of
// kTabCaptions: kBackgroundTab is 2 and picks the page captioned "Ustawienia tła".
enum Tab { kCellsTab, kInfoTab, kBackgroundTab, kTitleTab, kOtherTab };

// Each caption yields one page, in this order. A page inserted here needs its enumerator at the
// same position in Tab, or the rows below land on the wrong page.
const char* const kTabCaptions[] = {"Ustawienia komórek", "Informacje", "Ustawienia tła",
                                    "Tytuł indeksu", "Inne"};

constexpr int kSpinnerHeight = 21;
// Added to a row's editWidth to get the width of the whole Spinner: 42 + 16 makes Edit1 58 pixels
// wide.
constexpr int kArrowsWidth = 16;
constexpr int kComboHeight = 21;

// An edit box with its arrow pair and the label above it.
struct SpinnerRow {
    // Pointers to members, so that the constant table can name a window's fields before a window
    // exists; buildParameterControls assigns through them.
    Spinner* TForm1::*spinner;
    QLabel* TForm1::*label;
    const char* caption;
    QPoint labelPlace;
    QPoint place;
    int editWidth;
    int minimum;
    int maximum;
    // Set after the range, so it has to lie between minimum and maximum.
    int value;
    void (TForm1::*stepHandler)();
    // Edit1, Edit2 and Edit5 share Edit1Exit, while the column and row counts each have a handler
    // of their own.
    void (TForm1::*leaveHandler)();
};

// All of these go on the first tab. The label numbers do not follow the edit numbers: Edit3 pairs
// with Label4 and Edit4 with Label3. LoadSettings hands the maxima of Edit3 and Edit4 to
// ReadParameters as the grid limits, so changing 1000 here changes them there as well.
const SpinnerRow kSpinners[] = {
    {&TForm1::Edit1,
     &TForm1::Label1,
     "Szerokość",
     {12, 16},
     {12, 32},
     42,
     1,
     10000,
     200,
     &TForm1::UpDown1Click,
     &TForm1::Edit1Exit},
    {&TForm1::Edit2,
     &TForm1::Label2,
     "Wysokość",
     {84, 16},
     {84, 32},
     43,
     1,
     10000,
     200,
     &TForm1::UpDown2Click,
     &TForm1::Edit1Exit},
    {&TForm1::Edit3,
     &TForm1::Label4,
     "Kolumny",
     {175, 16},
     {175, 32},
     42,
     1,
     1000,
     1,
     &TForm1::UpDown3Click,
     &TForm1::Edit3Exit},
    {&TForm1::Edit4,
     &TForm1::Label3,
     "Rzędy",
     {247, 16},
     {247, 32},
     43,
     1,
     1000,
     1,
     &TForm1::UpDown4Click,
     &TForm1::Edit4Exit},
    {&TForm1::Edit5,
     &TForm1::Label5,
     "Margines",
     {332, 16},
     {332, 32},
     43,
     0,
     200,
     10,
     &TForm1::UpDown5Click,
     &TForm1::Edit1Exit},
};

struct CheckBoxRow {
    QCheckBox* TForm1::*checkBox;
    Tab tab;
    QRect place;
    const char* caption;
    // The state before LoadSettings runs; it is set before the handler is bound and so does not
    // trigger it.
    bool ticked;
    void (TForm1::*handler)(); // nullptr: none
};

// CheckBox1, CheckBox5 and CheckBox7 are the masters whose handlers enable and disable their
// groups. CheckBox8 and CheckBox9 need no handler because SaveSettings reads their state when it
// runs.
const CheckBoxRow kCheckBoxes[] = {
    {&TForm1::CheckBox6,
     kCellsTab,
     {405, 24, 126, 17},
     "Powiększ małe zdjęcia",
     false,
     &TForm1::CheckBox6Click},
    {&TForm1::CheckBox1,
     kInfoTab,
     {25, 28, 117, 17},
     "Dopisuj informacje",
     false,
     &TForm1::CheckBox1Click},
    {&TForm1::CheckBox2, kInfoTab, {177, 12, 97, 17}, "Nazwa pliku", true, &TForm1::CheckBox2Click},
    {&TForm1::CheckBox3, kInfoTab, {177, 29, 97, 17}, "Wymiary", false, &TForm1::CheckBox3Click},
    {&TForm1::CheckBox4, kInfoTab, {177, 46, 97, 17}, "Rozmiar", false, &TForm1::CheckBox4Click},
    {&TForm1::CheckBox5,
     kBackgroundTab,
     {172, 13, 97, 17},
     "Plik tła",
     false,
     &TForm1::CheckBox5Click},
    {&TForm1::CheckBox7,
     kTitleTab,
     {25, 28, 81, 17},
     "Dodaj tytuł",
     false,
     &TForm1::CheckBox7Click},
    {&TForm1::CheckBox8,
     kOtherTab,
     {24, 16, 377, 17},
     "Sprawdzaj nową wersję przy starcie programu",
     false,
     nullptr},
    {&TForm1::CheckBox9,
     kOtherTab,
     {24, 39, 377, 17},
     "Zapamiętaj parametry indeksu przy wyjściu z programu",
     false,
     nullptr},
};

// Shared by ComboBox2 and ComboBox3. showIndexParameters selects an item by casting the alignment
// enumerator to its index, so the items must keep the order of that enumeration.
const char* const kAlignmentItems[] = {"Do lewej", "Do środka", "Do prawej"};
// Selected by casting the backgroundLayout enumerator, so the order here has to match it.
const char* const kLayoutItems[] = {"Kafelkowe", "Oryginalny rozmiar",
                                    "Oryginalny rozmiar (wyśrodkowane)", "Rozciągnięte",
                                    "Rozciągnięte z zachowaniem proporcji"};
// Selected by casting the titlePosition enumerator, under the same rule.
const char* const kPositionItems[] = {"Na górze", "Na dole"};

struct ComboBoxRow {
    QComboBox* TForm1::*comboBox;
    Tab tab;
    QPoint place;
    int width;
    // Refers to one of the arrays above without copying it; those have static storage and outlive
    // every row.
    std::span<const char* const> items;
    // A zero-based index into items: 1 in kAlignmentItems preselects "Do środka".
    int selected;
    void (TForm1::*handler)(); // nullptr: none
};

// ComboBox1 has no handler because the background picture is drawn only by the full composition,
// so its layout has no effect on the sketch.
const ComboBoxRow kComboBoxes[] = {
    {&TForm1::ComboBox2, kInfoTab, {410, 36}, 105, kAlignmentItems, 1, &TForm1::ComboBox2Change},
    {&TForm1::ComboBox1, kBackgroundTab, {370, 37}, 145, kLayoutItems, 0, nullptr},
    {&TForm1::ComboBox4, kTitleTab, {256, 32}, 88, kPositionItems, 0, &TForm1::ComboBox4Change},
    {&TForm1::ComboBox3, kTitleTab, {352, 32}, 88, kAlignmentItems, 1, &TForm1::ComboBox3Change},
};

struct LabelRow {
    QLabel* TForm1::*label;
    Tab tab;
    QPoint place;
    const char* caption;
};

// The labels above the spinners come from kSpinners instead, and Label7 and Label12 are font
// samples made by MakeSamplePanel.
const LabelRow kLabels[] = {
    {&TForm1::Label10, kInfoTab, {412, 20}, "Wyrównanie :"},
    {&TForm1::Label8, kBackgroundTab, {39, 13}, "Kolor ta : "},
    {&TForm1::Label9, kBackgroundTab, {370, 13}, "Rozłożenie : "},
    {&TForm1::Label11, kTitleTab, {112, 16}, "Treść tytułu :"},
    {&TForm1::Label13, kTitleTab, {256, 16}, "Pozycja :"},
    {&TForm1::Label14, kTitleTab, {352, 16}, "Wyrównanie :"},
};

QLabel* MakeLabel(QWidget* parent, QPoint place, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->move(place);
    // No layout manager sizes the label, so it takes the size of its caption in the current font
    // here.
    label->adjustSize();
    return label;
}

// A flat coloured panel with a font sample at 13,11 inside it.
ColourPanel* MakeSamplePanel(QWidget* tab, QRect place, FontSample*& sample) {
    auto* panel = new ColourPanel(tab);
    panel->setGeometry(place);
    // The sample is a child of the panel, so its position is relative to the panel and Qt deletes
    // it along with it. The reference parameter stores it straight in the window's field.
    sample = new FontSample(panel);
    sample->move(13, 11);
    return panel;
}

} // namespace

// Creates the pages first, since the builders take them as parents, then the controls from the
// tables, then those that need individual code.
void TForm1::buildPageControl() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(8, 355, 552, 102);
    std::vector<QWidget*> tabs;
    for (const char* caption : kTabCaptions) {
        // Made without a parent; addTab hands the page over to the tab widget, which owns it from
        // then on.
        tabs.push_back(new QWidget);
        PageControl1->addTab(tabs.back(), QString::fromUtf8(caption));
    }
    buildParameterControls(tabs);
    buildInfoTab(tabs[kInfoTab]);
    buildBackgroundTab(tabs[kBackgroundTab]);
    buildTitleTab(tabs[kTitleTab]);
    PageControl1->setCurrentIndex(kCellsTab);
}

// The controls that the tables above describe, on every tab.
void TForm1::buildParameterControls(const std::vector<QWidget*>& tabs) {
    for (const SpinnerRow& row : kSpinners) {
        this->*row.label = MakeLabel(tabs[kCellsTab], row.labelPlace, row.caption);
        auto* spinner = new Spinner(tabs[kCellsTab]);
        spinner->setGeometry(QRect(row.place, QSize(row.editWidth + kArrowsWidth, kSpinnerHeight)));
        // The range comes before the value, so that the value is set under this row's limits and
        // not the widget's initial ones.
        spinner->setRange(row.minimum, row.maximum);
        spinner->setValue(row.value);
        this->*row.spinner = spinner;
        // Bound once the field is assigned and the value is in place, so a handler that runs finds
        // this spinner ready.
        bind(spinner, &Spinner::stepped, row.stepHandler);
        bind(spinner, &Spinner::left, row.leaveHandler);
    }
    for (const CheckBoxRow& row : kCheckBoxes) {
        auto* checkBox = new QCheckBox(QString::fromUtf8(row.caption), tabs[row.tab]);
        // At its place; wider than designed only when this font needs it for the caption.
        checkBox->setGeometry(row.place);
        checkBox->resize(std::max(row.place.width(), checkBox->sizeHint().width()),
                         row.place.height());
        // Must precede the binding: setChecked emits toggled when the state changes, so the ticked
        // CheckBox2 would otherwise run CheckBox2Click while later controls do not exist yet.
        checkBox->setChecked(row.ticked);
        this->*row.checkBox = checkBox;
        if (row.handler)
            bind(checkBox, &QCheckBox::toggled, row.handler);
    }
    // Needs photos, like the rest of m_controlsNeedingPhotos; UpdateControlStates enables it once
    // the list holds some.
    CheckBox6->setEnabled(false);

    for (const ComboBoxRow& row : kComboBoxes) {
        auto* comboBox = new QComboBox(tabs[row.tab]);
        comboBox->setGeometry(QRect(row.place, QSize(row.width, kComboHeight)));
        for (const char* item : row.items)
            comboBox->addItem(QString::fromUtf8(item));
        comboBox->setCurrentIndex(row.selected);
        this->*row.comboBox = comboBox;
        // activated is emitted only when the user picks an item, not by setCurrentIndex, which is
        // why showIndexParameters can set these lists without running a handler.
        if (row.handler)
            bind(comboBox, &QComboBox::activated, row.handler);
    }
    for (const LabelRow& row : kLabels)
        this->*row.label = MakeLabel(tabs[row.tab], row.place, row.caption);
}

void TForm1::buildInfoTab(QWidget* tab) {
    Panel2 = MakeSamplePanel(tab, {293, 20, 69, 37}, Label7);
    // The sample covers part of the panel and receives the clicks made on it, so both are bound to
    // the same handler and the whole area responds.
    bind(ClickSignal::on(Panel2), &ClickSignal::clicked, &TForm1::Label7Click);
    bind(ClickSignal::on(Label7), &ClickSignal::clicked, &TForm1::Label7Click);
}

void TForm1::buildBackgroundTab(QWidget* tab) {
    Panel1 = new ColourPanel(tab);
    Panel1->setGeometry(39, 37, 59, 21);
    bind(ClickSignal::on(Panel1), &ClickSignal::clicked, &TForm1::Panel1Click);

    // No signal is bound here: the path arrives through setPath and is emptied by CheckBox5Click.
    Edit7 = new PathField(tab);
    Edit7->setGeometry(172, 37, 121, 21);

    BitBtn8 = new QPushButton(tab);
    BitBtn8->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    BitBtn8->setGeometry(295, 34, 26, 26);
    bind(BitBtn8, &QPushButton::clicked, &TForm1::BitBtn8Click);
}

void TForm1::buildTitleTab(QWidget* tab) {
    Edit8 = new EditBox(tab);
    Edit8->setGeometry(112, 32, 121, 21);
    // Leaving the title text runs the same handler as leaving the cell size or the margin.
    bind(Edit8, &EditBox::left, &TForm1::Edit1Exit);
    bind(Edit8, &EditBox::characterTyped, &TForm1::Edit8KeyPress);

    Panel4 = MakeSamplePanel(tab, {462, 16, 69, 37}, Label12);
    // Panel and sample share one handler, as on the info tab.
    bind(ClickSignal::on(Panel4), &ClickSignal::clicked, &TForm1::Label12Click);
    bind(ClickSignal::on(Label12), &ClickSignal::clicked, &TForm1::Label12Click);
}

// Top level, then the list group, then each tab in the order of its rows.
void TForm1::applyTabOrder() {
    // The pointers are copied when the array is built, so every control named here must already
    // exist when this runs.
    QWidget* const chain[] = {
        BitBtn2,   BitBtn3,   BitBtn1,   BitBtn5,   BitBtn4,   BitBtn6,      BitBtn7,
        BitBtn9,   BitBtn10,  ListBox1,  BitBtn11,  Edit6,     PageControl1, Edit1,
        Edit2,     Edit3,     Edit4,     Edit5,     CheckBox6, CheckBox1,    CheckBox2,
        CheckBox3, CheckBox4, ComboBox2, CheckBox5, Edit7,     BitBtn8,      ComboBox1,
        CheckBox7, Edit8,     ComboBox3, ComboBox4, CheckBox8, CheckBox9,
    };
    // Each call places the second widget right after the first, so the pairs must be linked from
    // front to back. The bound i + 1 stops at the last pair: 34 controls give 33 links.
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

} // namespace morvel
