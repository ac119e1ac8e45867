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
    {"rawFiles", "Przyjmuj pliki RAW aparatów", &PhotoOptions::rawFiles},
};

constexpr int kBoxLeft = 24;
constexpr int kBoxTop = 6;
constexpr int kBoxStep = 17;
constexpr int kBoxWidth = 377;
constexpr int kBoxHeight = 17;

} // namespace

PhotosTab::PhotosTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("photosPage"));
    int top = kBoxTop;
    for (const PhotoOptionControl& control : kControls) {
        QCheckBox* box = AddCheckBox(this, control.name, control.caption,
                                     {kBoxLeft, top, kBoxWidth, kBoxHeight}, false);
        connect(box, &QCheckBox::toggled, this,
                [this] { emit edited(ParameterEdit::PhotoOption); });
        m_boxes.push_back({box, control.option});
        top += kBoxStep;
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
