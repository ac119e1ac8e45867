#pragma once

#include "gui/parameters/ParameterEdit.h"
#include "index/GridRules.h"
#include "settings/ParameterKeys.h"

#include <QSize>
#include <QWidget>
#include <optional>
#include <vector>

class QCheckBox;

namespace morvel {

class Spinner;

// The "Ustawienia komórek" tab: cell width and height, columns and rows, margin, and enlarging
// small photos. The column and row counts stay coupled to the photo count: a grid always holds
// every photo.
class CellsTab : public QWidget {
    Q_OBJECT
public:
    explicit CellsTab(QWidget* parent = nullptr);

    // The controls in the order Tab visits them: the number boxes left to right, then enlarging.
    std::vector<QWidget*> tabOrder() const;

    void writeInto(SheetParameters& parameters) const;
    void showValues(const SheetParameters& parameters);
    void showSwitches(const SheetParameters& parameters);

    // The photo count that the grid counts follow, and whether the page is enabled at all.
    void setPhotoCount(int photos);
    // The grid after an intake: both counts at most the photo count, one column. With paging on
    // the grid is a page's and stays as it is.
    void resetGrid(int photos);
    GridMaxima gridMaxima() const;
    // The cell size the paper gives: shown in the size boxes, which cannot be edited meanwhile;
    // nullopt gives them back to the user.
    void fixCellSize(std::optional<QSize> size);
    // With paging off the other count follows an edited one so that the grid holds every photo;
    // with paging on the grid is a page's: the counts are set apart, up to their full range, and
    // an intake keeps them. Paging turned off gives the grid after an intake again.
    void setGridHoldsEveryPhoto(bool holds);

signals:
    void edited(ParameterEdit edit);

private:
    void columnsEdited();
    void rowsEdited();

    int m_photoCount = 0;
    Spinner* m_cellWidth = nullptr;
    Spinner* m_cellHeight = nullptr;
    Spinner* m_columns = nullptr;
    Spinner* m_rows = nullptr;
    Spinner* m_margin = nullptr;
    QCheckBox* m_enlargeSmall = nullptr;
    std::vector<QWidget*> m_controlsNeedingPhotos;
    bool m_cellSizeFixed = false;
    bool m_gridHoldsEveryPhoto = true;
};

} // namespace morvel
