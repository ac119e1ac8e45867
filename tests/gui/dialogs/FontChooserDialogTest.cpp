// The font dialog with colour: it opens with the font it is given highlighted and hands back what
// is chosen, colour and character set included; Escape and Enter act on the whole dialog.
#include "gui/dialogs/FontChooserDialog.h"
#include "gui/dialogs/QtDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QIntValidator>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

namespace morvel::test {
namespace {

struct FontCase {
    const char* name;
    FontSpec font;
};

// Sets the fields by name, so the cases below need not depend on the order in which FontSpec
// declares them.
FontSpec Font(const char* face, int size, QRgb colour, bool bold, bool italic, bool underline,
              bool strikeOut, int charset) {
    FontSpec font;
    font.name = QString::fromUtf8(face);
    font.size = size;
    font.colour = colour;
    font.bold = bold;
    font.italic = italic;
    font.underline = underline;
    font.strikeOut = strikeOut;
    font.charset = charset;
    return font;
}

class FontChooserDialogTest : public ::testing::TestWithParam<FontCase> {};

// Nothing is touched between opening and reading, so a difference means that the dialog lost or
// altered a field while loading the font into its controls.
TEST_P(FontChooserDialogTest, HandsBackTheFontItOpensWith) {
    FontChooserDialog dialog(GetParam().font);
    dialog.show();
    // The embedded font chooser reports itself visible only once its window is shown, so the wait
    // comes before that check.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* fontPart = dialog.findChild<QFontDialog*>();
    ASSERT_NE(fontPart, nullptr);
    EXPECT_TRUE(fontPart->isVisible());
    EXPECT_EQ(dialog.chosenFont(), GetParam().font);
}

// The last colour, (10, 120, 200), is there to show that a colour outside the basic ones comes
// back exactly, not moved to the nearest one on the list.
INSTANTIATE_TEST_SUITE_P(Fonts, FontChooserDialogTest,
                         ::testing::Values(FontCase{"Default", FontSpec{}},
                                           FontCase{"StylesAndABasicColour",
                                                    Font("Liberation Serif", 12, qRgb(255, 0, 0),
                                                         true, false, true, false, 238)},
                                           FontCase{"AColourOutsideTheBasicOnes",
                                                    Font("Liberation Sans", 20, qRgb(10, 120, 200),
                                                         false, true, false, true, 0)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontChooserColourTest, TheChosenColourComesBack) {
    FontChooserDialog dialog(FontSpec{});
    auto* colours = dialog.findChild<QComboBox*>();
    ASSERT_NE(colours, nullptr);
    // The colour is looked up by the value stored with the entry, not by its text, so the test
    // holds whatever the entry is called. findData gives -1 when there is no such entry, hence the
    // check that follows.
    const int navy = colours->findData(qRgb(0, 0, 128));
    ASSERT_GE(navy, 0);
    colours->setCurrentIndex(navy);
    EXPECT_EQ(dialog.chosenFont().colour, qRgb(0, 0, 128));
}

// The parts of the embedded font chooser a person types in: its list of faces (the first of its
// lists) and its size box (the box that takes only integers).
QListView* FaceList(const QWidget& dialog) {
    // Relies on the order in which findChildren returns the lists, and on the dialog having an
    // embedded QFontDialog, which is used without a check.
    const QList<QListView*> lists = dialog.findChild<QFontDialog*>()->findChildren<QListView*>();
    return lists.isEmpty() ? nullptr : lists.front();
}

// The font chooser may hold other line edits, for the face or the style, so the integer validator
// is what tells the size box apart. Gives null if no box has one.
QLineEdit* SizeBox(const QWidget& dialog) {
    for (QLineEdit* box : dialog.findChild<QFontDialog*>()->findChildren<QLineEdit*>()) {
        if (qobject_cast<const QIntValidator*>(box->validator())) {
            return box;
        }
    }
    return nullptr;
}

// Reads the current index, which is the highlighted row. FaceList is used unchecked, so a test
// must first make sure that the list exists.
QString HighlightedFace(const QWidget& dialog) {
    return FaceList(dialog)->currentIndex().data().toString();
}

// The styles are the second list in findChildren order, after the faces; with fewer than two lists
// there is none and the result is null.
QListView* StyleList(const QWidget& dialog) {
    const QList<QListView*> lists = dialog.findChild<QFontDialog*>()->findChildren<QListView*>();
    return lists.size() < 2 ? nullptr : lists[1];
}

// Needs a dialog in which StyleList finds a list, as the result is not checked here.
QString HighlightedStyle(const QWidget& dialog) {
    return StyleList(dialog)->currentIndex().data().toString();
}

// Qt's own texts in Polish, as the program shows them, for as long as it lives.
class PolishQtTexts {
public:
    PolishQtTexts() {
        // The translator is installed only if the file was loaded, so loaded() is true only when
        // both steps worked.
        m_loaded = m_translator.load(QStringLiteral("qtbase_pl"),
                                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                   QCoreApplication::installTranslator(&m_translator);
    }
    // Takes the Polish texts out again, so that tests run later in the same process do not depend
    // on this one having run.
    ~PolishQtTexts() { QCoreApplication::removeTranslator(&m_translator); }
    // The application holds the address of m_translator, so a copy would not be the installed
    // translator, yet its destructor would act as if it were.
    PolishQtTexts(const PolishQtTexts&) = delete;
    PolishQtTexts& operator=(const PolishQtTexts&) = delete;
    bool loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

struct StyleCase {
    const char* name;
    const char* face;
    bool bold;
    bool italic;
    const char* highlighted; // the style the dialog opens on
};

class FontChooserStyleTest : public ::testing::TestWithParam<StyleCase> {};

// OK without a change hands back the font the dialog opened with, with Qt's texts in Polish as
// in the program: no bold for a regular font, no italic for a plain one.
TEST_P(FontChooserStyleTest, OpensOnTheFontsStyleAndHandsItBackUnchanged) {
    // Declared before the dialog so that the texts are in place while its controls are built and
    // stay until it is destroyed.
    const PolishQtTexts polish;
    ASSERT_TRUE(polish.loaded()) << "qt6-translations-l10n needed";
    const FontSpec given = Font(GetParam().face, 11, qRgb(0, 0, 0), GetParam().bold,
                                GetParam().italic, false, false, kEastEuropeCharset);
    FontChooserDialog dialog(given);
    // Finding the second list also proves that the first exists, so both Highlighted helpers can
    // be used below.
    ASSERT_NE(StyleList(dialog), nullptr);
    EXPECT_EQ(HighlightedFace(dialog), QString::fromUtf8(GetParam().face));
    // The style is expected under its English name even with Qt's texts in Polish.
    EXPECT_EQ(HighlightedStyle(dialog), QString::fromUtf8(GetParam().highlighted));
    EXPECT_EQ(dialog.chosenFont(), given);
}

// The DejaVu faces matter because their styles are named differently: the plain one of DejaVu
// Serif is "Book", not "Regular", and the slanted one of DejaVu Sans is "Oblique", not "Italic".
// Matching by the usual names alone would miss them.
INSTANTIATE_TEST_SUITE_P(
    Styles, FontChooserStyleTest,
    ::testing::Values(StyleCase{"SansRegular", "Liberation Sans", false, false, "Regular"},
                      StyleCase{"SansBold", "Liberation Sans", true, false, "Bold"},
                      StyleCase{"SansItalic", "Liberation Sans", false, true, "Italic"},
                      StyleCase{"SerifBoldItalic", "Liberation Serif", true, true, "Bold Italic"},
                      StyleCase{"DejaVuSerifBook", "DejaVu Serif", false, false, "Book"},
                      StyleCase{"DejaVuSerifItalic", "DejaVu Serif", false, true, "Italic"},
                      StyleCase{"DejaVuSerifBold", "DejaVu Serif", true, false, "Bold"},
                      StyleCase{"DejaVuSansOblique", "DejaVu Sans", false, true, "Oblique"}),
    [](const auto& info) { return std::string(info.param.name); });

// "Book" chosen by hand in DejaVu Serif's styles, then the dialog opened again on what came back.
TEST(FontChooserStyleChoiceTest, AStyleChosenOpensAgainAsChosen) {
    const PolishQtTexts polish;
    ASSERT_TRUE(polish.loaded()) << "qt6-translations-l10n needed";
    // Kept outside the block so that the font is all that passes from the first dialog, which is
    // destroyed at the closing brace, to the second.
    FontSpec chosen;
    {
        // Starts bold and italic, so that choosing "Book" has to clear both flags; from a plain
        // font the checks below would pass without any change.
        FontChooserDialog dialog(
            Font("DejaVu Serif", 10, qRgb(0, 0, 0), true, true, false, false, kEastEuropeCharset));
        QListView* styles = StyleList(dialog);
        ASSERT_NE(styles, nullptr);
        // The search stops at the first hit, so the list has one entry if the style was found and
        // none if it was not.
        const QModelIndexList book =
            styles->model()->match(styles->model()->index(0, 0), Qt::DisplayRole,
                                   QStringLiteral("Book"), 1, Qt::MatchExactly);
        ASSERT_EQ(book.size(), 1);
        // Moving the current index is enough to choose the style; no click or key is needed, and
        // the dialog need not be shown.
        styles->setCurrentIndex(book.front());
        chosen = dialog.chosenFont();
    }
    EXPECT_FALSE(chosen.bold);
    EXPECT_FALSE(chosen.italic);
    FontChooserDialog reopened(chosen);
    EXPECT_EQ(HighlightedStyle(reopened), QStringLiteral("Book"));
    EXPECT_EQ(reopened.chosenFont(), chosen);
}

struct FaceCase {
    const char* name;
    const char* given;
    const char* highlighted;
};

class FontChooserFaceTest : public ::testing::TestWithParam<FaceCase> {};

// Two names are at play: the face asked for and the one the system resolves it to. The list can
// highlight only an installed face, while the font handed back must keep the name asked for.
TEST_P(FontChooserFaceTest, HighlightsTheFaceOrTheInstalledFaceStandingInForIt) {
    const QString highlighted = QString::fromUtf8(GetParam().highlighted);
    FontSpec font;
    font.name = QString::fromUtf8(GetParam().given);
    // This machine's fonts: Arial is missing and fontconfig stands Liberation Sans in for it.
    ASSERT_EQ(QFontInfo(QFont(font.name)).family(), highlighted) << "fonts-liberation needed";
    FontChooserDialog dialog(font);
    ASSERT_NE(FaceList(dialog), nullptr);
    EXPECT_EQ(HighlightedFace(dialog), highlighted);
    // For the first case this is "Arial", although "Liberation Sans" is highlighted; otherwise
    // opening the dialog and pressing OK would silently rename the font.
    EXPECT_EQ(dialog.chosenFont().name, font.name) << "the given face comes back unless changed";
}

INSTANTIATE_TEST_SUITE_P(
    Faces, FontChooserFaceTest,
    ::testing::Values(FaceCase{"TheDefaultFaceNotInstalled", "Arial", "Liberation Sans"},
                      FaceCase{"AnInstalledSansFace", "Liberation Sans", "Liberation Sans"},
                      FaceCase{"AnInstalledSerifFace", "Liberation Serif", "Liberation Serif"},
                      FaceCase{"AnotherInstalledFace", "DejaVu Serif", "DejaVu Serif"}),
    [](const auto& info) { return std::string(info.param.name); });

// The other side of keeping the given name: once the user picks a different row, the picked face
// must replace it.
TEST(FontChooserFaceChangeTest, AnotherFacePickedComesBackAsItself) {
    FontChooserDialog dialog(FontSpec{});
    QListView* faces = FaceList(dialog);
    ASSERT_NE(faces, nullptr);
    const QModelIndexList serif =
        faces->model()->match(faces->model()->index(0, 0), Qt::DisplayRole,
                              QStringLiteral("Liberation Serif"), 1, Qt::MatchExactly);
    // Without a match front() would have nothing to return, so a missing font stops the test here.
    ASSERT_EQ(serif.size(), 1);
    faces->setCurrentIndex(serif.front());
    EXPECT_EQ(dialog.chosenFont().name, QStringLiteral("Liberation Serif"));
}

// Where a key is pressed in the embedded font chooser.
enum class KeyPlace { FaceList, SizeBox };

struct KeyCase {
    const char* name;
    KeyPlace place;
    Qt::Key key;
    QDialog::DialogCode result;
};

class FontChooserKeyTest : public ::testing::TestWithParam<KeyCase> {};

// QFontDialog is itself a QDialog with its own handling of Escape and Enter. Left to itself it
// would close inside its parent and leave the outer dialog open and half empty.
TEST_P(FontChooserKeyTest, EscapeAndEnterActOnTheWholeDialog) {
    FontChooserDialog dialog(FontSpec{});
    dialog.show();
    dialog.activateWindow();
    // The dialog must be the active window before a key is sent, as it would be for a person
    // typing in it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* fontPart = dialog.findChild<QFontDialog*>();
    // The cast gives both branches one type; a QListView pointer and a QLineEdit pointer have no
    // common type that the conditional operator would find by itself.
    QWidget* place = GetParam().place == KeyPlace::FaceList
                         ? static_cast<QWidget*>(FaceList(dialog))
                         : SizeBox(dialog);
    ASSERT_NE(place, nullptr);
    // A new QDialog has result 0, which equals Rejected, so the Escape cases could pass without
    // the dialog having set anything. -1 is neither Rejected nor Accepted.
    dialog.setResult(-1);

    QTest::keyClick(place, GetParam().key);
    EXPECT_FALSE(dialog.isVisible()) << "the whole dialog closes";
    EXPECT_EQ(dialog.result(), GetParam().result);
    // isVisible() would be false here simply because the parent is hidden. isVisibleTo() asks
    // whether the part would show if the dialog did, which is false if the font chooser had closed
    // itself.
    EXPECT_TRUE(fontPart->isVisibleTo(&dialog)) << "the font chooser stays in the dialog";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FontChooserKeyTest,
    ::testing::Values(
        KeyCase{"EscapeInTheFaceList", KeyPlace::FaceList, Qt::Key_Escape, QDialog::Rejected},
        KeyCase{"EscapeInTheSizeBox", KeyPlace::SizeBox, Qt::Key_Escape, QDialog::Rejected},
        KeyCase{"ReturnInTheFaceList", KeyPlace::FaceList, Qt::Key_Return, QDialog::Accepted},
        KeyCase{"ReturnInTheSizeBox", KeyPlace::SizeBox, Qt::Key_Return, QDialog::Accepted}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontChooserCancelTest, EscapeReturnsNoFont) {
    bool closedByEscape = false;
    // getFont blocks in its own event loop, so the key press is queued beforehand and runs once
    // that loop is going. The variable captured by reference is still alive then.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !FaceList(*dialog)) {
            ADD_FAILURE() << "no font dialog open";
            return;
        }
        QTest::keyClick(FaceList(*dialog), Qt::Key_Escape);
        // Read straight after the key, before the fallback close below, so that a dialog closed by
        // the fallback does not count as closed by Escape.
        closedByEscape = !dialog->isVisible();
        if (!closedByEscape) {
            dialog->close(); // ends the wait for the dialog; the check below fails
        }
    });
    QtDialogs dialogs;
    // A cancelled dialog gives no value at all, which the caller can tell from a default font
    // being chosen.
    EXPECT_EQ(dialogs.getFont(nullptr, FontSpec{}), std::nullopt);
    EXPECT_TRUE(closedByEscape);
}

} // namespace
} // namespace morvel::test
