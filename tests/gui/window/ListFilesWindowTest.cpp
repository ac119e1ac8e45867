// List files through the window: saving the list's paths, loading them back through intake, and
// what a failure or an empty list does.
#include "PhotoListFixture.h"

#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"
#include "support/TestPhotos.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <sys/stat.h>

namespace morvel::test {
namespace {

using Names = std::vector<std::string>;

// Writes three real photos for each test and drives the window through its buttons, with the
// answers of the file dialogs prepared in advance.
class ListFilesTest : public PhotoListFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the photos are written with the base fixture's
        // helper.
        PhotoListFixture::SetUp();
        for (const char* name : {"a.jpg", "b.bmp", "c.jpg"}) {
            photos.push_back(writePhoto(QString::fromUtf8(name)));
        }
    }

    void save(const std::string& path) {
        // The answer must be queued before the click, since the dialog is asked for while the
        // click is being handled.
        dialogs->saveAnswers.push_back(OnScreen(path));
        clickOn(control<QPushButton>("savePhotoList"));
    }

    // Chooses the list file in the dialog of "Wczytaj listę plików" and waits for its intake.
    void load(const std::string& path) {
        // An answer is a list of chosen files, here with one entry; an empty list stands for a
        // cancelled dialog.
        dialogs->openAnswers.push_back({OnScreen(path)});
        clickOn(control<QPushButton>("loadPhotoList"));
        waitForWork();
    }

public:
    // Full paths in the order a.jpg, b.bmp, c.jpg. The tests and the load cases refer to them by
    // index.
    std::vector<std::string> photos;
};

TEST_F(ListFilesTest, ASavedListLoadsBackWithItsDuplicates) {
    addFiles({photos[2], photos[0], photos[2], photos[1]});
    // A copy, so the later changes to the window's list do not alter what the loaded list is
    // compared with.
    const auto saved = window->photoList();
    const std::string listFile = bytesOf(QStringLiteral("list"));
    save(listFile);

    // One path per line in list order, duplicates included, and each line, the last one too, ends
    // with a carriage return and a line feed.
    EXPECT_EQ(ReadBytes(listFile),
              photos[2] + "\r\n" + photos[0] + "\r\n" + photos[2] + "\r\n" + photos[1] + "\r\n");
    ASSERT_EQ(dialogs->saveRequests.size(), 1u);
    EXPECT_EQ(dialogs->saveRequests[0].startFolder,
              QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    // Without a default extension the chosen name "list" is used as it stands, which the reading
    // of that same path above relies on.
    EXPECT_EQ(dialogs->saveRequests[0].defaultExtension, QString());
    EXPECT_EQ(dialogs->saveRequests[0].filter,
              QStringLiteral("Plik tekstowy (*.txt)|*.txt|Wszystkie pliki (*.*)|*.*"));

    // Makes the window differ from the saved state with a fifth photo and two columns, so the load
    // has something to undo.
    addFiles({photos[0]});
    control<Spinner>("columns")->setValue(2);
    load(listFile);
    EXPECT_EQ(window->photoList(), saved);
    // Loading lays the sheet out anew for its four photos, in one column and four rows, and drops
    // the 2 set above.
    EXPECT_EQ(control<Spinner>("columns")->value(), 1);
    EXPECT_EQ(control<Spinner>("rows")->value(), 4);
}

TEST_F(ListFilesTest, SavingReplacesAnExistingFileWithoutAQuestion) {
    addFiles({photos[1]});
    // The old content is a run of 500 characters, so any part of it left behind after the new line
    // would break the comparison.
    const std::string listFile = writeFile(QStringLiteral("old.txt"), std::string(500, 'x'));
    save(listFile);
    EXPECT_EQ(ReadBytes(listFile), photos[1] + "\r\n");
}

// The text is made by a function because the photo paths are known just at run time; lambdas
// without captures convert to this plain pointer.
struct LoadCase {
    const char* what;
    std::string (*text)(const Names& photos);
    std::vector<int> expected; // indices into the photos
};

// Spaces count as part of a path, so " a.jpg" and "b.bmp " name no existing file and just index 2
// is left. A NUL byte stops the reading but keeps the line before it, which gives 0 and 1. Missing
// files are skipped, while duplicates stay.
const LoadCase kLoadCases[] = {
    {"line feeds only", [](const Names& p) { return p[0] + "\n" + p[1] + "\n"; }, {0, 1}},
    {"carriage returns only", [](const Names& p) { return p[0] + "\r" + p[1] + "\r"; }, {0, 1}},
    {"a last line without an end", [](const Names& p) { return p[0] + "\r\n" + p[2]; }, {0, 2}},
    {"blank lines",
     [](const Names& p) { return "\r\n\n" + p[1] + "\r\n\r\n" + p[0] + "\n\n"; },
     {1, 0}},
    {"spaces around a path",
     [](const Names& p) { return " " + p[0] + "\n" + p[1] + " \n" + p[2] + "\n"; },
     {2}},
    {"a NUL byte ends the text",
     [](const Names& p) { return p[0] + "\n" + p[1] + std::string(1, '\0') + "x\n" + p[2]; },
     {0, 1}},
    {"duplicates and missing files",
     [](const Names& p) { return p[1] + "\n/no/such/photo.jpg\n" + p[1] + "\n"; },
     {1, 1}},
};

TEST_F(ListFilesTest, ListFilesFromOtherProgramsLoad) {
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.what);
        // Each round starts with a photo already in the list, so a load that appended instead of
        // replacing would show up in the paths.
        addFiles({photos[2]});
        load(writeFile(QStringLiteral("list.txt"), c.text(photos)));
        Names expected;
        for (const int index : c.expected) {
            expected.push_back(photos[static_cast<std::size_t>(index)]);
        }
        EXPECT_EQ(paths(), expected);
        // After a load that replaced the list, an ordinary intake must append again; this also
        // adds a photo for the next load to replace.
        expectAnIntakeAddsOnly(photos[0]);
    }
}

