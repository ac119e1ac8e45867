#pragma once

#include "gui/parameters/ParameterEdit.h"

#include <QWidget>
#include <vector>

class QCheckBox;

namespace morvel {

// The "Zdjęcia" tab: how photos are read (upright turn, colour profile, smooth shrinking, more
// formats), then whether the sketch shows them; one check box a row, the rows one table. Each box
// is an index parameter, remembered with the others.
class PhotosTab : public QWidget {
    Q_OBJECT
public:
    explicit PhotosTab(QWidget* parent = nullptr);

    // The controls in the order Tab visits them: the rows in their order, down each column, the
    // columns left to right.
    std::vector<QWidget*> tabOrder() const;

    void writeInto(SheetParameters& parameters) const;
    // Sets the boxes without reporting edits.
    void showValues(const SheetParameters& parameters);

signals:
    void edited(ParameterEdit edit);

private:
    struct Box {
        QCheckBox* box;
        bool PhotoOptions::*option;
    };
    std::vector<Box> m_boxes;
    QCheckBox* m_photosInSketch = nullptr; // the last row: the window's sketch, not the photos
};

} // namespace morvel
