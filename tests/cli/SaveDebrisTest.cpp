// A save that is cut short leaves nothing beside its target, and what an earlier killed save left
// is removed by the next one.
#include "files/AtomicFile.h"
#include "support/TestPhotos.h"

#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morvel {
namespace {

class SaveDebrisTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::string path(const std::string& name) const {
        return (m_dir.path() + "/").toStdString() + name;
    }

    QStringList entries() const {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // A file with the given modification time, that many seconds ago.
    void writeAged(const std::string& name, time_t age) const {
        test::WriteBytes(path(name), "left by a killed save");
        const timespec times[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path(name).c_str(), times, 0), 0);
    }

    QTemporaryDir m_dir;
};

// The child writes part of the new file, tells the parent, and is killed while it waits.
TEST_F(SaveDebrisTest, ASaveKilledWhileWritingLeavesOnlyThePreviousFile) {
    const std::string target = path("sheet.jpg");
    test::WriteBytes(target, "previous sheet");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        AtomicFile file(target);
        file.write(std::string(100000, 'x'));
        (void)!write(ready[1], "w", 1);
        for (;;) {
            pause();
        }
    }
    close(ready[1]);
    char mark = 0;
    EXPECT_EQ(read(ready[0], &mark, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(entries(), QStringList{"sheet.jpg"});
    EXPECT_EQ(test::ReadBytes(target), "previous sheet");
}

TEST_F(SaveDebrisTest, TheNextSaveRemovesOldLeftoversOfItsOwnNamePatternOnly) {
    constexpr time_t kTwoHours = 2 * 60 * 60;
    writeAged("sheet.jpg.tmp-0123abcd", kTwoHours);
    writeAged("other.png.tmp-89abcdef", kTwoHours);
    writeAged("fresh.jpg.tmp-00000000", 60);    // may be a save running now
    writeAged("notes.tmp-0123abcZ", kTwoHours); // not a name a save gives
    writeAged("notes.tmp-0123abc", kTwoHours);
    writeAged(".tmp-0123abcd", kTwoHours);
    WriteFileAtomically(path("sheet.jpg"), "new sheet");
    EXPECT_EQ(entries(), (QStringList{".tmp-0123abcd", "fresh.jpg.tmp-00000000",
                                      "notes.tmp-0123abc", "notes.tmp-0123abcZ", "sheet.jpg"}));
    EXPECT_EQ(test::ReadBytes(path("sheet.jpg")), "new sheet");
}

TEST_F(SaveDebrisTest, ACommittedSaveReplacesTheTargetAndLeavesNoOtherName) {
    const std::string target = path("list.txt");
    test::WriteBytes(target, "old");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    {
        AtomicFile file(target);
        ASSERT_TRUE(file.write("new content"));
        EXPECT_EQ(entries(), QStringList{"list.txt"}) << "the file being written has a name";
        file.commit();
    }
    EXPECT_EQ(entries(), QStringList{"list.txt"});
    EXPECT_EQ(test::ReadBytes(target), "new content");
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// For a writer that opens the file by its name (a print system): the temporary file is named
// beside the target from the start, the target stays whole until the commit, and what was
// written into the temporary file by its name is what takes the target's place, with the
// replaced file's permissions. Let go without a commit, it leaves the target and no other name.
TEST_F(SaveDebrisTest, ANamedTemporaryFileIsWrittenByItsNameAndCommittedOrRemoved) {
    const std::string target = path("printed.pdf");
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "let go");
        test::WriteBytes(target, "the previous document");
        ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        {
            AtomicFile file(target, AtomicFile::TemporaryName::Always);
            const std::string temporary = file.temporaryPath();
            ASSERT_FALSE(temporary.empty());
            EXPECT_EQ(temporary.rfind(target + ".tmp-", 0), 0u) << temporary;
            EXPECT_EQ(entries().size(), 2) << "the temporary file has its name at once";
            test::WriteBytes(temporary, "the printed document");
            EXPECT_EQ(test::ReadBytes(target), "the previous document");
            if (commit) {
                file.commit();
            }
        }
        EXPECT_EQ(entries(), QStringList{"printed.pdf"});
        EXPECT_EQ(test::ReadBytes(target),
                  commit ? "the printed document" : "the previous document");
        struct stat status {};
        ASSERT_EQ(stat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0640u);
    }
}

} // namespace
} // namespace morvel