TEST_F(ListFilesTest, AListWithoutPhotosEmptiesTheListAndComposesNothing) {
    addFiles({photos[0], photos[1]});
    const QString label = control<QLabel>("sheetSize")->text();
    const QImage picture = control<PreviewArea>("preview")->picture();

    // Blank lines and a name that is not a photo give an intake without any result. The old photos
    // are gone all the same, while the size label and the preview keep their last state.
    load(writeFile(QStringLiteral("nothing.txt"), "\r\n\r\nnotes.txt\r\n"));
    EXPECT_TRUE(window->photoList().empty());
    EXPECT_EQ(control<QLabel>("sheetSize")->text(), label);
    EXPECT_EQ(control<PreviewArea>("preview")->picture(), picture);
    EXPECT_FALSE(control<Spinner>("cellWidth")->isEnabled());
}

TEST_F(ListFilesTest, CancellingTheLoadKeepsTheList) {
    addFiles({photos[0]});
    const auto before = window->photoList();
    // An empty choice means the user cancelled, so the list is left alone and there is no intake
    // to wait for.
    dialogs->openAnswers.push_back({});
    clickOn(control<QPushButton>("loadPhotoList"));
    EXPECT_EQ(window->photoList(), before);
}

// Choosing a file that cannot be opened costs the old list, unlike cancelling the dialog: two
// photos are in the list before and none afterwards. The message ends with the system's reason.
TEST_F(ListFilesTest, AMissingListFileIsReportedAndLeavesTheListEmpty) {
    addFiles({photos[0], photos[1]});
    const std::string missing = bytesOf(QStringLiteral("missing.txt"));
    load(missing);

    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text.toStdString(),
              "Cannot open file \"" + missing + "\". No such file or directory.");
    EXPECT_EQ(dialogs->messages[0].icon, MessageIcon::Error);
    dialogs->messages.clear();
    EXPECT_TRUE(window->photoList().empty());
    EXPECT_FALSE(control<Spinner>("cellWidth")->isEnabled())
        << "the controls follow the emptied list";
    // The failed load must not block the next intake or change how it adds photos.
    expectAnIntakeAddsOnly(photos[2]);
}

