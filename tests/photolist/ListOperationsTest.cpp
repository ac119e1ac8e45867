/*
 * Checks the commands that change a photo list: moving, removing and selecting, and the two sorts.
 * The command cases are written as short letter strings, turned into a ListState, changed in place
 * by one command and turned back for comparison. The sort cases give paths before and after under
 * a named locale, and also check that sorting clears the selection and leaves the focus index
 * alone. A last group compares SortByPath with a reference sort over the full entry texts, so that
 * sizes take part as well as paths. Tests that replace the program-wide default locale put it back
 * before they check anything.
 */
#include "photolist/ListOperations.h"
#include "photolist/PhotoEntry.h"
#include "support/PhotoRecords.h"

#include <QCollator>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace morvel {
namespace {

// Names the command in a table row; Apply turns it into the call.
enum class Operation { MoveUp, MoveDown, Remove, SelectAll };

// A list written as one letter per photo, with the selected indexes and the focus mark.
struct Snapshot {
    std::string letters;
    std::vector<int> selected;
    // An index into letters, or -1 when no photo has the focus.
    int focus = -1;
};

// One command on one list. The state before and after is given whole, so a row also fixes what the
// command must leave alone.
struct OperationCase {
    const char* name;
    Snapshot before;
    Operation operation;
    Snapshot after;
    std::optional<bool> changed; // what a move reports; nothing for the other commands
};

// Builds the list a snapshot describes. Each selected index must be below the number of letters,
// because the flags are set without a bounds check.
ListState ToList(const Snapshot& snapshot) {
    ListState list;
    for (const char letter : snapshot.letters) {
        // The letter is the whole path, which lets ToSnapshot join the paths back into the same
        // string.
        list.photos.push_back(test::PhotoRecord(std::string(1, letter), 1, 1));
    }
    list.selected.assign(list.photos.size(), false);
    for (const int index : snapshot.selected) {
        list.selected[index] = true;
    }
    list.focus = snapshot.focus;
    return list;
}

// The reverse of ToList. Indexes come out in rising order, so the expected rows must list them
// that way too.
Snapshot ToSnapshot(const ListState& list) {
    Snapshot snapshot;
    for (const Photo& photo : list.photos) {
        snapshot.letters += photo.path;
    }
    // Runs over the flags, not the photos, so a flag set past the last photo would show up as an
    // extra index.
    for (std::size_t i = 0; i < list.selected.size(); ++i) {
        if (list.selected[i]) {
            snapshot.selected.push_back(static_cast<int>(i));
        }
    }
    snapshot.focus = list.focus;
    return snapshot;
}

// Needed by EXPECT_EQ, which compares whole snapshots.
bool operator==(const Snapshot& a, const Snapshot& b) {
    return a.letters == b.letters && a.selected == b.selected && a.focus == b.focus;
}

// GoogleTest prints a failed comparison with this, for example "ABCDE selected { 1 2 } focus 2".
std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
    out << s.letters << " selected {";
    for (const int index : s.selected) {
        out << ' ' << index;
    }
    return out << " } focus " << s.focus;
}

// Passes on what a move reports and gives nothing for the other two commands, so the test can
// compare one optional value for every row.
std::optional<bool> Apply(Operation operation, ListState& list) {
    switch (operation) {
    case Operation::MoveUp:
        return MoveSelectedUp(list);
    case Operation::MoveDown:
        return MoveSelectedDown(list);
    case Operation::Remove:
        RemoveSelected(list);
        break;
    case Operation::SelectAll:
        SelectAll(list);
        break;
    }
    return std::nullopt;
}

