// Runs the real morvel-sheet executable on photos made in a temporary folder.
#include "cli/SheetCommandRun.h"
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
#include <sys/stat.h>

namespace morvel {
namespace {

using test::CommandResult;

// Runs the real morvel-sheet on small generated photos and checks what a script would see: exit
// status, standard output, standard error and the files left in the folder. SetUp() writes a JPEG,
// a BMP and a text file; run() starts the command in that folder, feeds its standard input and
// collects the results. Most expected sizes follow from default cells of 200 x 200 pixels, two
// photos standing one above the other as 200 x 400. Status 1 means that the sheet could not be
// made, 2 that the command line was refused. Tests that need a limit or a signal setting pass it
// as a function run in the child.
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
        const std::function<void()>& inChild = {}, const std::string& standardInput = {}) const {
        QProcess process;
        process.setProcessEnvironment(environment);
        // Resource limits and ignored signals set in the child survive exec, so they bind the
        // command while the test process keeps its own.
        if (inChild) {
            process.setChildProcessModifier(inChild);
        }
        process.setWorkingDirectory(m_dir.path());
        process.start(QStringLiteral(MORVEL_SHEET_PATH), arguments);
        // The conversion keeps the string's full length, so NUL bytes in a list get through.
        process.write(QByteArray::fromStdString(standardInput));
        // The channel closes once the pending input is written. Without this a command reading a
        // list from standard input would wait for its end forever.
        process.closeWriteChannel();
        // A run that hangs, for example on opening a FIFO, fails here after a minute.
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    // The full path as a QString. Tests that pass bare names instead rely on the working directory
    // set by run(), and then expect messages with the bare names.
    QString q(const std::string& name) const { return QString::fromStdString(path(name)); }

    QTemporaryDir m_dir;
};

TEST_F(SheetCommand, MakesTheSheetAndPrintsItsSize) {
    // The text file is passed over without failing the run, so the sheet has two cells, not three.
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
    // One line ends in CR LF and the other in LF alone. A missing file in a list is only skipped,
    // while one named on the command line is an error.
    test::WriteBytes(path("list.txt"), path("a.jpg") + "\r\n" + path("missing.jpg") + "\n");
    // Nine columns would make the sheet 900 pixels wide; --columns 2 has to win for the expected
    // 200.
    test::WriteBytes(path("params.ini"),
                     "[Parametry]\r\nSzerokosc=100\r\nWysokosc=50\r\nKolumny=9\r\n");
    const CommandResult result = run({"-s", q("params.ini"), "--set", "Margines=0", "--columns",
                                      "2", "-o", q("sheet.png"), q("sub"), "@" + q("list.txt")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The width is 2 columns of 100 and the height 1 row of 50. The missing photo of the list
    // takes no cell.
    EXPECT_EQ(result.out, "Wymiary Indeksu : [200]x[50]\n"); // 2 photos, 2 columns, 1 row
    const QImage sheet(q("sheet.png"));
    ASSERT_EQ(sheet.size(), QSize(200, 50));
    // Margin 0: the 64 x 64 photo fills the 50-pixel-high first cell to its top edge.
    EXPECT_NE(sheet.pixel(50, 0) & 0xFFFFFF, 0u);
}

// What a script sees: each input left out named with its reason, --quiet and --strict, a missing
// file, a --set value out of the window's range, lists on standard input, option spellings.
TEST_F(SheetCommand, NamesEveryInputLeftOutAndTakesListsOnStandardInput) {
    // A sound PNG, so that its format is the only reason to leave it out. Its pixels are never
    // set, since nothing looks at them.
    QImage(8, 8, QImage::Format_RGB32).save(q("x.png"));
    // The first 40 bytes still begin like a JPEG but end before any picture, so the reason given
    // is the decoder's and not "not a JPEG or BMP photo".
    test::WriteBytes(path("damaged.jpg"), test::ReadBytes(path("a.jpg")).substr(0, 40));
    // Nothing ever writes to this FIFO, so a command that opened it for plain reading would block
    // until the timeout in run().
    ASSERT_EQ(mkfifo(path("pipe.jpg").c_str(), 0600), 0);
    // A folder whose name ends like a photo's: walking has to go by the kind of the entry, and it
    // is not named among the skipped inputs.
    QDir(m_dir.path()).mkpath("walk/folder.jpg");
    test::WriteTestJpeg(path("walk/c.jpg"), test::MakePattern(64, 64, 3));
    test::WriteBytes(path("walk/readme.txt"), "not a photo");
    // Here walk is a folder named inside a list, which is skipped, while the case that names it on
    // the command line walks it.
    test::WriteBytes(path("list.txt"), "a.jpg\r\n/dev/null\r\ngone.jpg\r\n\r\nwalk\r\n");
    // A file name may hold a line break, so a list with one name per line cannot carry it; the -0
    // case can.
    test::WriteTestJpeg(path("line\nbreak.jpg"), test::MakePattern(50, 50, 4));
    const std::string one = "Wymiary Indeksu : [200]x[200]\n";
    const std::string two = "Wymiary Indeksu : [200]x[400]\n";
    // The exact line for one skipped input, name first and then the reason.
    const auto skipped = [](const std::string& name, const std::string& reason) {
        return "morvel-sheet: " + name + ": " + reason + ", skipped\n";
    };
    const std::string notAPhoto = "not a JPEG or BMP photo";
    // A summary line that follows the skipped names when a file of another known format was among
    // them. It also appears under --strict, but not under --quiet alone.
    const std::string onePng = "morvel-sheet: 1 file of other formats skipped: --all-formats "
                               "takes PNG, GIF, TIFF, WebP, HEIC and AVIF\n";
    // Both output streams are compared whole, so one extra line from the command or its libraries
    // fails the case.
    struct Case {
        const char* meaning;
        QStringList arguments; // the output, sheet.jpg, comes first
        std::string standardInput;
        int exitCode;
        std::string out;
        std::string err;
    };
    // The NUL-separated list is given with its length, since a plain literal would end at its
    // first NUL. Its 20 bytes are 14 for the first name, 1 for the NUL and 5 for a.jpg, so the
    // last name has no NUL after it and must still be taken. In the same way the list for @- ends
    // without a line break. The missing-file case also holds x.png, which is not named there.
    const std::vector<Case> cases{
        {"a file that is no JPEG or BMP photo",
         {"a.jpg", "x.png"},
         "",
         0,
         one,
         skipped("x.png", notAPhoto) + onePng},
        {"a damaged photo",
         {"a.jpg", "damaged.jpg"},
         "",
         0,
         one,
         skipped("damaged.jpg", "not a readable JPEG photo: JPEG datastream contains no image")},
        {"a FIFO named like a photo",
         {"pipe.jpg", "a.jpg"},
         "",
         0,
         one,
         skipped("pipe.jpg", "not a regular file (a FIFO, a device or a socket)")},
        {"a list's device, missing file and folder; its empty line is no input",
         {"@list.txt"},
         "",
         0,
         one,
         skipped("/dev/null", "not a regular file (a FIFO, a device or a socket)") +
             skipped("gone.jpg", "cannot be read: No such file or directory") +
             skipped("walk", "a folder in a list (name folders on the command line)")},
        {"a walked folder's non-photos and subfolders named like photos",
         {"walk"},
         "",
         0,
         "Wymiary Indeksu : [200]x[200]\n",
         skipped("walk/readme.txt", notAPhoto)},
        {"--quiet names nothing", {"--quiet", "a.jpg", "x.png", "damaged.jpg"}, "", 0, one, ""},
        {"--strict makes a left-out input an error",
         {"--strict", "a.jpg", "x.png"},
         "",
         1,
         "",
         "morvel-sheet: x.png: " + notAPhoto + "\n" + onePng +
             "morvel-sheet: 1 input(s) left out; no sheet is made under --strict\n"},
        {"--strict names the inputs even with --quiet",
         {"--strict", "--quiet", "x.png", "a.jpg"},
         "",
         1,
         "",
         "morvel-sheet: x.png: " + notAPhoto + "\n" + onePng +
             "morvel-sheet: 1 input(s) left out; no sheet is made under --strict\n"},
        {"--strict with every input a photo", {"--strict", "a.jpg", "b.bmp"}, "", 0, two, ""},
        {"a missing file is an error, with or without --quiet",
         {"--quiet", "a.jpg", "missing.jpg", "x.png"},
         "",
         1,
         "",
         "morvel-sheet: missing.jpg: No such file or directory\n"},
        {"a --set value beyond the window's range",
         {"--set", "Szerokosc=70000", "a.jpg"},
         "",
         2,
         "",
         "morvel-sheet: --set Szerokosc takes a whole number from 1 to 10000, not \"70000\"\n"
         "Try 'morvel-sheet --help'.\n"},
        {"a list on standard input as -", {"-"}, "a.jpg\r\nb.bmp\n", 0, two, ""},
        {"a list on standard input as @-",
         {"b.bmp", "@-"},
         "x.png\na.jpg",
         0,
         two,
         skipped("x.png", notAPhoto) + onePng},
        {"NUL-separated names, a line break inside one",
         {"-0"},
         std::string("line\nbreak.jpg\0a.jpg\0", 20),
         0,
         two,
         ""},
        {"option spellings of getopt_long",
         {"-q50", "--grid=1x2", "-j1", "--qui", "a.jpg", "b.bmp"},
         "",
         0,
         two,
         ""},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt may warn on standard error when this variable is unset; the exact comparison of that
    // stream shows that no such line gets out.
    environment.remove("XDG_RUNTIME_DIR");
    for (const Case& c : cases) {
        // Removed before each run, so that the check of its existence below speaks of this run
        // alone.
        QFile::remove(q("sheet.jpg"));
        const CommandResult result =
            run(QStringList{"-o", "sheet.jpg"} + c.arguments, environment, {}, c.standardInput);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.meaning << "\n" << result.err;
        EXPECT_EQ(result.out, c.out) << c.meaning;
        EXPECT_EQ(result.err, c.err) << c.meaning;
        // The sheet exists exactly when the status is 0: a refused run leaves none.
        EXPECT_EQ(QFile::exists(q("sheet.jpg")), c.exitCode == 0) << c.meaning;
    }
}

// -o - writes to standard output the bytes -o FILE writes, and the size line goes to standard
// error.
TEST_F(SheetCommand, WritesTheSheetToStandardOutputInTheFormatGiven) {
    for (const char* format : {"jpg", "png", "bmp"}) {
        const QString file = q(std::string("sheet.") + format);
        const CommandResult toFile = run({"-o", file, q("a.jpg"), q("b.bmp")});
        ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
        // Standard output has no file extension to tell the format from, so --format gives it.
        const CommandResult piped = run({"-o", "-", "--format", format, q("a.jpg"), q("b.bmp")});
        ASSERT_EQ(piped.exitCode, 0) << format << "\n" << piped.err;
        // The size line moves to standard error because standard output may hold nothing but the
        // sheet's bytes.
        EXPECT_EQ(piped.err, "Wymiary Indeksu : [200]x[400]\n") << format;
        // Compared inside EXPECT_TRUE, so a failure does not print two binary files.
        EXPECT_TRUE(piped.out == test::ReadBytes(file.toStdString())) << format;
        const QImage sheet = QImage::fromData(QByteArray::fromStdString(piped.out));
        EXPECT_EQ(sheet.size(), QSize(200, 400)) << format;
    }
    // One file for each format, from the -o FILE runs; the piped runs add no sheet of their own.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).filter("sheet").size(), 3);
}

TEST_F(SheetCommand, ExitStatusesAndNoFileLeftBehindOnError) {
    struct Case {
        QStringList arguments;
        int exitCode;
    };
    // The cases with status 2 are faults in the command line itself, such as no input, an unknown
    // output type or an unknown key. Those with status 1 are well formed but end without a sheet.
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
        // A failing run has to say why; the wording is checked by other tests.
        if (c.exitCode != 0) {
            EXPECT_FALSE(result.err.empty());
        }
    }
    EXPECT_FALSE(QFile::exists(q("wide.jpg")));
    // Matches any name containing "wide", so a temporary file named after the target would be
    // found too.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).filter("wide").size(), 0);
}

TEST_F(SheetCommand, ASheetTooWideForJpegIsRefusedWithTheReason) {
    // The grid sets the width whatever the number of photos: 7 columns of 10000 pixels make 70000,
    // with a single photo given.
    const CommandResult result =
        run({"--grid", "7x1", "--set", "Szerokosc=10000", "-o", q("wide.jpg"), q("a.jpg")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("a JPEG file holds at most 65500 x 65500"), std::string::npos)
        << result.err;
}

// A sheet the output cannot hold, a preview too large to hold and a settings file that cannot
// be read are refused before any input is read: the missing input is never named.
TEST_F(SheetCommand, WhatCannotBeWrittenIsRefusedBeforeAnyInputIsRead) {
    // A real JPEG under a settings file's name: the content decides, not the extension.
    test::WriteTestJpeg(path("photo.ini"), test::MakePattern(32, 24));
    // A proper section and key come first, 20 bytes with their line ends, then a NUL and 0xFF. The
    // explicit length of 22 keeps the NUL from ending the string.
    test::WriteBytes(path("binary.ini"), std::string("[Parametry]\r\nTlo=0\r\n\0\xff", 22));
    struct Case {
        QStringList arguments;
        int exitCode;
        std::string message;
    };
    // The sizes in the messages follow from cells of 200 pixels: 1000 of them make 200000. As a
    // bitmap that is 200000 x 200000 x 3 bytes, or 114440 MB of 1048576 bytes. On paper 200000
    // pixels at 300 dpi are 200000 / 300 x 25.4 = 16933 mm, and 60000 pixels at 72 dpi are 21167
    // mm. The --fit box is refused with status 2, as its value alone is at fault.
    const std::vector<Case> cases{
        {{"--grid", "1000x1000", "-o", q("g.jpg")},
         1,
         "Cannot create file \"" + path("g.jpg") +
             "\". The sheet is 200000 x 200000 pixels; a JPEG file holds at most 65500 x 65500.\n"},
        {{"--grid", "1000x1000", "-o", q("g.png")},
         1,
         "Cannot create file \"" + path("g.png") +
             "\". The sheet is 200000 x 200000 pixels; a PNG sheet is written up to 65500 x "
             "65500, as a JPEG one.\n"},
        {{"--grid", "1000x1000", "-o", q("g.bmp")},
         1,
         "Cannot create file \"" + path("g.bmp") +
             "\". The sheet is 200000 x 200000 pixels; as a bitmap it would take 114440 MB, and a "
             "bitmap file holds at most 4 GB.\n"},
        {{"--grid", "1000x1000", "-o", q("g.pdf")},
         1,
         "Cannot create file \"" + path("g.pdf") +
             "\". The page is 16933 x 16933 mm (the sheet's 200000 x 200000 pixels at 300 dpi); a "
             "PDF page is at most 5080 mm (200 inches) on a side.\n"},
        {{"--grid", "300x1", "--dpi", "72", "-o", q("g.pdf")},
         1,
         "Cannot create file \"" + path("g.pdf") +
             "\". The page is 21167 x 71 mm (the sheet's 60000 x 200 pixels at 72 dpi); a PDF "
             "page is at most 5080 mm (200 inches) on a side.\n"},
        {{"--grid", "1000x1000", "--pages", "-o", q("p.jpg")},
         1,
         "Cannot create file \"" + path("p.jpg") +
             "\". The sheet is 200000 x 200000 pixels; a JPEG file holds at most 65500 x 65500.\n"},
        {{"--fit", "65500x65500", "-o", q("f.jpg")},
         2,
         "--fit 65500x65500 is too large: a preview holds at most 268435456 pixels "
         "(16384x16384)\nTry 'morvel-sheet --help'.\n"},
        {{"--settings", q("photo.ini"), "-o", q("s.jpg")},
         1,
         "Unable to read " + path("photo.ini") + ". Not a settings file\n"},
        {{"--settings", q("binary.ini"), "-o", q("s.jpg")},
         1,
         "Unable to read " + path("binary.ini") + ". Not a settings file\n"},
        {{"--settings", q("missing.ini"), "-o", q("s.jpg")},
         1,
         "Unable to read " + path("missing.ini") + ". No such file or directory\n"},
    };
    for (const Case& c : cases) {
        // The missing photo is added to every case. Its name would appear in the error text, which
        // is compared whole, if the inputs were looked at first.
        const CommandResult result = run(QStringList(c.arguments) << q("missing.jpg"));
        const std::string name = c.arguments.join(' ').toStdString();
        EXPECT_EQ(result.exitCode, c.exitCode) << name;
        EXPECT_EQ(result.err, "morvel-sheet: " + c.message) << name;
        // The five are the three files of SetUp() and the two settings files above.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 5) << name; // nothing new
    }
}

TEST_F(SheetCommand, AFailedSaveKeepsThePreviousFile) {
    // The content need not be a picture: only its bytes have to survive the refused save.
    test::WriteBytes(path("keep.jpg"), "previous sheet");
    const CommandResult result =
        run({"--grid", "7x1", "--set", "Szerokosc=10000", "-o", q("keep.jpg"), q("a.jpg")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(test::ReadBytes(path("keep.jpg")), "previous sheet");
}

TEST_F(SheetCommand, DecodeMemoryLimitSkipsPhotosNeedingMore) {
    // 4096 x 4096 grey progressive: 32 MB of coefficients are kept while its scans come in.
    QImage flat(4096, 4096, QImage::Format_RGB32);
    // A single colour keeps the file small, while the coefficients take memory by the picture's
    // dimensions: 4096 x 4096 of them at 2 bytes each are the 32 MB.
    flat.fill(qRgb(70, 70, 70));
    test::WriteTestJpeg(path("large.jpg"), flat, {.progressive = true, .greyscale = true});
    const QStringList inputs{q("b.bmp"), q("large.jpg")};
    // Without the option both photos are drawn, which shows that it is the limit below that leaves
    // one out.
    EXPECT_EQ(run(QStringList{"-o", q("both.png")} + inputs).out,
              "Wymiary Indeksu : [200]x[400]\n");
    // 16 MB is half of what the large photo needs, and the small bitmap still fits. A skipped
    // photo does not fail the run, and its cell is gone from the sheet.
    const CommandResult limited =
        run(QStringList{"--decode-memory", "16", "-o", q("limited.png")} + inputs);
    EXPECT_EQ(limited.exitCode, 0) << limited.err;
    EXPECT_EQ(limited.out, "Wymiary Indeksu : [200]x[200]\n");
    // Named with the decoder's reason, whatever its count of megabytes.
    EXPECT_TRUE(limited.err.starts_with("morvel-sheet: " + path("large.jpg") +
                                        ": not a readable JPEG photo: The picture needs "))
        << limited.err;
    EXPECT_TRUE(limited.err.ends_with("more than the 16 MB set aside for decoding, skipped\n"))
        << limited.err;
}

TEST_F(SheetCommand, FitWritesThePreviewOfTheSheetShrunkIntoTheBox) {
    const QStringList inputs{q("a.jpg"), q("b.bmp")};
    // The tighter side decides the scale: 50 / 400 is less than 50 / 200, so the 200 x 400 sheet
    // shrinks to an eighth, 25 x 50. Sketches are used on both sides of the comparison, so the
    // photos' own decoding plays no part.
    const CommandResult fitted =
        run(QStringList{"--sketch", "--fit", "50x50", "-o", q("fit.png")} + inputs);
    ASSERT_EQ(fitted.exitCode, 0) << fitted.err;
    EXPECT_EQ(fitted.out, "Wymiary Indeksu : [200]x[400]\n"); // the sheet's size, as ever
    const QImage preview(q("fit.png"));
    EXPECT_EQ(preview.size(), QSize(25, 50));
    // The whole sheet shrunk smoothly, as the window shows it.
    ASSERT_EQ(run(QStringList{"--sketch", "-o", q("whole.png")} + inputs).exitCode, 0);
    // The PNG may load in another pixel format, so it is brought to RGB32 before scaling to make
    // the two results comparable pixel for pixel.
    const QImage expected = QImage(q("whole.png"))
                                .convertToFormat(QImage::Format_RGB32)
                                .scaled(25, 50, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_EQ(test::FirstDifference(expected, preview), "");
    // A box with a zero side is a command line error, not an empty preview.
    EXPECT_EQ(run(QStringList{"--fit", "0x50", "-o", q("none.png")} + inputs).exitCode, 2);
}

TEST_F(SheetCommand, KeepGoingDrawsAPhotoThatCannotBeReadAsAPlaceholder) {
    // Unlike the cut-off file of another test, this one passes the first look at the inputs and
    // fails only when its picture is decoded, so it is not skipped but stops the run.
    test::WriteBytes(path("broken.jpg"),
                     test::WithoutQuantizationTables(test::ReadBytes(path("a.jpg"))));
    const QStringList inputs{q("b.bmp"), q("broken.jpg")};

    // Without --keep-going one such photo ends the run, and no partly drawn sheet is left.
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
    // The good photo must not be reported along with the broken one.
    EXPECT_EQ(kept.err.find("b.bmp"), std::string::npos) << kept.err;
    // The first cell has its photo, the second the white placeholder a sketch draws there.
    const QImage sheet(q("kept.png"));
    // The sketch supplies the expected placeholder. EXPECT is used in the lambda because ASSERT
    // returns without a value, which a function returning an image cannot do.
    const QImage sketch = [&] {
        EXPECT_EQ(run(QStringList{"--sketch", "-o", q("sketch.png")} + inputs).exitCode, 0);
        return QImage(q("sketch.png"));
    }();
    ASSERT_EQ(sheet.size(), QSize(200, 400));
    ASSERT_EQ(sketch.size(), sheet.size());
    // Only the lower cell, rows 200 to 399, is compared; the upper one differs by design, a photo
    // against a placeholder.
    EXPECT_EQ(test::FirstDifference(sketch.copy(0, 200, 200, 200), sheet.copy(0, 200, 200, 200)),
              "");
    EXPECT_NE(sheet.pixel(100, 100) & 0xFFFFFF, 0xFFFFFFu);
}

// Qt never sees the command's arguments nor the caller's platform choice: words shaped like Qt's
// options are inputs, and a display platform that cannot start (no X server here) is not used.
// Nothing of Qt's reaches standard error, also without XDG_RUNTIME_DIR.
TEST_F(SheetCommand, QtOptionsAndThePlatformVariableDoNotReachQt) {
    // Both words exist as files, so they are skipped as non-photos. If they did not, the run would
    // end with an error for a missing input.
    test::WriteBytes(path("-platform"), "not a photo");
    test::WriteBytes(path("xcb"), "not a photo");
    QProcessEnvironment xcb = QProcessEnvironment::systemEnvironment();
    xcb.insert("QT_QPA_PLATFORM", "xcb");
    xcb.insert("DISPLAY", ":987");
    xcb.remove("XDG_RUNTIME_DIR");
    struct Case {
        const char* name;
        QStringList arguments;
        QProcessEnvironment environment;
        std::string err;
    };
    // After -- every word is an input, even one starting with a dash. The two skip lines prove
    // that the words arrived as file names; in the second case standard error has to be empty.
    const std::vector<Case> cases{
        {"a Qt option after --",
         {"-o", q("s1.jpg"), "--", "-platform", "xcb", q("a.jpg"), q("b.bmp")},
         QProcessEnvironment::systemEnvironment(),
         "morvel-sheet: -platform: not a JPEG or BMP photo, skipped\n"
         "morvel-sheet: xcb: not a JPEG or BMP photo, skipped\n"},
        {"QT_QPA_PLATFORM=xcb", {"-o", q("s2.jpg"), q("a.jpg"), q("b.bmp")}, xcb, ""},
    };
    for (const Case& c : cases) {
        const CommandResult result = run(c.arguments, c.environment);
        ASSERT_EQ(result.exitCode, 0) << c.name << "\n" << result.err;
        // Both photos in each; "-platform" and "xcb" are files of the working folder, no photos.
        EXPECT_EQ(result.out, "Wymiary Indeksu : [200]x[400]\n") << c.name;
        EXPECT_EQ(result.err, c.err) << c.name;
    }
}

// A file size limit makes the output's writes fail as a full disk does, for root too; the
// limit's signal is ignored so that the write returns the error.
TEST_F(SheetCommand, AFailedWriteNamesTheFileAndTheSystemsReasonInEveryFormat) {
    for (const char* name : {"full.jpg", "full.png", "full.bmp"}) {
        const CommandResult result = run({"--grid", "1x1", "-o", q(name), q("a.jpg")},
                                         QProcessEnvironment::systemEnvironment(), [] {
                                             // The signal's default action would kill the command
                                             // before it could report anything.
                                             std::signal(SIGXFSZ, SIG_IGN);
                                             rlimit limit{};
                                             getrlimit(RLIMIT_FSIZE, &limit);
                                             // Only the soft limit is lowered and the hard one
                                             // stays as read, which needs no privileges. At 1024
                                             // bytes the sheet cannot be written whole in any of
                                             // the three formats.
                                             limit.rlim_cur = 1024;
                                             setrlimit(RLIMIT_FSIZE, &limit);
                                         });
        EXPECT_EQ(result.exitCode, 1) << name;
        EXPECT_NE(result.err.find("Cannot create file \"" + path(name) + "\". File too large"),
                  std::string::npos)
            << result.err;
        EXPECT_FALSE(QFile::exists(q(name))) << name;
    }
    // No other name containing "full" may remain either, such as a temporary one.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).filter("full").size(), 0);
}

// The sheet is drawn in bands of rows, but one band of a sheet 2,500,000 pixels wide needs 2.4 GB;
// the address space is limited so that the allocation fails the same way on any machine.
// AddressSanitizer reserves terabytes of address space up front, so the limit cannot be set
// under it.
TEST_F(SheetCommand, ASheetTooLargeForMemoryIsNamedWithItsSize) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "an address space limit cannot be set under the sanitizers";
#endif
    // A bitmap (of 3.5 GB) is the one format that holds a sheet this wide.
    const CommandResult result = run({"--sketch", "--grid", "250x1", "--set", "Szerokosc=10000",
                                      "--set", "Wysokosc=500", "-o", q("huge.bmp"), q("a.jpg")},
                                     QProcessEnvironment::systemEnvironment(), [] {
                                         // The cast comes before the shift because 2 << 30 does
                                         // not fit in a 32-bit int. The limit of 2 GB is below the
                                         // 2.4 GB that one band needs.
                                         constexpr rlim_t kAddressSpace = rlim_t(2) << 30;
                                         const rlimit limit{kAddressSpace, kAddressSpace};
                                         setrlimit(RLIMIT_AS, &limit);
                                     });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(
                  "morvel-sheet: Out of memory while composing a sheet of 2500000 x 500 pixels\n"),
              std::string::npos)
        << result.err;
    // The standard library's own text for a failed allocation must not reach the user; the sheet's
    // size is named instead.
    EXPECT_EQ(result.err.find("bad_alloc"), std::string::npos) << result.err;
    EXPECT_FALSE(QFile::exists(q("huge.bmp")));
}

TEST_F(SheetCommand, SketchDrawsPlaceholdersWithoutOpeningPhotos) {
    const CommandResult result = run({"--sketch", "-o", q("sketch.bmp"), q("a.jpg")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const QImage sheet(q("sketch.bmp"));
    ASSERT_EQ(sheet.size(), QSize(200, 200));
    // The middle of the cell is the white placeholder and not the photo's pattern, while the point
    // near the corner is still the black background around it.
    EXPECT_EQ(sheet.pixel(100, 100) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(sheet.pixel(5, 5) & 0xFFFFFF, 0u);
}

} // namespace
} // namespace morvel
