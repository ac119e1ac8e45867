/*
 * Builds the page setup controls and the print command, and keeps their enabled state consistent.
 * The ticks, the paper and the presence of photos all feed followChoices, which works out afresh
 * what is enabled. Page controls report one kind of edit, PageSetup, and writeInto then delivers
 * the whole setup. showValues goes the other way with the choices' signals blocked, so it has to
 * call followChoices itself. The print button only triggers the action, which emits
 * printRequested.
 */
#include "gui/parameters/PagesTab.h"

#include "gui/parameters/TabBuilding.h"
#include "gui/widgets/Spinner.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>

namespace morvel {

namespace {

// The paper list in PaperKind's order, from SheetSize on.
constexpr const char* kPaperItems[] = {"Wymiary indeksu", "A4",    "A3",    "A5",
                                       "Letter",          "Legal", "Własny"};

// A number box with its label above it.
struct SpinnerRow {
    Spinner* PagesTab::*spinner;
    const char* name;
    const char* labelName;
    const char* caption;
    int left;
    ParameterRange range;
    // Puts the label and box among the controls that also need a custom paper, not just paging.
    bool customOnly;
};

// Shared by the labels and controls of the paper and the four number boxes, so that they line up
// in two rows.
constexpr int kLabelTop = 6;
constexpr int kControlTop = 22;
constexpr int kEditWidth = 42;
// The two check boxes are as wide as their captions, so that the paper list beside them, which
// ends before the custom width's label, is wide enough to show "Wymiary indeksu" whole.
constexpr int kCheckBoxWidth = 98;
// The check boxes start at 12 and are 98 wide, so they end at 110, two pixels before the list.
constexpr int kPaperLeft = 112;
// The list ends at 112 + 116 = 228, eight pixels before the custom width's label at 236.
constexpr int kPaperWidth = 116;

// Compares positions, so kPaperItems must keep the order of PaperKind. With nothing selected the
// index is -1, which is not the custom paper.
bool IsCustom(const QComboBox& paper) {
    return paper.currentIndex() == static_cast<int>(PaperKind::Custom);
}

// A printer drawn in the square, a sheet going in at the top and one coming out at the bottom,
// with a clear pixel column on each side as the style's own icons have.
QPixmap PaintedPrinter(int side) {
    QPixmap picture(side, side);
    // A new pixmap has undefined content, so it is cleared before painting.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes below are given on a 16 x 16 grid whatever the size; at side 24 a unit is 1.5
    // pixels.
    painter.scale(side / 16.0, side / 16.0);
    const QColor outline(70, 70, 70);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(4.5, 1.5, 7, 5));
    painter.setBrush(QColor(190, 190, 190));
    // Painted after the upper sheet, whose lower edge at 6.5 it covers from 5.5 on, so the sheet
    // seems to go in. At side 16 the one-pixel outline around 1.5 to 14.5 fills columns 1 to 14
    // and leaves 0 and 15 clear.
    painter.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1, 1);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(4.5, 9.5, 7, 5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 160, 60));
    painter.drawRect(QRectF(12, 7, 1, 1));
    return picture;
}

// The theme's printer, or without one a printer drawn here.
QIcon PrinterIcon() {
    QIcon painted;
    // Painted separately for three sizes, so that the icon is not scaled up from the smallest.
    for (const int side : {16, 24, 32}) {
        painted.addPixmap(PaintedPrinter(side));
    }
    return QIcon::fromTheme(QStringLiteral("document-print"), painted);
}

} // namespace

PagesTab::PagesTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pagesPage"));
    m_paged = AddCheckBox(this, "paged", "Dziel na strony", {12, 8, kCheckBoxWidth, 17}, false);
    m_landscape = AddCheckBox(this, "landscape", "Poziomo", {12, 30, kCheckBoxWidth, 17}, false);
    m_paperControls.push_back(m_landscape);

    QLabel* paperLabel = AddLabel(this, "paperLabel", "Papier", {kPaperLeft, kLabelTop});
    m_paper = AddChoice(this, "paper", {kPaperLeft, kControlTop}, kPaperWidth, kPaperItems, 0);
    NameAfterLabel(paperLabel, m_paper);
    m_paperControls.insert(m_paperControls.end(), {paperLabel, m_paper});

    // Private members are named here, which is why the table is local to the constructor.
    const SpinnerRow rows[] = {
        {&PagesTab::m_paperWidth, "paperWidth", "paperWidthLabel", "Szer. mm", 236,
         kPaperWidthRange, true},
        {&PagesTab::m_paperHeight, "paperHeight", "paperHeightLabel", "Wys. mm", 302,
         kPaperHeightRange, true},
        {&PagesTab::m_dpi, "dpi", "dpiLabel", "DPI", 368, kDpiRange, false},
        {&PagesTab::m_pageMargin, "pageMargin", "pageMarginLabel", "Margines mm", 434,
         kPageMarginRange, false},
    };
    for (const SpinnerRow& row : rows) {
        QLabel* label = AddLabel(this, row.labelName, row.caption, {row.left, kLabelTop});
        Spinner* spinner =
            AddSpinner(this, row.name, {row.left, kControlTop}, kEditWidth, row.range);
        NameAfterLabel(label, spinner);
        this->*row.spinner = spinner;
        auto& group = row.customOnly ? m_customControls : m_paperControls;
        group.insert(group.end(), {label, spinner});
        for (auto signal : {&Spinner::stepped, &Spinner::committed}) {
            connect(spinner, signal, this, [this] { emit edited(ParameterEdit::PageSetup); });
        }
    }

    for (QCheckBox* box : {m_paged, m_landscape}) {
        // The enabled state is settled before the edit is reported, so a listener sees the page as
        // it will stay.
        connect(box, &QCheckBox::toggled, this, [this] {
            followChoices();
            emit edited(ParameterEdit::PageSetup);
        });
    }
    // currentIndexChanged also fires when code changes the index, not only on the user's choice;
    // showValues blocks it for that reason.
    connect(m_paper, &QComboBox::currentIndexChanged, this, [this] {
        followChoices();
        emit edited(ParameterEdit::PageSetup);
    });

    // The command has to exist before followChoices, which dereferences both the action and the
    // button. That first call also puts the page in its state without photos.
    buildPrintCommand();
    followChoices();
}

