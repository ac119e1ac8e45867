#include "gui/parameters/PhotosTab.h"

#include "gui/parameters/TabBuilding.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <algorithm>
#include <iterator>

namespace morvel {

namespace {

struct PhotoOptionControl {
    const char* name;
    const char* caption;
    bool PhotoOptions::*option;
};

// The tab's rows, top to bottom and column by column.
constexpr PhotoOptionControl kControls[] = {
    {"autoOrient", "Obracaj zdjęcia według EXIF", &PhotoOptions::autoOrient},
    {"convertToSrgb", "Zamieniaj profil kolorów na sRGB", &PhotoOptions::convertToSrgb},
    {"smoothShrink", "Wygładzaj pomniejszone zdjęcia", &PhotoOptions::smoothShrink},
    {"allFormats", "Przyjmuj także PNG, GIF, TIFF, WebP, HEIC i AVIF", &PhotoOptions::allFormats},
    {"rawFiles", "Przyjmuj pliki RAW aparatów", &PhotoOptions::rawFiles},
};

// The rows start where those of "Inne" do, 16 px down. The tab is 76 px high in the window's font:
// two rows to a column fit 23 px apart, as on "Inne"; more than four rows go three to a column,
// 20 px apart (the third ends at 73). Each column stands right of the widest box of the one before.
constexpr int kFirstTop = 16;
constexpr int kFirstLeft = 24;
constexpr int kColumnGap = 12;
constexpr int kBoxHeight = 17;

struct RowSpacing {
    int rowsPerColumn;
    int step;
};

constexpr RowSpacing SpacingFor(int rowCount) {
    return rowCount <= 4 ? RowSpacing{2, 23} : RowSpacing{3, 20};
}

// Places the tab's boxes one after another, down each column, the columns left to right.
class RowPlacer {
public:
    explicit RowPlacer(int rowCount) : m_spacing(SpacingFor(rowCount)) {}

    QCheckBox* add(QWidget* tab, const char* name, const char* caption) {
        if (m_row == m_spacing.rowsPerColumn) {
            m_left += m_columnWidth + kColumnGap;
            m_columnWidth = 0;
            m_row = 0;
        }
        // As wide as its caption (AddCheckBox widens it to that).
        QCheckBox* box = AddCheckBox(
            tab, name, caption, {m_left, kFirstTop + m_row * m_spacing.step, 0, kBoxHeight}, false);
        m_columnWidth = std::max(m_columnWidth, box->width());
        ++m_row;
        return box;
    }

private:
    RowSpacing m_spacing;
    int m_left = kFirstLeft;
    int m_columnWidth = 0;
    int m_row = 0;
};

} // namespace

PhotosTab::PhotosTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("photosPage"));
    RowPlacer rows(static_cast<int>(std::size(kControls)) + 1);
    for (const PhotoOptionControl& control : kControls) {
        QCheckBox* box = rows.add(this, control.name, control.caption);
        connect(box, &QCheckBox::toggled, this,
                [this] { emit edited(ParameterEdit::PhotoOption); });
        m_boxes.push_back({box, control.option});
    }
    m_photosInSketch = rows.add(this, "photosInSketch", "Pokazuj zdjęcia w szkicu");
    connect(m_photosInSketch, &QCheckBox::toggled, this,
            [this] { emit edited(ParameterEdit::PhotosInSketch); });
}

std::vector<QWidget*> PhotosTab::tabOrder() const {
    std::vector<QWidget*> order;
    for (const Box& box : m_boxes) {
        order.push_back(box.box);
    }
    order.push_back(m_photosInSketch);
    return order;
}

void PhotosTab::writeInto(SheetParameters& parameters) const {
    for (const Box& box : m_boxes) {
        parameters.photos.*box.option = box.box->isChecked();
    }
    parameters.photosInSketch = m_photosInSketch->isChecked();
}

void PhotosTab::showValues(const SheetParameters& parameters) {
    for (const Box& box : m_boxes) {
        const QSignalBlocker blocker(box.box);
        box.box->setChecked(parameters.photos.*box.option);
    }
    const QSignalBlocker blocker(m_photosInSketch);
    m_photosInSketch->setChecked(parameters.photosInSketch);
}

} // namespace morvel