TEST_F(ListFilesTest, SavingAnEmptyListOnlyTellsTheUser) {
    clickOn(control<QPushButton>("savePhotoList"));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(dialogs->messages[0].title, QStringLiteral("Informacja"));
    EXPECT_EQ(dialogs->messages[0].text, QStringLiteral("Brak zdjęć na liście."));
    dialogs->messages.clear();
    // The check for an empty list comes before the dialog, so the user is not asked for a file
    // name in vain.
    EXPECT_TRUE(dialogs->saveRequests.empty());
}

TEST_F(ListFilesTest, AFileThatCannotBeCreatedIsReportedAndTheListStays) {
    addFiles({photos[0]});
    const auto before = window->photoList();
    // The folders in this path do not exist, and saving reports that instead of creating them.
    const std::string target = bytesOf(QStringLiteral("no/such/folder/list.txt"));
    save(target);

    ASSERT_EQ(dialogs->messages.size(), 1u);
    // The text compared is 19 characters long, its closing space included; the rest of the message
    // is checked just for the path.
    EXPECT_EQ(dialogs->messages[0].text.left(19), QStringLiteral("Cannot create file "));
    EXPECT_TRUE(dialogs->messages[0].text.contains(OnScreen(target)));
    dialogs->messages.clear();
    EXPECT_EQ(window->photoList(), before);
    expectAnIntakeAddsOnly(photos[1]);
}

// A list file the user may not write (0444) is kept as it was; the report says why, once. The
// file's own bits decide, also for the superuser, whom they do not stop otherwise.
TEST_F(ListFilesTest, AReadOnlyListFileIsNotReplaced) {
    const std::string target = writeFile(QStringLiteral("kept.txt"), photos[1] + "\r\n");
    // Set after the content is written, since the write itself needs the permission.
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    addFiles({photos[0]});
    save(target);

    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(
        dialogs->messages[0].text,
        QStringLiteral("Cannot create file \"%1\". Permission denied.").arg(OnScreen(target)));
    dialogs->messages.clear();
    QFile kept(QFile::decodeName(QByteArray::fromStdString(target)));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll().toStdString(), photos[1] + "\r\n");
    // The owner's write bit must still be off. Replacing a file by renaming another over it needs
    // write permission on the folder and not on the file, so both the content and the mode are
    // checked.
    EXPECT_EQ(QFileInfo(kept).permissions() & QFileDevice::WriteOwner, 0);
}

TEST_F(ListFilesTest, TheMenuShortcutsLoadAndSave) {
    addFiles({photos[1]});
    const std::string listFile = bytesOf(QStringLiteral("shortcut"));
    // The key events below go to the list, so this covers the shortcuts as they work while the
    // user is in the list.
    focusList();
    dialogs->saveAnswers.push_back(OnScreen(listFile));
    QTest::keyClick(listView(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadBytes(listFile), photos[1] + "\r\n");

    dialogs->openAnswers.push_back({OnScreen(listFile)});
    QTest::keyClick(listView(), Qt::Key_O, Qt::ControlModifier);
    // The intake started by the shortcut may still be running when the key event returns, so the
    // paths are read after it ends.
    waitForWork();
    EXPECT_EQ(paths(), Names{photos[1]});
    EXPECT_EQ(dialogs->openRequests.back().filter,
              QStringLiteral("Plik tekstowy (*.txt)|*.txt|Wszystkie pliki (*.*)|*.*"));
}

} // namespace
} // namespace morvel::test
