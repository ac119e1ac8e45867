#include "gui/parameters/PhotosTab.h"

#include "gui/parameters/TabBuilding.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <algorithm>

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
};

// The rows stand where those of "Inne" do: from 16 px down, 23 px apart. The tab is 76 px high in
// the window's font, so a column holds two of them (a third would end at 79); the next rows start
// a column of their own, right of the widest box of the one before.
constexpr int kRowsPerColumn = 2;
constexpr int kFirstTop = 16;
constexpr int kRowStep = 23;
constexpr int kFirstLeft = 24;
constexpr int kColumnGap = 12;
constexpr int kBoxHeight = 17;

} // namespace

PhotosTab::PhotosTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("photosPage"));
    int left = kFirstLeft;
    int columnWidth = 0;
    int row = 0;
    for (const PhotoOptionControl& control : kControls) {
        if (row == kRowsPerColumn) {
            left += columnWidth + kColumnGap;
            columnWidth = 0;
            row = 0;
        }
        // As wide as its caption (AddCheckBox widens it to that).
        QCheckBox* box = AddCheckBox(this, control.name, control.caption,
                                     {left, kFirstTop + row * kRowStep, 0, kBoxHeight}, false);
        columnWidth = std::max(columnWidth, box->width());
        ++row;
        connect(box, &QCheckBox::toggled, this,
                [this] { emit edited(ParameterEdit::PhotoOption); });
        m_boxes.push_back({box, control.option});
    }
}

std::vector<QWidget*> PhotosTab::tabOrder() const {
    std::vector<QWidget*> order;
    for (const Box& box : m_boxes) {
        order.push_back(box.box);
    }
    return order;
}

void PhotosTab::writeInto(SheetParameters& parameters) const {
    for (const Box& box : m_boxes) {
        parameters.photos.*box.option = box.box->isChecked();
    }
}

void PhotosTab::showValues(const SheetParameters& parameters) {
    for (const Box& box : m_boxes) {
        const QSignalBlocker blocker(box.box);
        box.box->setChecked(parameters.photos.*box.option);
    }
}

} // namespace morvel
