// The "Zdjęcia" tab laid out as "Inne" is: its rows from the same top, evenly spaced with room
// between them (as far apart as on "Inne" while they fit), every box whole inside the tab and clear
// of the others.
#include "MainWindowFixture.h"

#include "gui/parameters/ParameterPanel.h"

#include <QCheckBox>
#include <QTabWidget>
#include <vector>

namespace morvel::test {
namespace {

using PhotosTabTest = MainWindowFixture;

constexpr const char* kPhotoRows[] = {"autoOrient", "convertToSrgb", "smoothShrink",
                                      "allFormats", "rawFiles",      "photosInSketch"};
// The least room between two rows of a column, below the step of "Inne".
constexpr int kLeastGap = 3;

TEST_F(PhotosTabTest, TheRowsStandAsOnInneAndEachBoxIsWholeInsideTheTab) {
    auto* tabs = control<QTabWidget>("parameterTabs");
    tabs->setCurrentIndex(ParameterPanel::Options);
    const int firstTop = control("checkForUpdates")->y();
    const int step = control("rememberParameters")->y() - firstTop;
    ASSERT_EQ(firstTop, 16);
    ASSERT_EQ(step, 23);
    tabs->setCurrentIndex(ParameterPanel::Photos);
    const QWidget* page = control("photosPage");

    std::vector<QRect> placed;
    const QCheckBox* above = nullptr;
    int rowStep = 0; // the step in the columns, the same in each
    for (const char* name : kPhotoRows) {
        SCOPED_TRACE(name);
        const auto* box = control<QCheckBox>(name);
        const QRect place = box->geometry();
        if (above != nullptr && above->x() == place.x()) {
            const int thisStep = place.y() - above->y();
            EXPECT_GE(thisStep, place.height() + kLeastGap) << "rows too close";
            EXPECT_LE(thisStep, step) << "rows farther apart than on Inne";
            if (rowStep == 0) {
                rowStep = thisStep;
            }
            EXPECT_EQ(thisStep, rowStep) << "the columns are spaced alike";
        } else {
            EXPECT_EQ(place.y(), firstTop) << "a column's first row";
            if (above != nullptr) {
                EXPECT_GT(place.x(), above->geometry().right()) << "a column right of the last";
            }
        }
        EXPECT_TRUE(page->rect().contains(place))
            << "the box " << place.x() << "," << place.y() << " " << place.width() << "x"
            << place.height() << " runs out of the tab, " << page->width() << "x" << page->height();
        EXPECT_GE(place.width(), box->sizeHint().width()) << "the caption is cut";
        for (const QRect& other : placed) {
            EXPECT_FALSE(place.intersects(other)) << "overlaps a box before it";
        }
        placed.push_back(place);
        above = box;
    }
}

TEST_F(PhotosTabTest, TheFormatsBoxNamesAvif) {
    EXPECT_EQ(control<QCheckBox>("allFormats")->text(),
              QStringLiteral("Przyjmuj także PNG, GIF, TIFF, WebP, HEIC i AVIF"));
    EXPECT_EQ(control<QCheckBox>("allFormats")->accessibleName(),
              control<QCheckBox>("allFormats")->text());
}

} // namespace
} // namespace morvel::test