std::vector<QWidget*> PagesTab::tabOrder() const {
    return {m_paged,       m_landscape, m_paper,      m_paperWidth,
            m_paperHeight, m_dpi,       m_pageMargin, m_print};
}

void PagesTab::buildPrintCommand() {
    m_printAction = new QAction(PrinterIcon(), QStringLiteral("Drukuj…"), this);
    m_printAction->setObjectName(QStringLiteral("printAction"));
    m_printAction->setShortcut(QKeySequence::Print);
    m_printAction->setShortcutContext(Qt::WindowShortcut);
    // Shortcut and button both end in this one signal, so the print request has a single source.
    connect(m_printAction, &QAction::triggered, this, &PagesTab::printRequested);

    m_print = new QPushButton(m_printAction->icon(), m_printAction->text(), this);
    m_print->setObjectName(QStringLiteral("print"));
    m_print->setGeometry(434, 48, 100, 23);
    // Spoken without the ellipsis that the visible text carries.
    m_print->setAccessibleName(QStringLiteral("Drukuj"));
    m_print->setToolTip(QStringLiteral("Drukuj (%1)")
                            .arg(m_printAction->shortcut().toString(QKeySequence::NativeText)));
    connect(m_print, &QPushButton::clicked, m_printAction, &QAction::trigger);
}

// Reads disabled controls too: a custom width entered earlier is still written while paging is off
// or another paper is chosen, so it is there again on return.
void PagesTab::writeInto(SheetParameters& parameters) const {
    PageSetup& setup = parameters.pages;
    setup.paged = m_paged->isChecked();
    // An empty selection gives index -1, which is cast as it stands.
    setup.paper = static_cast<PaperKind>(m_paper->currentIndex());
    setup.paperWidthMm = m_paperWidth->value();
    setup.paperHeightMm = m_paperHeight->value();
    setup.landscape = m_landscape->isChecked();
    setup.dpi = m_dpi->value();
    setup.marginMm = m_pageMargin->value();
}

void PagesTab::showValues(const SheetParameters& parameters) {
    const PageSetup& setup = parameters.pages;
    {
        // Without the blockers the first change would emit an edit while the other controls still
        // held old values, and a listener calling writeInto would read a mixture.
        const QSignalBlocker pagedBlocker(m_paged);
        const QSignalBlocker paperBlocker(m_paper);
        const QSignalBlocker landscapeBlocker(m_landscape);
        m_paged->setChecked(setup.paged);
        m_paper->setCurrentIndex(static_cast<int>(setup.paper)); // None selects nothing
        m_landscape->setChecked(setup.landscape);
    }
    m_paperWidth->setValue(setup.paperWidthMm);
    m_paperHeight->setValue(setup.paperHeightMm);
    m_dpi->setValue(setup.dpi);
    m_pageMargin->setValue(setup.marginMm);
    // Needed because the blocked signals did not run the handlers that normally do this.
    followChoices();
}

void PagesTab::setPhotosPresent(bool present) {
    m_photosPresent = present;
    followChoices();
}

// Depends only on the present state, so it may be called at any time and repeatedly. With photos,
// paging ticked and A4, the paper controls are on and the custom sides off; choosing "Własny"
// turns those on too. Without photos everything is off, but the ticks are kept.
void PagesTab::followChoices() {
    const bool paged = m_photosPresent && m_paged->isChecked();
    m_paged->setEnabled(m_photosPresent);
    m_printAction->setEnabled(m_photosPresent);
    m_print->setEnabled(m_photosPresent);
    SetEnabled(m_paperControls, paged);
    SetEnabled(m_customControls, paged && IsCustom(*m_paper));
}

} // namespace morvel
