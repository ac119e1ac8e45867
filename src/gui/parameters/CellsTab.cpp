/*
 * Builds the cell page from a table of number boxes and keeps the grid in step with the photo
 * count. Edits of columns or rows pass through a handler that first adjusts the other count while
 * m_gridHoldsEveryPhoto is set; the remaining controls report directly. The photo count arrives
 * through setPhotoCount, which changes what is enabled but not the grid; resetGrid sizes the grid,
 * and neither calls the other. Whether the cell size can be edited depends on both the photo count
 * and m_cellSizeFixed.
 */
#include "gui/parameters/CellsTab.h"

#include "gui/parameters/TabBuilding.h"
#include "gui/widgets/Spinner.h"

#include <QCheckBox>
#include <QLabel>

namespace morvel {

namespace {

// A number box with its label above it.
struct SpinnerRow {
    // The member that receives the new box, so that the loop in the constructor can fill all five
    // fields.
    Spinner* CellsTab::*spinner;
    const char* name;
    const char* labelName;
    const char* caption;
    QPoint labelPlace;
    QPoint place;
    int editWidth;
    ParameterRange range;
    // Set for the two counts that are coupled; such a handler emits its edit itself, and the row's
    // edit value is then not used.
    void (CellsTab::*onEdit)(); // nullptr: reports its edit
    ParameterEdit edit;
};

} // namespace

CellsTab::CellsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cellsPage"));
    // The table stands inside the constructor because it takes the addresses of private members,
    // which code outside the class may not name.
    const SpinnerRow rows[] = {
        {&CellsTab::m_cellWidth,
         "cellWidth",
         "cellWidthLabel",
         "Szerokość",
         {12, 16},
         {12, 32},
         42,
         kCellWidthRange,
         nullptr,
         ParameterEdit::CellWidth},
        {&CellsTab::m_cellHeight,
         "cellHeight",
         "cellHeightLabel",
         "Wysokość",
         {84, 16},
         {84, 32},
         43,
         kCellHeightRange,
         nullptr,
         ParameterEdit::CellHeight},
        {&CellsTab::m_columns,
         "columns",
         "columnsLabel",
         "Kolumny",
         {175, 16},
         {175, 32},
         42,
         kColumnsRange,
         &CellsTab::columnsEdited,
         ParameterEdit::Columns},
        {&CellsTab::m_rows,
         "rows",
         "rowsLabel",
         "Rzędy",
         {247, 16},
         {247, 32},
         43,
         kRowsRange,
         &CellsTab::rowsEdited,
         ParameterEdit::Rows},
        {&CellsTab::m_margin,
         "margin",
         "marginLabel",
         "Margines",
         {332, 16},
         {332, 32},
         43,
         kMarginRange,
         nullptr,
         ParameterEdit::Margin},
    };
    for (const SpinnerRow& row : rows) {
        QLabel* label = AddLabel(this, row.labelName, row.caption, row.labelPlace);
        Spinner* spinner = AddSpinner(this, row.name, row.place, row.editWidth, row.range);
        NameAfterLabel(label, spinner);
        this->*row.spinner = spinner;
        // The label is listed with its box so that both are greyed together.
        m_controlsNeedingPhotos.insert(m_controlsNeedingPhotos.end(), {label, spinner});
        for (auto signal : {&Spinner::stepped, &Spinner::committed}) {
            if (row.onEdit != nullptr) {
                connect(spinner, signal, this, row.onEdit);
            } else {
                // The edit is captured by value, since the rows are local and gone once the
                // constructor returns.
                connect(spinner, signal, this, [this, edit = row.edit] { emit edited(edit); });
            }
        }
    }
    m_enlargeSmall =
        AddCheckBox(this, "enlargeSmall", "Powiększ małe zdjęcia", {405, 24, 126, 17}, false);
    connect(m_enlargeSmall, &QCheckBox::toggled, this,
            [this] { emit edited(ParameterEdit::EnlargeSmall); });
    m_controlsNeedingPhotos.push_back(m_enlargeSmall);
    // Matches the initial photo count of 0; setPhotoCount enables the controls once there are
    // photos.
    SetEnabled(m_controlsNeedingPhotos, false);
}

