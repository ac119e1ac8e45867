#include "gui/parameters/PhotosTab.h"

#include "gui/parameters/TabBuilding.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace morvel {

namespace {

struct PhotoOptionControl {
    const char* name;
    const char* caption;
    bool PhotoOptions::*option;
};

constexpr PhotoOptionControl kControls[] = {
    {"autoOrient", "Obracaj zdjęcia według EXIF", &PhotoOptions::autoOrient},
    {"convertToSrgb", "Zamieniaj profil kolorów na sRGB", &PhotoOptions::convertToSrgb},
    {"smoothShrink", "Wygładzaj pomniejszone zdjęcia", &PhotoOptions::smoothShrink},
    {"allFormats", "Przyjmuj także PNG, GIF, TIFF, WebP i HEIC", &PhotoOptions::allFormats},
};

// The rows fill a column of four, then the next column to the right.
constexpr int kBoxLeft = 24;
constexpr int kBoxTop = 6;
constexpr int kBoxStep = 17;
constexpr int kRowsPerColumn = 4;
constexpr int kColumnStep = 262;
constexpr int kBoxWidth = 256;
constexpr int kBoxHeight = 17;

// The place of the row-th box (from 0).
QRect BoxPlace(int row) {
    return {kBoxLeft + (row / kRowsPerColumn) * kColumnStep,
            kBoxTop + (row % kRowsPerColumn) * kBoxStep, kBoxWidth, kBoxHeight};
}

} // namespace

PhotosTab::PhotosTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("photosPage"));
    int row = 0;
    for (const PhotoOptionControl& control : kControls) {
        QCheckBox* box = AddCheckBox(this, control.name, control.caption, BoxPlace(row++), false);
        connect(box, &QCheckBox::toggled, this,
                [this] { emit edited(ParameterEdit::PhotoOption); });
        m_boxes.push_back({box, control.option});
    }
    m_photosInSketch =
        AddCheckBox(this, "photosInSketch", "Pokazuj zdjęcia w szkicu", BoxPlace(row++), false);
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
