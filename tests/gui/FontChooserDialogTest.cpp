// The font dialog with colour: it opens with the font it is given and hands back what is chosen,
// colour and character set included.
#include "gui/dialogs/FontChooserDialog.h"

#include <QComboBox>
#include <QFontDialog>
#include <QTest>
#include <gtest/gtest.h>

namespace morvel::test {
namespace {

struct FontCase {
    const char* name;
    FontSpec font;
};

// The four flags go in the order bold, italic, underline, strikeOut, so "true, false, true, false"
// is bold and underlined. Fields not set here keep FontSpec's defaults.
FontSpec Font(const char* face, int size, QRgb colour, bool bold, bool italic, bool underline,
              bool strikeOut, int charset) {
    FontSpec font;
    font.name = QString::fromUtf8(face);
    font.size = size;
    font.color = colour;
    font.bold = bold;
    font.italic = italic;
    font.underline = underline;
    font.strikeOut = strikeOut;
    font.charset = charset;
    return font;
}

class FontChooserDialogTest : public ::testing::TestWithParam<FontCase> {};

// Nothing is touched between opening and reading back, so the whole FontSpec must survive the
// trip. A QFont carries no colour, so the dialog has to keep that beside the embedded QFontDialog.
TEST_P(FontChooserDialogTest, HandsBackTheFontItOpensWith) {
    FontChooserDialog dialog(GetParam().font);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* fontPart = dialog.findChild<QFontDialog*>();
    ASSERT_NE(fontPart, nullptr);
    EXPECT_TRUE(fontPart->isVisible());
    EXPECT_EQ(dialog.chosenFont(), GetParam().font);
}

// The last case has a colour outside the basic ones, which must come back unchanged and not as the
// nearest basic colour.
INSTANTIATE_TEST_SUITE_P(Fonts, FontChooserDialogTest,
                         ::testing::Values(FontCase{"Default", FontSpec{}},
                                           FontCase{"StylesAndABasicColour",
                                                    Font("Liberation Serif", 12, qRgb(255, 0, 0),
                                                         true, false, true, false, 238)},
                                           FontCase{"AColourOutsideTheBasicOnes",
                                                    Font("Liberation Sans", 20, qRgb(10, 120, 200),
                                                         false, true, false, true, 0)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Works without showing the dialog. The entry is found by its data, not its text, so the items
// must store QRgb values; findData gives -1 when there is none, and the check stops before that
// index is set.
TEST(FontChooserColourTest, TheChosenColourComesBack) {
    FontChooserDialog dialog(FontSpec{});
    auto* colours = dialog.findChild<QComboBox*>();
    ASSERT_NE(colours, nullptr);
    const int navy = colours->findData(qRgb(0, 0, 128));
    ASSERT_GE(navy, 0);
    colours->setCurrentIndex(navy);
    EXPECT_EQ(dialog.chosenFont().color, qRgb(0, 0, 128));
}

} // namespace
} // namespace morvel::test
