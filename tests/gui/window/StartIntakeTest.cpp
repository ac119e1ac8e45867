// Photos, folders and list files named on the command line: taken in at start, in the order
// named, as one drop.
#include "PhotoListFixture.h"

#include "gui/longwork/BusyWork.h"
#include "gui/widgets/Spinner.h"

#include <QSignalSpy>

namespace morvel::test {
namespace {

using Paths = std::vector<std::string>;

class StartIntakeTest : public PhotoListFixture {
protected:
    void takeInAtStart(std::vector<PhotoSource> sources) {
        QSignalSpy ended(&window->longWork(), &BusyWork::idle);
        window->takeInAtStart(std::move(sources));
        ASSERT_TRUE(ended.wait(30000)) << "the intake did not start and end";
        waitForWork();
    }
};

TEST_F(StartIntakeTest, PhotosFoldersAndListFilesArriveInTheOrderNamed) {
    const std::string first = writePhoto(QStringLiteral("d.bmp"));
    const std::string inFolder = writePhoto(QStringLiteral("trip/b.jpg"));
    const std::string listed = writePhoto(QStringLiteral("c.jpg"));
    const std::string last = writePhoto(QStringLiteral("a.jpg"));
    const std::string notAPhoto = writeFile(QStringLiteral("notes.jpg"), "not a photo");
    const std::string listFile =
        writeFile(QStringLiteral("list.txt"), listed + "\r\n" + last + "\r\n");

    takeInAtStart({{first},
                   {bytesOf(QStringLiteral("trip"))},
                   {listFile, true},
                   {bytesOf(QStringLiteral("missing.jpg"))},
                   {notAPhoto},
                   {last}});

    EXPECT_EQ(paths(), (Paths{first, inFolder, listed, last, last}))
        << "a list file adds its photos where it stands; a missing file and a non-photo add "
           "nothing";
    EXPECT_EQ(control<Spinner>("rows")->value(), 5) << "the grid follows the intake";
    EXPECT_TRUE(control<Spinner>("cellWidth")->isEnabled());
}

TEST_F(StartIntakeTest, AListFileNamedWithoutItsMarkIsTakenAsAFile) {
    writePhoto(QStringLiteral("a.jpg"));
    const std::string listFile =
        writeFile(QStringLiteral("list.txt"), bytesOf(QStringLiteral("a.jpg")) + "\r\n");
    takeInAtStart({{listFile}});
    EXPECT_TRUE(paths().empty()) << "the list file itself is no photo";
}

TEST_F(StartIntakeTest, AnUnreadableListFileIsReportedAndTakesNothingIn) {
    const std::string photo = writePhoto(QStringLiteral("a.jpg"));
    const std::string missing = bytesOf(QStringLiteral("missing.txt"));

    takeInAtStart({{photo}, {missing, true}});

    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text.toStdString(),
              "Cannot open file \"" + missing + "\". No such file or directory.");
    EXPECT_EQ(dialogs->messages[0].icon, MessageIcon::Error);
    dialogs->messages.clear();
    EXPECT_TRUE(paths().empty());
    expectAnIntakeAddsOnly(photo);
}

} // namespace
} // namespace morvel::test
