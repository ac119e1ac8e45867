// The keyboard's way through every parameter tab: Tab and Shift+Tab visit the tab's controls in
// its order, skip the disabled ones, and leave the tab's last control for the same place as
// before.
#include "MainWindowFixture.h"

#include "gui/parameters/ParameterPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace morvel::test {
namespace {

using Tab = ParameterPanel::Tab;
using Setup = std::function<void(MainWindowFixture&)>;

struct FocusChainCase {
    const char* name;
    Tab tab;
    int photos;
    // What is ticked or chosen before the walk; the controls left disabled are not in the chain.
    Setup setup;
    // The tab's enabled controls, in the order Tab visits them.
    std::vector<std::string> chain;
    // Where Tab goes from the last of them: round to the window's first enabled control.
    std::string afterLast;
};

void PrintTo(const FocusChainCase& chainCase, std::ostream* out) {
    *out << chainCase.name;
}

Setup Ticking(std::vector<const char*> boxes) {
    return [boxes](MainWindowFixture& f) {
        for (const char* box : boxes) {
            f.control<QCheckBox>(box)->setChecked(true);
        }
    };
}

// Paging on, with that paper.
Setup PagedOn(PaperKind paper) {
    return [paper](MainWindowFixture& f) {
        f.control<QCheckBox>("paged")->setChecked(true);
        f.control<QComboBox>("paper")->setCurrentIndex(static_cast<int>(paper));
    };
}

// The control that has the keyboard focus: a number box rather than the line edit inside it,
// the tab widget rather than its tab bar.
std::string FocusedControl() {
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr) {
        return "(none)";
    }
    while (focused->parentWidget() != nullptr && focused->parentWidget()->focusProxy() == focused) {
        focused = focused->parentWidget();
    }
    return focused->objectName().toStdString();
}

void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
}

class TabOrderTest : public MainWindowFixture,
                     public ::testing::WithParamInterface<FocusChainCase> {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        if (GetParam().photos > 0) {
            addPhotos(GetParam().photos);
        }
        control<QTabWidget>("parameterTabs")->setCurrentIndex(GetParam().tab);
        if (GetParam().setup) {
            GetParam().setup(*this);
        }
    }
};

TEST_P(TabOrderTest, TabVisitsTheTabsControlsInOrderThenLeavesTheTab) {
    const FocusChainCase& chainCase = GetParam();
    control(chainCase.chain.front().c_str())->setFocus(Qt::TabFocusReason);
    std::vector<std::string> visited{FocusedControl()};
    for (std::size_t step = 1; step < chainCase.chain.size(); ++step) {
        Press(Qt::Key_Tab);
        visited.push_back(FocusedControl());
    }
    EXPECT_EQ(visited, chainCase.chain);
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusedControl(), chainCase.afterLast);
}

// Shift+Tab from a tab's first control goes back to the tab bar, whichever tab is shown.
TEST_P(TabOrderTest, ShiftTabVisitsThemBackwardsThenTheTabBar) {
    const FocusChainCase& chainCase = GetParam();
    control(chainCase.chain.back().c_str())->setFocus(Qt::BacktabFocusReason);
    std::vector<std::string> visited{FocusedControl()};
    for (std::size_t step = 1; step < chainCase.chain.size(); ++step) {
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        visited.insert(visited.begin(), FocusedControl());
    }
    EXPECT_EQ(visited, chainCase.chain);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedControl(), "parameterTabs");
}

constexpr Tab kCells = ParameterPanel::Cells;
constexpr Tab kCaptions = ParameterPanel::Captions;
constexpr Tab kBackground = ParameterPanel::Background;
constexpr Tab kTitle = ParameterPanel::Title;
constexpr Tab kOptions = ParameterPanel::Options;
constexpr Tab kPhotos = ParameterPanel::Photos;
constexpr Tab kPages = ParameterPanel::Pages;

// The first five tabs in the order of their rows, but the title tab: its text, then alignment and
// font sample before position. The caption font sample follows the caption lines, the colour
// swatch the picture box. The photo and page tabs go down each column, then to the next column on
// the right.
INSTANTIATE_TEST_SUITE_P(
    Tabs, TabOrderTest,
    ::testing::Values(
        FocusChainCase{"Cells",
                       kCells,
                       3,
                       {},
                       {"cellWidth", "cellHeight", "columns", "rows", "margin", "enlargeSmall"},
                       "showRealPreview"},
        FocusChainCase{"CellsWithTheSizeFromThePaper",
                       kCells,
                       3,
                       PagedOn(PaperKind::A4),
                       {"columns", "rows", "margin", "enlargeSmall"},
                       "showRealPreview"},
        FocusChainCase{"Captions",
                       kCaptions,
                       3,
                       Ticking({"addCaptions"}),
                       {"addCaptions", "metadataLines", "captionName", "captionDimensions",
                        "captionSize", "elideNames", "captionFont", "captionAlignment"},
                       "showRealPreview"},
        FocusChainCase{"CaptionsOff", kCaptions, 3, {}, {"addCaptions"}, "showRealPreview"},
        FocusChainCase{"Background",
                       kBackground,
                       3,
                       Ticking({"useBackgroundPicture"}),
                       {"useBackgroundPicture", "backgroundColour", "backgroundPicture",
                        "chooseBackgroundPicture", "backgroundLayout"},
                       "showRealPreview"},
        FocusChainCase{"BackgroundPictureOff",
                       kBackground,
                       3,
                       {},
                       {"useBackgroundPicture", "backgroundColour"},
                       "showRealPreview"},
        FocusChainCase{"Title",
                       kTitle,
                       3,
                       Ticking({"addTitle"}),
                       {"addTitle", "titleText", "titleAlignment", "titleFont", "titlePosition"},
                       "showRealPreview"},
        FocusChainCase{"TitleOff", kTitle, 3, {}, {"addTitle"}, "showRealPreview"},
        FocusChainCase{"Options",
                       kOptions,
                       3,
                       {},
                       {"checkForUpdates", "rememberParameters", "presets"},
                       "showRealPreview"},
        FocusChainCase{"OptionsWithoutPhotos",
                       kOptions,
                       0,
                       {},
                       {"checkForUpdates", "rememberParameters", "presets"},
                       "addPhotos"},
        FocusChainCase{"Photos",
                       kPhotos,
                       3,
                       {},
                       {"autoOrient", "convertToSrgb", "smoothShrink", "allFormats", "rawFiles",
                        "photosInSketch"},
                       "showRealPreview"},
        FocusChainCase{"PhotosWithoutPhotos",
                       kPhotos,
                       0,
                       {},
                       {"autoOrient", "convertToSrgb", "smoothShrink", "allFormats", "rawFiles",
                        "photosInSketch"},
                       "addPhotos"},
        FocusChainCase{"PagesOnCustomPaper",
                       kPages,
                       3,
                       PagedOn(PaperKind::Custom),
                       {"paged", "landscape", "paper", "paperWidth", "paperHeight", "dpi",
                        "pageMargin", "print"},
                       "showRealPreview"},
        FocusChainCase{"PagesOnA4",
                       kPages,
                       3,
                       PagedOn(PaperKind::A4),
                       {"paged", "landscape", "paper", "dpi", "pageMargin", "print"},
                       "showRealPreview"},
        FocusChainCase{"PagesOff", kPages, 3, {}, {"paged", "print"}, "showRealPreview"}),
    [](const ::testing::TestParamInfo<FocusChainCase>& info) { return info.param.name; });

} // namespace
} // namespace morvel::test
