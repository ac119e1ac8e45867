// Runs the real morvel-sheet executable on photos made in a temporary folder.
#include "photolist/PhotoEntry.h"
#include "support/TestPhotos.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace morvel {
namespace {

struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class SheetCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        test::WriteTestJpeg(path("a.jpg"), test::MakePattern(400, 300, 1));
        test::WriteTestBmp(path("b.bmp"), test::MakePattern(120, 160, 2));
        test::WriteBytes(path("notes.txt"), "not a photo");
    }

    std::string path(const std::string& name) const {
        return (m_dir.path() + "/").toStdString() + name;
    }

    // inChild runs in the child between fork and exec.
    CommandResult
    run(const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
        const std::function<void()>& inChild = {}) const {
        QProcess process;
        process.setProcessEnvironment(environment);
        if (inChild) {
            process.setChildProcessModifier(inChild);
        }
        process.setWorkingDirectory(m_dir.path());
        process.start(QStringLiteral(MORVEL_SHEET_PATH), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    QString q(const std::string& name) const { return QString::fromStdString(path(name)); }

    QTemporaryDir m_dir;
};

TEST_F(SheetCommand, MakesTheSheetAndPrintsItsSize) {
    const CommandResult result =
        run({"-o", q("sheet.jpg"), q("a.jpg"), q("b.bmp"), q("notes.txt")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Wymiary Indeksu : [200]x[400]\n");
    const QImage sheet(q("sheet.jpg"));
    EXPECT_EQ(sheet.size(), QSize(200, 400));
}

TEST_F(SheetCommand, TakesFoldersListsSettingsAndLosslessOutput) {
    QDir(m_dir.path()).mkdir("sub");
    test::WriteTestJpeg(path("sub/c.jpg"), test::MakePattern(64, 64, 3));
    test::WriteBytes(path("list.txt"), path("a.jpg") + "\r\n" + path("missing.jpg") + "\n");
    test::WriteBytes(path("params.ini"),
                     "[Parametry]\r\nSzerokosc=100\r\nWysokosc=50\r\nKolumny=9\r\n");
    const CommandResult result = run({"-s", q("params.ini"), "--set", "Margines=0", "--columns",
                                      "2", "-o", q("sheet.png"), q("sub"), "@" + q("list.txt")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Wymiary Indeksu : [200]x[50]\n"); // 2 photos, 2 columns, 1 row
    const QImage sheet(q("sheet.png"));
    ASSERT_EQ(sheet.size(), QSize(200, 50));
    // Margin 0: the 64 x 64 photo fills the 50-pixel-high first cell to its top edge.
    EXPECT_NE(sheet.pixel(50, 0) & 0xFFFFFF, 0u);
}

TEST_F(SheetCommand, ExitStatusesAndNoFileLeftBehindOnError) {
    struct Case {
        QStringList arguments;
        int exitCode;
    };
    const std::vector<Case> cases{
        {{"--help"}, 0},
        {{"--version"}, 0},
        {{"-o", q("out.jpg")}, 2},             // no input
        {{"-o", q("out.gif"), q("a.jpg")}, 2}, // unknown output type
        {{"--set", "Nieznany=1", "-o", q("out.jpg"), q("a.jpg")}, 2},
        {{"-o", q("out.jpg"), q("notes.txt")}, 1},            // no photos
        {{"-o", q("no/such/folder/out.jpg"), q("a.jpg")}, 1}, // cannot write
        {{"-q", "100", "--rows", "1", "-o", q("out.jpg"), q("a.jpg"), q("b.bmp")}, 0},
        {{"--grid", "7x1", "--set", "Szerokosc=10000", "-o", q("wide.jpg"), q("a.jpg")},
         1}, // 70000 pixels wide: more than JPEG holds
    };
    for (const Case& c : cases) {
        QFile::remove(q("wide.jpg"));
        const CommandResult result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(' ').toStdString() << "\n"
                                               << result.err;
        if (c.exitCode != 0) {
            EXPECT_FALSE(result.err.empty());
        }
    }
    EXPECT_FALSE(QFile::exists(q("wide.jpg")));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).filter("wide").size(), 0);
}

TEST_F(SheetCommand, ASheetTooWideForJpegIsRefusedWithTheReason) {
    const CommandResult result =
        run({"--grid", "7x1", "--set", "Szerokosc=10000", "-o", q("wide.jpg"), q("a.jpg")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("a JPEG file holds at most 65500 x 65500"), std::string::npos)
        << result.err;
}

TEST_F(SheetCommand, AFailedSaveKeepsThePreviousFile) {
    test::WriteBytes(path("keep.jpg"), "previous sheet");
    const CommandResult result =
        run({"--grid", "7x1", "--set", "Szerokosc=10000", "-o", q("keep.jpg"), q("a.jpg")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(test::ReadBytes(path("keep.jpg")), "previous sheet");
}

// A JPEG whose header is whole but that has no quantization table: its size can be read, so it is
// taken in, but it cannot be decoded.
std::string WithoutQuantizationTables(const std::string& jpeg) {
    std::string kept = jpeg.substr(0, 2);
    size_t at = 2;
    while (at + 4 <= jpeg.size()) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        if (marker == 0xDA) { // start of scan: the rest is entropy-coded data
            return kept + jpeg.substr(at);
        }
        const size_t length = static_cast<unsigned char>(jpeg[at + 2]) * 256u +
                              static_cast<unsigned char>(jpeg[at + 3]);
        if (marker != 0xDB) {
            kept += jpeg.substr(at, 2 + length);
        }
        at += 2 + length;
    }
    return kept;
}

TEST_F(SheetCommand, DecodeMemoryLimitSkipsPhotosNeedingMore) {
    // 4096 x 4096 grey progressive: 32 MB of coefficients are kept while its scans come in.
    QImage flat(4096, 4096, QImage::Format_RGB32);
    flat.fill(qRgb(70, 70, 70));
    test::WriteTestJpeg(path("large.jpg"), flat, {.progressive = true, .greyscale = true});
    const QStringList inputs{q("b.bmp"), q("large.jpg")};
    EXPECT_EQ(run(QStringList{"-o", q("both.png")} + inputs).out,
              "Wymiary Indeksu : [200]x[400]\n");
    const CommandResult limited =
        run(QStringList{"--decode-memory", "16", "-o", q("limited.png")} + inputs);
    EXPECT_EQ(limited.exitCode, 0) << limited.err;
    EXPECT_EQ(limited.out, "Wymiary Indeksu : [200]x[200]\n");
}

TEST_F(SheetCommand, KeepGoingDrawsAPhotoThatCannotBeReadAsAPlaceholder) {
    test::WriteBytes(path("broken.jpg"), WithoutQuantizationTables(test::ReadBytes(path("a.jpg"))));
    const QStringList inputs{q("b.bmp"), q("broken.jpg")};

    const CommandResult stopped = run(QStringList{"-o", q("stopped.png")} + inputs);
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_NE(stopped.err.find("Cannot read JPEG file \"" + path("broken.jpg") + "\""),
              std::string::npos)
        << stopped.err;
    EXPECT_FALSE(QFile::exists(q("stopped.png")));

    const CommandResult kept = run(QStringList{"--keep-going", "-o", q("kept.png")} + inputs);
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_EQ(kept.out, "Wymiary Indeksu : [200]x[400]\n");
    EXPECT_NE(kept.err.find("drawn as a placeholder: " + path("broken.jpg") + "\n"),
              std::string::npos)
        << kept.err;
    EXPECT_EQ(kept.err.find("b.bmp"), std::string::npos) << kept.err;
    // The first cell has its photo, the second the white placeholder a sketch draws there.
    const QImage sheet(q("kept.png"));
    const QImage sketch = [&] {
        EXPECT_EQ(run(QStringList{"--sketch", "-o", q("sketch.png")} + inputs).exitCode, 0);
        return QImage(q("sketch.png"));
    }();
    ASSERT_EQ(sheet.size(), QSize(200, 400));
    ASSERT_EQ(sketch.size(), sheet.size());
    EXPECT_EQ(test::FirstDifference(sketch.copy(0, 200, 200, 200), sheet.copy(0, 200, 200, 200)),
              "");
    EXPECT_NE(sheet.pixel(100, 100) & 0xFFFFFF, 0xFFFFFFu);
}

// Qt never sees the command's arguments nor the caller's platform choice: words shaped like Qt's
// options are inputs, and a display platform that cannot start (no X server here) is not used.
TEST_F(SheetCommand, QtOptionsAndThePlatformVariableDoNotReachQt) {
    QProcessEnvironment xcb = QProcessEnvironment::systemEnvironment();
    xcb.insert("QT_QPA_PLATFORM", "xcb");
    xcb.insert("DISPLAY", ":987");
    struct Case {
        const char* name;
        QStringList arguments;
        QProcessEnvironment environment;
    };
    const std::vector<Case> cases{
        {"a Qt option after --",
         {"-o", q("s1.jpg"), "--", "-platform", "xcb", q("a.jpg"), q("b.bmp")},
         QProcessEnvironment::systemEnvironment()},
        {"QT_QPA_PLATFORM=xcb", {"-o", q("s2.jpg"), q("a.jpg"), q("b.bmp")}, xcb},
    };
    for (const Case& c : cases) {
        const CommandResult result = run(c.arguments, c.environment);
        ASSERT_EQ(result.exitCode, 0) << c.name << "\n" << result.err;
        // Both photos in each; "-platform" and "xcb" are no files and are skipped.
        EXPECT_EQ(result.out, "Wymiary Indeksu : [200]x[400]\n") << c.name;
    }
}

// A file size limit makes the output's writes fail as a full disk does, for root too; the
// limit's signal is ignored so that the write returns the error.
TEST_F(SheetCommand, AFailedWriteNamesTheFileAndTheSystemsReasonInEveryFormat) {
    for (const char* name : {"full.jpg", "full.png", "full.bmp"}) {
        const CommandResult result = run({"--grid", "1x1", "-o", q(name), q("a.jpg")},
                                         QProcessEnvironment::systemEnvironment(), [] {
                                             std::signal(SIGXFSZ, SIG_IGN);
                                             rlimit limit{};
                                             getrlimit(RLIMIT_FSIZE, &limit);
                                             limit.rlim_cur = 1024;
                                             setrlimit(RLIMIT_FSIZE, &limit);
                                         });
        EXPECT_EQ(result.exitCode, 1) << name;
        EXPECT_NE(result.err.find("Cannot create file \"" + path(name) + "\". File too large"),
                  std::string::npos)
            << result.err;
        EXPECT_FALSE(QFile::exists(q(name))) << name;
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).filter("full").size(), 0);
}

// 60000 x 60000 pixels need 14.4 GB; the address space is limited so that the allocation fails
// the same way on any machine. AddressSanitizer reserves terabytes of address space up front, so
// the limit cannot be set under it.
TEST_F(SheetCommand, ASheetTooLargeForMemoryIsNamedWithItsSize) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "an address space limit cannot be set under the sanitizers";
#endif
    const CommandResult result = run({"--sketch", "--grid", "6x6", "--set", "Szerokosc=10000",
                                      "--set", "Wysokosc=10000", "-o", q("huge.png"), q("a.jpg")},
                                     QProcessEnvironment::systemEnvironment(), [] {
                                         constexpr rlim_t kAddressSpace = rlim_t(2) << 30;
                                         const rlimit limit{kAddressSpace, kAddressSpace};
                                         setrlimit(RLIMIT_AS, &limit);
                                     });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(
                  "morvel-sheet: Out of memory while composing a sheet of 60000 x 60000 pixels\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("bad_alloc"), std::string::npos) << result.err;
    EXPECT_FALSE(QFile::exists(q("huge.png")));
}

TEST_F(SheetCommand, SketchDrawsPlaceholdersWithoutOpeningPhotos) {
    const CommandResult result = run({"--sketch", "-o", q("sketch.bmp"), q("a.jpg")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const QImage sheet(q("sketch.bmp"));
    ASSERT_EQ(sheet.size(), QSize(200, 200));
    EXPECT_EQ(sheet.pixel(100, 100) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(sheet.pixel(5, 5) & 0xFFFFFF, 0u);
}

} // namespace
} // namespace morvel