// A move shifts each selected photo by one place, or does nothing at all if one is already at the
// edge: in "ABC" with 0 and 2 selected, C stays although B is free to pass. The focus follows its
// photo: when C passes B upwards, a focus on B goes from 1 to 2. After a removal it goes to the
// next survivor: in "ABCDE" without B and D, a focus on D lands on E, now at 2. With no survivor
// behind, it takes the last photo, and an emptied list has -1.
const std::vector<OperationCase> kCases = {
    // Moving up.
    {"BlockMovesUp", {"ABCDE", {1, 2}, 2}, Operation::MoveUp, {"BCADE", {0, 1}, 1}, true},
    {"SeparatePhotosMoveUp", {"ABCDE", {1, 3}, 3}, Operation::MoveUp, {"BADCE", {0, 2}, 2}, true},
    {"FirstSelectedBlocksMoveUp", {"ABC", {0, 2}, 2}, Operation::MoveUp, {"ABC", {0, 2}, 2}, false},
    {"NothingSelectedMovesNothingUp", {"ABC", {}, 1}, Operation::MoveUp, {"ABC", {}, 1}, false},
    {"SinglePhotoDoesNotMoveUp", {"A", {0}, 0}, Operation::MoveUp, {"A", {0}, 0}, false},
    {"LastPhotoMovesUp", {"ABC", {2}, 2}, Operation::MoveUp, {"ACB", {1}, 1}, true},
    {"FocusFollowsPhotoPassedOverUp",
     {"ABCDE", {2}, 1},
     Operation::MoveUp,
     {"ACBDE", {1}, 2},
     true},
    {"FocusElsewhereStaysUp", {"ABCDE", {1}, 4}, Operation::MoveUp, {"BACDE", {0}, 4}, true},
    {"WholeRunBelowFirstMovesUp",
     {"ABCDE", {1, 2, 3, 4}, -1},
     Operation::MoveUp,
     {"BCDEA", {0, 1, 2, 3}, -1},
     true},
    // Moving down.
    {"BlockMovesDown", {"ABCDE", {1, 2}, 1}, Operation::MoveDown, {"ADBCE", {2, 3}, 2}, true},
    {"SeparatePhotosMoveDown",
     {"ABCDE", {1, 3}, 1},
     Operation::MoveDown,
     {"ACBED", {2, 4}, 2},
     true},
    {"LastSelectedBlocksMoveDown",
     {"ABC", {0, 2}, 0},
     Operation::MoveDown,
     {"ABC", {0, 2}, 0},
     false},
    {"NothingSelectedMovesNothingDown", {"ABC", {}, 0}, Operation::MoveDown, {"ABC", {}, 0}, false},
    {"EmptyListDoesNotMove", {"", {}, -1}, Operation::MoveDown, {"", {}, -1}, false},
    {"FirstPhotoMovesDown", {"ABC", {0}, 0}, Operation::MoveDown, {"BAC", {1}, 1}, true},
    {"FocusFollowsPhotoPassedOverDown",
     {"ABCDE", {2}, 3},
     Operation::MoveDown,
     {"ABDCE", {3}, 2},
     true},
    // Removing.
    {"RemovesSelected", {"ABCDE", {1, 3}, 0}, Operation::Remove, {"ACE", {}, 0}, std::nullopt},
    {"RemovesNothingWithoutSelection",
     {"ABC", {}, 1},
     Operation::Remove,
     {"ABC", {}, 1},
     std::nullopt},
    {"FocusStaysOnSurvivingPhoto",
     {"ABCDE", {0, 1}, 4},
     Operation::Remove,
     {"CDE", {}, 2},
     std::nullopt},
    {"FocusGoesToFollowingPhoto",
     {"ABCDE", {1, 3}, 3},
     Operation::Remove,
     {"ACE", {}, 2},
     std::nullopt},
    {"FocusGoesToLastWhenNoneFollows",
     {"ABCDE", {3, 4}, 4},
     Operation::Remove,
     {"ABC", {}, 2},
     std::nullopt},
    {"RemovingEverythingLeavesNoFocus",
     {"ABC", {0, 1, 2}, 1},
     Operation::Remove,
     {"", {}, -1},
     std::nullopt},
    {"NoFocusStaysNone", {"ABC", {1}, -1}, Operation::Remove, {"AC", {}, -1}, std::nullopt},
    // Selecting all.
    {"SelectsEveryPhoto",
     {"ABCD", {2}, 1},
     Operation::SelectAll,
     {"ABCD", {0, 1, 2, 3}, 1},
     std::nullopt},
    {"SelectAllOnEmptyList", {"", {}, -1}, Operation::SelectAll, {"", {}, -1}, std::nullopt},
};

class ListOperationTest : public ::testing::TestWithParam<OperationCase> {};

