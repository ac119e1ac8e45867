// Photos, folders and list files named on the command line: taken in at start, in the order
// named, as one drop.
#include "PhotoListFixture.h"

#include "gui/longwork/BusyWork.h"
#include "gui/widgets/Spinner.h"

#include <QSignalSpy>

namespace morvel::test {
namespace {

using Paths = std::vector<std::string>;

// The sources are handed straight to the window's start-up entry instead of being dropped on it.
// The helper returns once the intake has ended, so a test can check the list and the grid right
// after it.
class StartIntakeTest : public PhotoListFixture {
protected:
    void takeInAtStart(std::vector<PhotoSource> sources) {
        // The spy is set up before the call so that it is listening when the work begins. wait()
        // notices a signal that arrives while it runs, so the intake is expected to end from the
        // event loop and not inside the call.
        QSignalSpy ended(&window->longWork(), &BusyWork::idle);
        window->takeInAtStart(std::move(sources));
        // A failed ASSERT leaves this helper but not the test that called it, so the checks there
        // still run after a timeout of 30 seconds.
        ASSERT_TRUE(ended.wait(30000)) << "the intake did not start and end";
        waitForWork();
    }
};

TEST_F(StartIntakeTest, PhotosFoldersAndListFilesArriveInTheOrderNamed) {
    // The order named is d, b, c, a, so a list sorted by file name would come out differently and
    // fail the test.
    const std::string first = writePhoto(QStringLiteral("d.bmp"));
    const std::string inFolder = writePhoto(QStringLiteral("trip/b.jpg"));
    const std::string listed = writePhoto(QStringLiteral("c.jpg"));
    const std::string last = writePhoto(QStringLiteral("a.jpg"));
    const std::string notAPhoto = writeFile(QStringLiteral("notes.jpg"), "not a photo");
    // The list holds two photos on lines ending in CR LF. The second, a.jpg, is also named
    // directly below, so it is taken in twice.
    const std::string listFile =
        writeFile(QStringLiteral("list.txt"), listed + "\r\n" + last + "\r\n");

    // The second member set to true marks a list file. Of these six sources, two add nothing,
    // three add one photo each and the list adds two, which makes five entries.
    takeInAtStart({{first},
                   {bytesOf(QStringLiteral("trip"))},
                   {listFile, true},
                   {bytesOf(QStringLiteral("missing.jpg"))},
                   {notAPhoto},
                   {last}});

    EXPECT_EQ(paths(), (Paths{first, inFolder, listed, last, last}))
        << "a list file adds its photos where it stands; a missing file and a non-photo add "
           "nothing";
    // The repeated photo counts twice here as well: five entries, five rows.
    EXPECT_EQ(control<Spinner>("rows")->value(), 5) << "the grid follows the intake";
    EXPECT_TRUE(control<Spinner>("cellWidth")->isEnabled());
}

TEST_F(StartIntakeTest, AListFileNamedWithoutItsMarkIsTakenAsAFile) {
    writePhoto(QStringLiteral("a.jpg"));
    // The list names a photo that exists, so the list of photos would hold a.jpg if the text were
    // read. An empty result shows that it was not.
    const std::string listFile =
        writeFile(QStringLiteral("list.txt"), bytesOf(QStringLiteral("a.jpg")) + "\r\n");
    takeInAtStart({{listFile}});
    EXPECT_TRUE(paths().empty()) << "the list file itself is no photo";
}

// `morvel a.jpg @missing.txt b.jpg`: like a drop, the item that cannot be read is reported and
// the rest come in, in order.
TEST_F(StartIntakeTest, AnUnreadableListFileIsReportedAndTheRestComeIn) {
    const std::string first = writePhoto(QStringLiteral("a.jpg"));
    const std::string last = writePhoto(QStringLiteral("b.jpg"));
    // Nothing is written under this name, so opening it as a list fails. It stands between two
    // good photos to show that the failure stops neither side.
    const std::string missing = bytesOf(QStringLiteral("missing.txt"));

    takeInAtStart({{first}, {missing, true}, {last}});

    // An ASSERT, because the lines below index the first message.
    ASSERT_EQ(dialogs->messages.size(), 1u) << "reported once";
    EXPECT_EQ(dialogs->messages[0].text.toStdString(),
              "Cannot open file \"" + missing + "\". No such file or directory.");
    EXPECT_EQ(dialogs->messages[0].icon, MessageIcon::Error);
    dialogs->messages.clear();
    EXPECT_EQ(paths(), (Paths{first, last}));
    EXPECT_EQ(control<Spinner>("rows")->value(), 2) << "the grid follows the photos that came in";
    expectAnIntakeAddsOnly(first);
}

TEST_F(StartIntakeTest, EveryUnreadableListFileIsReportedInTheOrderNamed) {
    const std::string photoFile = writePhoto(QStringLiteral("a.jpg"));
    const std::string firstMissing = bytesOf(QStringLiteral("missing-1.txt"));
    const std::string secondMissing = bytesOf(QStringLiteral("missing-2.txt"));

    takeInAtStart({{firstMissing, true}, {secondMissing, true}, {photoFile}});

    ASSERT_EQ(dialogs->messages.size(), 2u);
    // Message 0 must name the first missing list and message 1 the second, so a report in another
    // order fails.
    for (size_t i = 0; i < 2; ++i) {
        const std::string& missing = i == 0 ? firstMissing : secondMissing;
        EXPECT_EQ(dialogs->messages[i].text.toStdString(),
                  "Cannot open file \"" + missing + "\". No such file or directory.");
    }
    dialogs->messages.clear();
    EXPECT_EQ(paths(), (Paths{photoFile}));
}

} // namespace
} // namespace morvel::test
