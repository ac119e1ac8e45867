// What morvel-sheet does with outputs that are not plain new files: FIFOs and devices are written
// as streams, folders and sockets are refused, an input is never written over, and a run of pages
// that fails or is stopped keeps the earlier pages whole. Run as the real executable, in a
// temporary folder, with files the tests make.
#include "support/TestPhotos.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace morvel {
namespace {

constexpr int kRunLimitMs = 120000;
// Two photos make one column of two cells of 200 x 200.
const QSize kTwoPhotoSheet(200, 400);

mode_t TypeAt(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

struct RunResult {
    int exitCode = -1;
    bool ended = false; // by itself, not by a signal
    std::string out;
    std::string err;
};

class OutputSafety : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_temporaryFolder.isValid());
        ASSERT_TRUE(m_runtimeFolder.isValid());
    }

    std::string path(const std::string& name) const {
        return (m_dir.path() + "/").toStdString() + name;
    }
    QString q(const std::string& name) const { return QString::fromStdString(path(name)); }

    // Photos named photo0.jpg... (small, one colour pattern each); their paths as arguments.
    QStringList makePhotos(int count, int side = 96) const {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            const std::string name = "photo" + std::to_string(i) + ".jpg";
            test::WriteTestJpeg(path(name), test::MakePattern(side, side, unsigned(i + 1)));
            paths << q(name);
        }
        return paths;
    }

    void start(QProcess& process, const QStringList& arguments) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), m_temporaryFolder.path());
        // Qt's own runtime folder, which it would otherwise make in TMPDIR.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeFolder.path());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_dir.path());
        process.start(QStringLiteral(MORVEL_SHEET_PATH), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    static RunResult finish(QProcess& process) {
        EXPECT_TRUE(process.state() == QProcess::NotRunning ||
                    process.waitForFinished(kRunLimitMs));
        return {process.exitCode(), process.exitStatus() == QProcess::NormalExit,
                process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    RunResult run(const QStringList& arguments) const {
        QProcess process;
        start(process, arguments);
        return finish(process);
    }

    // The names in the folder, hidden ones too.
    static QStringList entries(const QString& folder) {
        return QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Waits until a name that the test accepts appears in the folder; false when the process
    // ended first.
    static bool waitForName(QProcess& process, const QString& folder,
                            const std::function<bool(const QString&)>& wanted) {
        while (process.state() == QProcess::Running) {
            for (const QString& name : entries(folder)) {
                if (wanted(name)) {
                    return true;
                }
            }
            QThread::usleep(200);
        }
        return false;
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_temporaryFolder; // the run's TMPDIR
    QTemporaryDir m_runtimeFolder;
};

// Every kind of output, before and after a run.
TEST_F(OutputSafety, EachKindOfOutputIsWrittenAsItsKindAllowsOrRefusedBeforeAnyWork) {
    const QStringList photos = makePhotos(2);
    struct Case {
        const char* meaning;
        std::function<std::string()> makeOutput; // returns the output's path
        int exitCode;
        const char* message;      // in standard error; nullptr: none expected
        mode_t typeAfter;         // the output's kind after the run
        const char* contentAfter; // what a regular output holds after; nullptr: a new sheet
    };
    const Case cases[] = {
        {"a character device is written as a stream", [] { return std::string("/dev/null"); }, 0,
         nullptr, S_IFCHR, ""},
        {"a full character device fails, and stays a device",
         [] { return std::string("/dev/full"); }, 1, "No space left on device", S_IFCHR, ""},
        {"a folder is refused by name",
         [this] {
             mkdir(path("folder.jpg").c_str(), 0755);
             return path("folder.jpg");
         },
         1, "folder.jpg\". Is a directory", S_IFDIR, ""},
        {"a socket is refused by name",
         [this] {
             const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string name = path("socket.jpg");
             name.copy(address.sun_path, sizeof address.sun_path - 1);
             EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             close(listener);
             return name;
         },
         1, "socket.jpg\". It is a socket", S_IFSOCK, ""},
        {"a link to a file replaces the file and keeps the link",
         [this] {
             test::WriteBytes(path("real.jpg"), "earlier");
             EXPECT_EQ(symlink("real.jpg", path("link.jpg").c_str()), 0);
             return path("link.jpg");
         },
         0, nullptr, S_IFLNK, nullptr},
        {"an input is refused by name", [this] { return path("photo0.jpg"); }, 1,
         "photo0.jpg\". It is the input \"", S_IFREG, "photo"},
        {"an input by another name (a hard link) is refused",
         [this] {
             EXPECT_EQ(link(path("photo1.jpg").c_str(), path("other.jpg").c_str()), 0);
             return path("other.jpg");
         },
         1, "photo1.jpg\": an input is never written over", S_IFREG, "photo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meaning);
        const std::string output = c.makeOutput();
        const std::string before = TypeAt(output) == S_IFREG ? test::ReadBytes(output) : "";
        const RunResult result =
            run(QStringList{"--format", "jpg", "-o", QString::fromStdString(output)} + photos);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        if (c.message != nullptr) {
            EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        }
        if (c.exitCode != 0) {
            EXPECT_EQ(result.out, "") << "refused before the sheet was made";
        }
        EXPECT_EQ(TypeAt(output), c.typeAfter);
        if (c.typeAfter == S_IFREG && c.contentAfter != nullptr) {
            EXPECT_EQ(test::ReadBytes(output), before) << "an input is left as it was";
        }
        if (c.typeAfter == S_IFLNK) {
            EXPECT_EQ(QImage(q("real.jpg")).size(), kTwoPhotoSheet);
        }
    }
    for (const QString& name : entries(m_dir.path())) {
        EXPECT_FALSE(name.contains(QStringLiteral(".tmp-"))) << name.toStdString();
    }
}

// The sheet goes into the FIFO as a stream; the FIFO stays a FIFO. The test holds both ends of
// the FIFO so that nothing waits on the other's open, and drains it while the run goes on.
TEST_F(OutputSafety, AFifoIsWrittenAsAStreamAndStaysAFifo) {
    const QStringList photos = makePhotos(2);
    const std::string fifo = path("pipe.jpg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const int ends = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(ends, 0);
    QProcess process;
    start(process, QStringList{"-o", q("pipe.jpg")} + photos);
    QByteArray streamed;
    const auto drain = [&] {
        char buffer[65536];
        for (ssize_t got = 0; (got = read(ends, buffer, sizeof buffer)) > 0;) {
            streamed.append(buffer, got);
        }
    };
    while (!process.waitForFinished(5)) {
        drain();
    }
    drain();
    close(ends);
    const RunResult result = finish(process);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(TypeAt(fifo), mode_t(S_IFIFO));
    QImage sheet;
    EXPECT_TRUE(sheet.loadFromData(streamed, "JPEG")) << streamed.size() << " bytes";
    EXPECT_EQ(sheet.size(), kTwoPhotoSheet);
}

class PagedOutputSafety : public OutputSafety {
protected:
    // Earlier pages sheet-1.jpg .. sheet-<count>.jpg, each holding its own text.
    void makeEarlierPages(int count) const {
        for (int k = 1; k <= count; ++k) {
            test::WriteBytes(pagePath(k), "earlier page " + std::to_string(k));
        }
    }
    std::string pagePath(int k) const { return path("sheet-" + std::to_string(k) + ".jpg"); }

    void expectEarlierPages(int count) const {
        for (int k = 1; k <= count; ++k) {
            EXPECT_EQ(test::ReadBytes(pagePath(k)), "earlier page " + std::to_string(k)) << k;
        }
        for (const QString& name : entries(m_dir.path())) {
            EXPECT_FALSE(name.contains(QStringLiteral(".tmp-"))) << name.toStdString();
        }
    }
};

TEST_F(PagedOutputSafety, APageFileThatIsAnInputIsRefusedBeforeAnyPageIsWritten) {
    QStringList photos = makePhotos(5);
    test::WriteTestJpeg(pagePath(2), test::MakePattern(96, 96, 9));
    const std::string input = test::ReadBytes(pagePath(2));
    photos << QString::fromStdString(pagePath(2));
    const RunResult result =
        run(QStringList{"--pages", "--grid", "2x2", "-o", q("sheet.jpg")} + photos);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("sheet-2.jpg\". It is the input"), std::string::npos) << result.err;
    EXPECT_EQ(test::ReadBytes(pagePath(2)), input);
    EXPECT_EQ(TypeAt(pagePath(1)), mode_t(0)) << "no page written";
}

TEST_F(PagedOutputSafety, PagesOfAnEarlierLongerRunAreNamedAndLeftAsTheyWere) {
    const QStringList photos = makePhotos(7);
    makeEarlierPages(5);
    const RunResult result =
        run(QStringList{"--pages", "--grid", "2x2", "-o", q("sheet.jpg")} + photos);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(QImage(QString::fromStdString(pagePath(1))).size(), QSize(400, 400));
    EXPECT_EQ(QImage(QString::fromStdString(pagePath(2))).size(), QSize(400, 400));
    for (const int k : {3, 4, 5}) {
        EXPECT_EQ(test::ReadBytes(pagePath(k)), "earlier page " + std::to_string(k));
        EXPECT_NE(result.err.find("sheet-" + std::to_string(k) +
                                  ".jpg: a page of an earlier, longer run, left as it was"),
                  std::string::npos)
            << result.err;
    }
}

TEST_F(PagedOutputSafety, APageThatFailsLeavesTheEarlierPagesWhole) {
    const QStringList photos = makePhotos(11);
    // The third page's photo is taken in, then cannot be decoded.
    test::WriteBytes(path("photo9.jpg"),
                     test::WithoutQuantizationTables(test::ReadBytes(path("photo9.jpg"))));
    makeEarlierPages(3);
    const RunResult result =
        run(QStringList{"--pages", "--grid", "2x2", "-o", q("sheet.jpg")} + photos);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("photo9.jpg"), std::string::npos) << result.err;
    expectEarlierPages(3);
}

// The signal comes once page 2 is written aside and pages are still to come: none of the earlier
// pages is replaced, and nothing written is left behind.
TEST_F(PagedOutputSafety, ASignalInTheMiddleOfTheRunLeavesTheEarlierPagesWhole) {
    constexpr int kPages = 24;
    const QStringList photos = makePhotos(kPages, 400);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        makeEarlierPages(kPages);
        QProcess process;
        start(process, QStringList{"--pages", "--grid", "1x1", "-o", q("sheet.jpg")} + photos);
        const bool secondPageAside = waitForName(process, m_dir.path(), [](const QString& name) {
            return name.startsWith(QStringLiteral("sheet-2.jpg.tmp-")) &&
                   name.size() == QStringLiteral("sheet-2.jpg.tmp-").size() + 8;
        });
        ASSERT_TRUE(secondPageAside) << "the run ended before its second page was written";
        kill(pid_t(process.processId()), signalNumber);
        const RunResult result = finish(process);
        EXPECT_FALSE(result.ended) << "ended by the signal: " << result.err;
        expectEarlierPages(kPages);
    }
}

// -o - writes the sheet to a file in the temporary folder before copying it out: a signal leaves
// neither that file nor any folder there.
TEST_F(OutputSafety, ASignalDuringAWriteToStandardOutputLeavesNothingInTheTemporaryFolder) {
    const QStringList photos = makePhotos(24, 400);
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signalNumber);
        QProcess process;
        start(process,
              QStringList{"--grid", "1x1", "--pages", "--format", "pdf", "-o", "-"} + photos);
        const bool begun = waitForName(process, m_temporaryFolder.path(), [](const QString& name) {
            return name.startsWith(QStringLiteral("morvel-sheet-"));
        });
        ASSERT_TRUE(begun) << "the run ended before it wrote anything";
        kill(pid_t(process.processId()), signalNumber);
        const RunResult result = finish(process);
        EXPECT_FALSE(result.ended);
        EXPECT_EQ(entries(m_temporaryFolder.path()), QStringList());
    }
}

} // namespace
} // namespace morvel
