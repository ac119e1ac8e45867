// A disabled colour panel or font sample looks disabled, and an enabled one looks as it always
// has: a flat fill of its colour, a text in the font's own colour.
#include "gui/widgets/ColourPanel.h"
#include "gui/widgets/FontSample.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace morvel::test {
namespace {

std::string Describe(QRgb colour) {
    return "(" + std::to_string(qRed(colour)) + ", " + std::to_string(qGreen(colour)) + ", " +
           std::to_string(qBlue(colour)) + ")";
}

// grab() renders the widget and its children without their being shown on screen. Converting to
// RGB32 gives every image the same opaque format, so pixels can be compared exactly.
QImage Grab(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Sum of the channel differences, from 0 to 765, with alpha ignored. For example, (200, 40, 40)
// and (240, 240, 240) are 40 + 200 + 200 = 440 apart.
int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// Scans row by row from the top left; an image without pixels gives nullopt.
std::optional<QPoint> FirstPixelWhere(const QImage& image, const auto& test) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Forces full alpha so that the value can equal one made by qRgb, which always sets
            // it.
            if (test(image.pixel(x, y) | 0xFF000000u)) {
                return QPoint(x, y);
            }
        }
    }
    return std::nullopt;
}

std::optional<QPoint> FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        // Images of different size count as different. The position (-1, -1) can't be a real
        // pixel, and returning here keeps the loops from reading outside the smaller image.
        return QPoint(-1, -1);
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return QPoint(x, y);
            }
        }
    }
    return std::nullopt;
}

// The place must lie inside the image, so it is not meant for FirstDifference's (-1, -1).
std::string At(const QImage& image, QPoint place) {
    return "at " + std::to_string(place.x()) + "," + std::to_string(place.y()) + ": " +
           Describe(image.pixel(place));
}

class ColourPanelLookTest : public ::testing::TestWithParam<QRgb> {};

TEST_P(ColourPanelLookTest, ADisabledPanelFadesTowardsTheWindowBackground) {
    const QRgb colour = GetParam();
    QWidget window;
    window.resize(100, 80);
    const QRgb background = window.palette().color(QPalette::Window).rgb();
    auto* panel = new ColourPanel(&window);
    panel->setGeometry(10, 10, 60, 40);
    panel->setColour(colour);

    const QImage enabled = Grab(*panel);
    // Callers dereference the found position only in the streamed message, which is evaluated only
    // when the assertion fails, that is, when a position exists.
    const auto notTheColour = FirstPixelWhere(enabled, [&](QRgb pixel) { return pixel != colour; });
    EXPECT_FALSE(notTheColour) << "an enabled panel is a flat fill of " << Describe(colour) << ", "
                               << At(enabled, *notTheColour);

    panel->setEnabled(false);
    const QImage disabled = Grab(*panel);
    const auto looksEnabled = FirstPixelWhere(disabled, [&](QRgb pixel) {
        // Every pixel must be strictly nearer the background than the full colour is. On a
        // background of (240, 240, 240), black is 720 away, so a pixel of 720 or more fails. A
        // test colour equal to the background would be 0 away and could never pass.
        return Distance(pixel, background) >= Distance(colour, background);
    });
    EXPECT_FALSE(looksEnabled) << "every pixel of a disabled panel is nearer the background "
                               << Describe(background) << " than " << Describe(colour) << ", "
                               << At(disabled, *looksEnabled);

    panel->setEnabled(true);
    const auto changed = FirstDifference(enabled, Grab(*panel));
    EXPECT_FALSE(changed) << "enabled again, it looks as before; first difference at "
                          << changed->x() << "," << changed->y();
}

INSTANTIATE_TEST_SUITE_P(Colours, ColourPanelLookTest,
                         ::testing::Values(qRgb(200, 40, 40), qRgb(0, 0, 0), qRgb(255, 255, 255),
                                           qRgb(0, 0, 128)));

// Disables the sample alone, on an enabled panel, and checks its look in both states.
void ExpectTheSampleFadedWhenDisabled(QRgb textColour, QRgb panelColour) {
    ColourPanel panel;
    panel.resize(220, 80);
    panel.setColour(panelColour);
    auto* sample = new FontSample(&panel);
    FontSpec font;
    font.name = QStringLiteral("Liberation Sans");
    font.size = 28;
    // Smoothed glyph edges blend with the panel, and only fully covered pixels match the text
    // colour exactly. Large bold strokes are wide enough to contain some.
    font.bold = true;
    font.colour = textColour;
    sample->setFontSpec(font);
    sample->move(13, 11);
    const auto isText = [&](QRgb pixel) { return pixel == textColour; };
    const auto isNotPanel = [&](QRgb pixel) { return pixel != panelColour; };

    const QImage enabled = Grab(panel);
    EXPECT_TRUE(FirstPixelWhere(enabled, isText))
        << "an enabled sample writes in " << Describe(textColour);

    sample->setEnabled(false);
    const QImage disabled = Grab(panel);
    const auto fullColour = FirstPixelWhere(disabled, isText);
    EXPECT_FALSE(fullColour) << "a disabled sample writes no pixel in the font's own colour "
                             << Describe(textColour) << ", " << At(disabled, *fullColour);
    // Without this check, a disabled sample that drew nothing at all would pass the one above.
    EXPECT_TRUE(FirstPixelWhere(disabled, isNotPanel)) << "the faded text is still visible";

    sample->setEnabled(true);
    const auto changed = FirstDifference(enabled, Grab(panel));
    EXPECT_FALSE(changed) << "enabled again, it looks as before; first difference at "
                          << changed->x() << "," << changed->y();
}

// The name becomes the end of the test's name, so it must be unique and made of letters, digits or
// underscores, as in "Fonts/FontSampleLookTest.ADisabledSampleDrawsItsTextFaded/RedOnWhite".
struct SampleCase {
    const char* name;
    QRgb text;
    QRgb panel;
};

class FontSampleLookTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(FontSampleLookTest, ADisabledSampleDrawsItsTextFaded) {
    ExpectTheSampleFadedWhenDisabled(GetParam().text, GetParam().panel);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, FontSampleLookTest,
    ::testing::Values(SampleCase{"WhiteOnBlack", qRgb(255, 255, 255), qRgb(0, 0, 0)},
                      SampleCase{"RedOnWhite", qRgb(255, 0, 0), qRgb(255, 255, 255)},
                      SampleCase{"NavyOnSilver", qRgb(0, 0, 128), qRgb(192, 192, 192)}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers a font colour that already equals the palette's disabled colour: merely switching to that
// colour would leave the text unchanged, and the check for full-colour pixels would fail.
TEST(FontSampleLookTest, ATextInThePalettesDisabledTextColourFadesToo) {
    const QRgb disabledText =
        QApplication::palette().color(QPalette::Disabled, QPalette::WindowText).rgb();
    // Picks the panel colour that contrasts with the text: a grey level of 100 gets a white panel
    // and one of 190 a black one, so the two never coincide.
    const QRgb panelColour = qGray(disabledText) < 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    ExpectTheSampleFadedWhenDisabled(disabledText, panelColour);
}

} // namespace
} // namespace morvel::test