TEST_P(ListOperationTest, GivesTheExpectedList) {
    const OperationCase& c = GetParam();
    ListState list = ToList(c.before);
    const std::optional<bool> changed = Apply(c.operation, list);
    EXPECT_EQ(ToSnapshot(list), c.after);
    EXPECT_EQ(changed, c.changed);
    // ToSnapshot sees only the flags that are set, so missing or surplus unset flags would pass
    // the comparison above.
    EXPECT_EQ(list.selected.size(), list.photos.size());
}

// The row's name ends the test's name, so it must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ListOperationTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListOperationsTest, SelectAllThenRemoveEmptiesTheList) {
    // Starts with one photo selected and the focus on another, so both have to be reset by the
    // commands.
    ListState list = ToList({"ABCDE", {2}, 3});
    SelectAll(list);
    RemoveSelected(list);
    EXPECT_TRUE(list.photos.empty());
    EXPECT_TRUE(list.selected.empty());
    EXPECT_EQ(list.focus, -1);
}

TEST(ListOperationsTest, ShortSelectionIsTakenAsUnselected) {
    ListState list = ToList({"ABC", {}, -1});
    // Two flags for three photos: the last one counts as unselected. B passes C and gives "ACB",
    // and its flag must arrive at index 2, which the short vector did not have.
    list.selected = {false, true};
    EXPECT_TRUE(MoveSelectedDown(list));
    EXPECT_EQ(ToSnapshot(list), (Snapshot{"ACB", {2}, -1}));
}

// Records that all have the same size, so the path alone can decide their order.
std::vector<Photo> Photos(const std::vector<std::string>& paths) {
    std::vector<Photo> photos;
    for (const std::string& path : paths) {
        photos.push_back(test::PhotoRecord(path, 640, 480));
    }
    return photos;
}

// Used by both sort suites; the locale is a name as QLocale takes it, because the order of letters
// depends on it.
struct SortCase {
    const char* name;
    const char* locale;
    std::vector<std::string> paths;
    std::vector<std::string> sorted;
};

// The path is compared from its start, so "/a/z.jpg" comes before "/b/a.jpg" whatever the file
// names. Without regard to case "/A" and "/a" tie, and "y.jpg" against "z.jpg" decides. Paths that
// differ in case alone keep the order they came in, so the sort must be stable. In Polish "Ł"
// follows "l" and "ź" follows "z". Digits count one by one here: "10" comes before "2" because "1"
// does.
const std::vector<SortCase> kSortCases = {
    {"FoldersBeforeFileNames", "en_US", {"/b/a.jpg", "/a/z.jpg"}, {"/a/z.jpg", "/b/a.jpg"}},
    {"LetterCasePlaysNoPart",
     "en_US",
     {"/B/a.jpg", "/c/x.jpg", "/a/z.jpg", "/A/y.jpg"},
     {"/A/y.jpg", "/a/z.jpg", "/B/a.jpg", "/c/x.jpg"}},
    {"CaseOnlyDifferencesKeepTheirOrder",
     "en_US",
     {"/x/a.JPG", "/x/A.jpg", "/x/a.jpg"},
     {"/x/a.JPG", "/x/A.jpg", "/x/a.jpg"}},
    {"PolishLettersCollateInPlace",
     "pl_PL",
     {"/zdjęcia/morze.jpg", "/zdjęcia/Łąka.jpg", "/zdjęcia/lato.jpg", "/zdjęcia/źródło.jpg",
      "/zdjęcia/zima.jpg"},
     {"/zdjęcia/lato.jpg", "/zdjęcia/Łąka.jpg", "/zdjęcia/morze.jpg", "/zdjęcia/zima.jpg",
      "/zdjęcia/źródło.jpg"}},
    {"DigitsAreCharacters", "en_US", {"/IMG_2.jpg", "/IMG_10.jpg"}, {"/IMG_10.jpg", "/IMG_2.jpg"}},
};

class SortByPathTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortByPathTest, OrdersByPathWithoutRegardToCase) {
    const SortCase& c = GetParam();
    ListState list;
    list.photos = Photos(c.paths);
    // Every photo starts selected, so a flag the sort failed to clear would be seen.
    list.selected.assign(list.photos.size(), true);
    list.focus = 1;
    SortByPath(list, QLocale(QString::fromLatin1(c.locale)));
    EXPECT_EQ(list.photos, Photos(c.sorted));
    EXPECT_EQ(list.selected, std::vector<bool>(list.photos.size(), false));
    // The focus stays on the row, not on the photo that was there before the sort.
    EXPECT_EQ(list.focus, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SortByPathTest, ::testing::ValuesIn(kSortCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs of digits count by value, so 2 comes before 10, in folder names as well. "shoot 2", "Shoot
// 2" and "shoot 02" tie, and the file names b, m and z decide between them. The "C" rows ask for
// the same numeric order without regard to case: 1, 1A, 1b, 2, 10.
const std::vector<SortCase> kNaturalCases = {
    {"NumbersComparedAsNumbers",
     "en_US",
     {"/IMG_10.jpg", "/IMG_2.jpg", "/IMG_1.jpg", "/IMG_100.jpg"},
     {"/IMG_1.jpg", "/IMG_2.jpg", "/IMG_10.jpg", "/IMG_100.jpg"}},
    {"NumberedFoldersFirst",
     "en_US",
     {"/shoot 10/a.jpg", "/shoot 2/z.jpg", "/Shoot 2/b.jpg", "/shoot 02/m.jpg"},
     {"/Shoot 2/b.jpg", "/shoot 02/m.jpg", "/shoot 2/z.jpg", "/shoot 10/a.jpg"}},
    {"WithoutACollationOfItsOwn",
     "C",
     {"/IMG_10.jpg", "/img_2.jpg", "/IMG_1b.jpg", "/IMG_1.jpg", "/IMG_1A.jpg"},
     {"/IMG_1.jpg", "/IMG_1A.jpg", "/IMG_1b.jpg", "/img_2.jpg", "/IMG_10.jpg"}},
    {"PolishLettersBetweenTheNumbers",
     "pl_PL",
     {"/Łąka 10.jpg", "/łąka 9.jpg", "/Lato 12.jpg", "/lato 2.jpg", "/mokro 1.jpg"},
     {"/lato 2.jpg", "/Lato 12.jpg", "/łąka 9.jpg", "/Łąka 10.jpg", "/mokro 1.jpg"}},
};

class NaturalOrderTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(NaturalOrderTest, OrdersNumbersByValue) {
    const SortCase& c = GetParam();
    // A default-built QLocale takes the current default, which is what has to be put back.
    const QLocale saved;
    // SortNaturally is given no locale here, so the row's locale reaches it through the default.
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    ListState list;
    list.photos = Photos(c.paths);
    list.selected.assign(list.photos.size(), true);
    list.focus = 1;
    SortNaturally(list);
    // Put back before the checks, so that neither a failure nor a later test meets the changed
    // default.
    QLocale::setDefault(saved);
    EXPECT_EQ(list.photos, Photos(c.sorted));
    EXPECT_EQ(list.selected, std::vector<bool>(list.photos.size(), false));
    EXPECT_EQ(list.focus, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, NaturalOrderTest, ::testing::ValuesIn(kNaturalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListOperationsTest, SortingUsesTheUsersLocaleByDefault) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ListState list;
    // Comparing bytes would give A, C, a, b. The expected order is A, a, b, C, with "A" before "a"
    // only because it came first.
    list.photos = Photos({"/b.jpg", "/A.jpg", "/a.jpg", "/C.jpg"});
    SortByPath(list);
    QLocale::setDefault(saved);
    EXPECT_EQ(list.photos, Photos({"/A.jpg", "/a.jpg", "/b.jpg", "/C.jpg"}));
}

// The list was sorted by its entries' text before photos were records: the same photos as entry
// texts, sorted as that sort did, give the order records must keep.
std::vector<std::string> OrderOfEntryTexts(const std::vector<Photo>& photos,
                                           const QLocale& locale) {
    std::vector<std::string> entries;
    for (const Photo& photo : photos) {
        entries.push_back(MakePhotoEntry(photo.path, photo.width, photo.height));
    }
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so entries that differ only in case keep the order of the input, and the list's own
    // sort has to do the same.
    std::stable_sort(
        entries.begin(), entries.end(), [&](const std::string& a, const std::string& b) {
            return collator.compare(QString::fromStdString(a), QString::fromStdString(b)) < 0;
        });
    return entries;
}

// Turns records that are already sorted into texts, in the order given. The size is part of each
// text, so two photos of one path that changed places are still noticed.
std::vector<std::string> EntryTexts(const std::vector<Photo>& photos) {
    std::vector<std::string> entries;
    for (const Photo& photo : photos) {
        entries.push_back(MakePhotoEntry(photo.path, photo.width, photo.height));
    }
    return entries;
}

// Only the input is given; the expected order is worked out by OrderOfEntryTexts for each locale.
struct RecordSortCase {
    const char* name;
    std::vector<Photo> photos;
};

// Paths where the text after the path decides: a path that is the start of another, spaces and
// punctuation against the tags' "<" and "/", Polish letters, one path at several sizes.
const std::vector<RecordSortCase> kRecordSortCases = {
    {"PathThatStartsAnother",
     {test::PhotoRecord("/x/a.jpg.jpg", 640, 480), test::PhotoRecord("/x/a.jpg", 640, 480),
      test::PhotoRecord("/x/a.jpg_", 640, 480), test::PhotoRecord("/x/a", 640, 480),
      test::PhotoRecord("/x/a.jpg", 64, 48)}},
    {"SpacesAndPunctuation",
     {test::PhotoRecord("/x/a b.jpg", 1, 1), test::PhotoRecord("/x/ab.jpg", 1, 1),
      test::PhotoRecord("/x/a-b.jpg", 1, 1), test::PhotoRecord("/x/a_b.jpg", 1, 1),
      test::PhotoRecord("/x/a<b.jpg", 1, 1), test::PhotoRecord("/x/a/b.jpg", 1, 1),
      test::PhotoRecord("/x/a.b.jpg", 1, 1), test::PhotoRecord("/x/A B.jpg", 1, 1)}},
    {"PolishLetters",
     {test::PhotoRecord("/zdjęcia/Łąka.jpg", 10, 10), test::PhotoRecord("/zdjęcia/łąka.jpg", 9, 9),
      test::PhotoRecord("/zdjęcia/laka.jpg", 10, 10),
      test::PhotoRecord("/zdjęcia/źródło.jpg", 1, 1), test::PhotoRecord("/zdjęcia/żaba.jpg", 1, 1),
      test::PhotoRecord("/zdjęcia/zima.jpg", 1, 1), test::PhotoRecord("/zdjęcia/Ćma.jpg", 1, 1),
      test::PhotoRecord("/zdjęcia/cma.jpg", 1, 1)}},
    {"OnePathAtSeveralSizes",
     {test::PhotoRecord("/x/p.jpg", 640, 480), test::PhotoRecord("/x/p.jpg", 64, 48),
      test::PhotoRecord("/x/p.jpg", 1000, 2), test::PhotoRecord("/x/P.JPG", 640, 4800),
      test::PhotoRecord("/x/p.jpg", 640, 48), test::PhotoRecord("/x/p.jpg", 9, 9)}},
};

class RecordSortTest : public ::testing::TestWithParam<RecordSortCase> {};

TEST_P(RecordSortTest, KeepsTheOrderOfTheWholeEntryText) {
    // The same photos go through several locales because spaces, punctuation and Polish letters
    // may rank differently in each.
    for (const char* locale : {"en_US", "pl_PL", "de_DE", "C"}) {
        ListState list;
        // A fresh copy each round, as the sort works in place and the result of one locale must
        // not become the input of the next.
        list.photos = GetParam().photos;
        SortByPath(list, QLocale(QString::fromLatin1(locale)));
        // The reference starts from the same unsorted photos, since ties are settled by the order
        // of the input.
        EXPECT_EQ(EntryTexts(list.photos),
                  OrderOfEntryTexts(GetParam().photos, QLocale(QString::fromLatin1(locale))))
            << locale;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordSortTest, ::testing::ValuesIn(kRecordSortCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The order is not the paths' own: the sizes after the path take part.
TEST(ListOperationsTest, SizesDecideBetweenPhotosOfOnePath) {
    ListState list;
    // The expected winner is put second. A stable sort by path alone would see a tie and leave the
    // 640 wide photo in front.
    list.photos = {test::PhotoRecord("/x/p.jpg", 640, 480), test::PhotoRecord("/x/p.jpg", 1000, 2)};
    SortByPath(list, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(list.photos.front().width, 1000); // "<w>1000" before "<w>640"
}

} // namespace
} // namespace morvel
