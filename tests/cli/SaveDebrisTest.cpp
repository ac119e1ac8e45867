// A save that is cut short leaves nothing beside its target, and what an earlier killed save left
// is removed by the next one.
#include "files/AtomicFile.h"
#include "support/TestPhotos.h"

#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// Every save (a sheet, a list file, the settings file) goes through AtomicFile: a regular or
// missing target is replaced, a FIFO or a character device is written as a stream, a folder or a
// socket is refused before anything is written; none is ever replaced by a regular file.
TEST_F(SaveDebrisTest, EachKindOfTargetIsWrittenAsItsKindAllowsAndNeverReplacedByAFile) {
    struct Case {
        const char* meaning;
        std::function<std::string()> make; // the target's path
        const char* failure;               // nullptr: saved
        mode_t typeAfter;
    };
    const auto typeAt = [](const std::string& target) {
        struct stat status {};
        return lstat(target.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
    };
    const Case cases[] = {
        {"a missing file", [this] { return path("new.txt"); }, nullptr, S_IFREG},
        {"a character device", [] { return std::string("/dev/null"); }, nullptr, S_IFCHR},
        {"a full character device", [] { return std::string("/dev/full"); },
         "\"/dev/full\". No space left on device", S_IFCHR},
        {"a folder",
         [this] {
             mkdir(path("folder").c_str(), 0755);
             return path("folder");
         },
         "folder\". Is a directory", S_IFDIR},
        {"a link to a folder",
         [this] {
             mkdir(path("linked").c_str(), 0755);
             symlink("linked", path("to-folder").c_str());
             return path("to-folder");
         },
         "to-folder\". Is a directory", S_IFLNK},
        {"a socket",
         [this] {
             const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             path("socket").copy(address.sun_path, sizeof address.sun_path - 1);
             EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             close(listener);
             return path("socket");
         },
         "socket\". It is a socket", S_IFSOCK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meaning);
        const std::string target = c.make();
        try {
            WriteFileAtomically(target, "saved");
            EXPECT_EQ(c.failure, nullptr) << "saved";
        } catch (const std::exception& error) {
            ASSERT_NE(c.failure, nullptr) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.failure), std::string::npos) << error.what();
        }
        EXPECT_EQ(typeAt(target), c.typeAfter);
    }
    for (const QString& name : entries()) {
        EXPECT_FALSE(name.contains(QStringLiteral(".tmp-"))) << name.toStdString();
    }
}

// A FIFO gets the whole content as a stream, once the save is committed, and stays a FIFO.
TEST_F(SaveDebrisTest, AFifoTargetGetsTheContentAsAStream) {
    const std::string fifo = path("list.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const int ends = open(fifo.c_str(), O_RDWR | O_NONBLOCK); // both ends: nothing waits
    ASSERT_GE(ends, 0);
    const std::string content(1000, 'x');
    WriteFileAtomically(fifo, content);
    std::string streamed(2000, '\0');
    const ssize_t got = read(ends, streamed.data(), streamed.size());
    close(ends);
    ASSERT_GE(got, 0);
    streamed.resize(size_t(got));
    EXPECT_EQ(streamed, content);
    struct stat status {};
    ASSERT_EQ(lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

} // namespace
} // namespace morvel