std::vector<QWidget*> CellsTab::tabOrder() const {
    return {m_cellWidth, m_cellHeight, m_columns, m_rows, m_margin, m_enlargeSmall};
}

void CellsTab::writeInto(SheetParameters& parameters) const {
    parameters.cellWidth = m_cellWidth->value();
    parameters.cellHeight = m_cellHeight->value();
    parameters.columns = m_columns->value();
    parameters.rows = m_rows->value();
    parameters.margin = m_margin->value();
    parameters.enlargeSmall = m_enlargeSmall->isChecked();
}

void CellsTab::showValues(const SheetParameters& parameters) {
    m_cellWidth->setValue(parameters.cellWidth);
    m_cellHeight->setValue(parameters.cellHeight);
    m_columns->setValue(parameters.columns);
    m_rows->setValue(parameters.rows);
    m_margin->setValue(parameters.margin);
}

// Unlike the number boxes in showValues, a tick that changes here is reported as an EnlargeSmall
// edit through toggled.
void CellsTab::showSwitches(const SheetParameters& parameters) {
    m_enlargeSmall->setChecked(parameters.enlargeSmall);
}

void CellsTab::setPhotoCount(int photos) {
    m_photoCount = photos;
    // This also enables the two size boxes, even when the paper dictates their size. The
    // fixCellSize call must therefore follow: it is given the present state again and disables
    // them if the size is fixed.
    SetEnabled(m_controlsNeedingPhotos, photos > 0);
    fixCellSize(m_cellSizeFixed
                    ? std::optional<QSize>(QSize(m_cellWidth->value(), m_cellHeight->value()))
                    : std::nullopt);
}

// With nullopt the boxes keep the last numbers shown, and they become editable only if there are
// photos. Their labels are not touched here.
void CellsTab::fixCellSize(std::optional<QSize> size) {
    m_cellSizeFixed = size.has_value();
    if (size) {
        m_cellWidth->setValue(size->width());
        m_cellHeight->setValue(size->height());
    }
    const bool editable = !m_cellSizeFixed && m_photoCount > 0;
    m_cellWidth->setEnabled(editable);
    m_cellHeight->setEnabled(editable);
}

void CellsTab::resetGrid(int photos) {
    if (!m_gridHoldsEveryPhoto) {
        return; // a page's grid stays as the user set it
    }
    const GridSize grid = GridAfterIntake(photos);
    // The limits are set before the values, so the new counts meet the range that belongs to this
    // photo count and not the previous one.
    m_columns->setMaximum(photos);
    m_rows->setMaximum(photos);
    m_columns->setValue(grid.columns);
    m_rows->setValue(grid.rows);
}

// The limits in force now: those of the last resetGrid, or the full ranges once paging has lifted
// them.
GridMaxima CellsTab::gridMaxima() const {
    return {m_columns->maximum(), m_rows->maximum()};
}

void CellsTab::setGridHoldsEveryPhoto(bool holds) {
    // Repeating the present state must not reach resetGrid, which would replace the grid the user
    // has set.
    if (holds == m_gridHoldsEveryPhoto) {
        return;
    }
    m_gridHoldsEveryPhoto = holds;
    if (!holds) {
        // A page's grid is not bounded by the photo count.
        m_columns->setMaximum(kColumnsRange.maximum);
        m_rows->setMaximum(kRowsRange.maximum);
    } else if (m_photoCount > 0) {
        // Back to one sheet: the grid after an intake, which holds every photo.
        resetGrid(m_photoCount);
    }
}

// The rows are adjusted before the signal, so a listener that calls writeInto gets a matching
// pair. With 10 photos, 4 columns need at least 3 rows, as 4 x 2 holds only 8. For a page's grid
// the rows stay as they are.
void CellsTab::columnsEdited() {
    if (m_gridHoldsEveryPhoto) {
        m_rows->setValue(RowsToHold(m_photoCount, m_columns->value()));
    }
    emit edited(ParameterEdit::Columns);
}

// The mirror of columnsEdited: here the rows are the user's and the columns give way. With 10
// photos, 3 rows need at least 4 columns.
void CellsTab::rowsEdited() {
    if (m_gridHoldsEveryPhoto) {
        m_columns->setValue(ColumnsToHold(m_photoCount, m_rows->value()));
    }
    emit edited(ParameterEdit::Rows);
}

} // namespace morvel
