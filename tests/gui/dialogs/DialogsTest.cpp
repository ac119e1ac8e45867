// The dialogs' shared rules: default extension, remembered names, filters in Qt's form.
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace morvel::test {
namespace {

struct ExtensionCase {
    const char* typed;
    // The path expected back, compared whole, so a change of case or folder would fail as well as
    // a wrong extension.
    const char* saved;
};

class DefaultExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

// The default extension is given without its dot, as "jpg"; the expected names show that the dot
// is put in with it.
TEST_P(DefaultExtensionTest, IsAddedOnlyToANameWithoutExtension) {
    EXPECT_EQ(WithDefaultExtension(QString::fromUtf8(GetParam().typed), QStringLiteral("jpg"))
                  .toStdString(),
              GetParam().saved);
}

// Any extension after the last slash counts, known or not: "index.v2" stays as it is and
// "index.JPG" keeps its capitals. A dot in a folder's name does not count, so "/a.b/index" becomes
// "/a.b/index.jpg".
INSTANTIATE_TEST_SUITE_P(Names, DefaultExtensionTest,
                         ::testing::Values(ExtensionCase{"/a/index", "/a/index.jpg"},
                                           ExtensionCase{"/a/index.jpg", "/a/index.jpg"},
                                           ExtensionCase{"/a/index.jpeg", "/a/index.jpeg"},
                                           ExtensionCase{"/a/index.JPG", "/a/index.JPG"},
                                           ExtensionCase{"/a/index.v2", "/a/index.v2"},
                                           ExtensionCase{"/a.b/index", "/a.b/index.jpg"},
                                           ExtensionCase{"x", "x.jpg"}));

TEST(SaveDialogTest, RemembersTheSavedNameAndAddsTheExtension) {
    ScriptedDialogs dialogs;
    // Answers are used up in order, one for each dialog run; the empty string stands for a
    // cancelled dialog.
    dialogs.saveAnswers = {QStringLiteral("/out/sheet"), QString()};
    FileDialogSetup setup;
    setup.defaultExtension = QStringLiteral("jpg");
    EXPECT_EQ(RunSaveDialog(dialogs, nullptr, setup), QStringLiteral("/out/sheet.jpg"));
    // The setup is both input and output: the name is written back with the extension already
    // added, not as it was typed.
    EXPECT_EQ(setup.fileName, QStringLiteral("/out/sheet.jpg"));
    EXPECT_EQ(RunSaveDialog(dialogs, nullptr, setup), QString()) << "cancelled";
    // Cancelling must leave the remembered name alone, or the next dialog would open without it.
    EXPECT_EQ(setup.fileName, QStringLiteral("/out/sheet.jpg"));
    // The last recorded request shows what the second dialog was offered: the name saved by the
    // first.
    EXPECT_EQ(dialogs.saveRequests.back().fileName, QStringLiteral("/out/sheet.jpg"));
}

TEST(OpenDialogTest, RemembersTheFirstChosenFile) {
    ScriptedDialogs dialogs;
    // The names are deliberately out of alphabetical order, so remembering "/p/b.jpg" means the
    // first in the answer and not the first when sorted. The empty list is a cancelled dialog.
    dialogs.openAnswers = {{QStringLiteral("/p/b.jpg"), QStringLiteral("/p/a.jpg")}, {}};
    FileDialogSetup setup;
    EXPECT_EQ(RunOpenDialog(dialogs, nullptr, setup).size(), 2);
    EXPECT_EQ(setup.fileName, QStringLiteral("/p/b.jpg"));
    EXPECT_TRUE(RunOpenDialog(dialogs, nullptr, setup).isEmpty());
    EXPECT_EQ(setup.fileName, QStringLiteral("/p/b.jpg"));
}

struct FilterCase {
    const char* filter;
    const char* qtFilters;
};

class NameFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(NameFilterTest, ConvertsEveryPair) {
    EXPECT_EQ(QtNameFilters(QString::fromUtf8(GetParam().filter)).toStdString(),
              GetParam().qtFilters);
}

// The input alternates description and patterns, split by "|". In the result the pairs are joined
// by ";;", the patterns stand in brackets separated by spaces instead of semicolons, and "*.*"
// turns into "*". A description without brackets gets them: "Pictures|*.png" gives "Pictures
// (*.png)".
INSTANTIATE_TEST_SUITE_P(
    Filters, NameFilterTest,
    ::testing::Values(
        FilterCase{"All (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|JPEG Image File (*.jpg)|*.jpg|"
                   "JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp",
                   "All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;"
                   "JPEG Image File (*.jpeg);;Bitmaps (*.bmp)"},
        FilterCase{"Plik tekstowy (*.txt)|*.txt|Wszystkie pliki (*.*)|*.*",
                   "Plik tekstowy (*.txt);;Wszystkie pliki (*)"},
        FilterCase{"Pictures|*.png", "Pictures (*.png)"}));

} // namespace
} // namespace morvel::test
