// morvel-sheet with pages, paper and PDF output, run as the real executable.
#include "cli/SheetCommandRun.h"
#include "cli/SheetOptions.h"
#include "support/TestPhotos.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace morvel::cli {
namespace {

using test::CommandResult;

// Drives the sheet command over seven generated photos and checks how they divide into pages,
// whether written as picture files or as one PDF. Each test starts in a fresh folder with the
// photos already written; run() adds them after the options, and the test then looks at the exit
// code, the two output streams and the files left behind. On a 2x2 grid seven photos need two
// pages, four photos and then three, and several tests rest on that split.
class PagedSheetCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        for (int i = 0; i < 7; ++i) {
            test::WriteTestJpeg(path("photo" + std::to_string(i) + ".jpg"),
                                test::MakePattern(160, 120, unsigned(i + 1)));
            // The order matters: photos fill the cells in argument order, so photo6.jpg, the
            // seventh, falls on the second page of a 2x2 grid.
            m_inputs << q("photo" + std::to_string(i) + ".jpg");
        }
    }

    std::string path(const std::string& name) const {
        return (m_dir.path() + "/").toStdString() + name;
    }
    QString q(const std::string& name) const { return QString::fromStdString(path(name)); }

    CommandResult run(const QStringList& arguments) const {
        return test::RunSheetCommand(m_dir.path(), arguments + m_inputs);
    }

    // The pattern keeps the input photos out of the list. QDir sorts by name unless told
    // otherwise, so the result can be compared with a list written in name order.
    QStringList files() const { return QDir(m_dir.path()).entryList({"sheet*"}, QDir::Files); }

    QTemporaryDir m_dir;
    QStringList m_inputs;
};

TEST_F(PagedSheetCommand, PagesAreWrittenOneFileEachNumberedBeforeTheExtension) {
    const CommandResult result = run({"--pages", "--grid", "2x2", "-o", q("sheet.png")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Wymiary Indeksu : [400]x[400]\nStrony : [2]\n");
    EXPECT_EQ(files(), (QStringList{"sheet-1.png", "sheet-2.png"}));
    const QImage first(q("sheet-1.png"));
    const QImage last(q("sheet-2.png"));
    EXPECT_EQ(first.size(), QSize(400, 400));
    EXPECT_EQ(last.size(), QSize(400, 400));        // the last page partly filled, the same size
    // Cells are 200 pixels square, so (300, 300) is the middle of the bottom right cell and (100,
    // 300) the middle of the bottom left one.
    EXPECT_EQ(last.pixel(300, 300), qRgb(0, 0, 0)); // its fourth cell: background
    EXPECT_NE(last.pixel(100, 300), qRgb(0, 0, 0)); // its third: the seventh photo
}

TEST_F(PagedSheetCommand, OnePageKeepsTheNameItWasGiven) {
    // Nine cells hold all seven photos, so there is a single page and its name gets no number,
    // though the page count is still printed.
    const CommandResult result = run({"--pages", "--grid", "3x3", "-o", q("sheet.jpg")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(files(), QStringList{"sheet.jpg"});
    EXPECT_TRUE(result.out.ends_with("Strony : [1]\n")) << result.out;
}

TEST_F(PagedSheetCommand, WithoutPagesAGridTooSmallIsOneSheetAndAWarningCountsThePhotosLeftOut) {
    const CommandResult result = run({"--grid", "2x2", "-o", q("sheet.jpg")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(files(), QStringList{"sheet.jpg"});
    EXPECT_EQ(result.out, "Wymiary Indeksu : [400]x[400]\n");
    // Seven photos less four cells leaves three out. The run still succeeds, and the warning goes
    // to standard error so that standard output holds the size line alone.
    EXPECT_NE(result.err.find("holds 4 of 7 photos; 3 left out"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--pages"), std::string::npos) << result.err;

    const CommandResult holdsAll = run({"--grid", "3x3", "-o", q("sheet.jpg")});
    EXPECT_EQ(holdsAll.err, "");
}

TEST_F(PagedSheetCommand, APdfOnPaperHoldsEveryPageAtThePapersSize) {
    // The paper is given without --pages, yet the photos past the fourth go on to a second page.
    const CommandResult result =
        run({"--paper", "A5", "--grid", "2x2", "--set", "DopInfo=1", "-o", q("sheet.pdf")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Strony : [2]"), std::string::npos);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {q("sheet.pdf")});
    // pdfinfo has to be on the PATH; without it the wait fails and the test stops here.
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    // A5 is 148 x 210 mm: 148 / 25.4 * 72 = 419.5 and 210 / 25.4 * 72 = 595.3 points, rounded to
    // 420 x 595.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page size:\\s+420 x 595 pts"))))
        << text.toStdString();
}

TEST_F(PagedSheetCommand, SeveralPagesDoNotGoToStandardOutputAsPictures) {
    const CommandResult result = run({"--pages", "--grid", "2x2", "--format", "png", "-o", "-"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("2 pages"), std::string::npos) << result.err;
}

TEST_F(PagedSheetCommand, PageSettingsThatNeedAPaperAreRefusedWithoutOne) {
    for (const QString& option :
         {QStringLiteral("--landscape"), QStringLiteral("--page-margin=5")}) {
        // Both runs pass --pages, so asking for pages does not count as giving a paper. Exit code
        // 2 marks refused options, against 1 for a run that fails later.
        const CommandResult result = run({option, "--pages", "-o", q("sheet.pdf")});
        EXPECT_EQ(result.exitCode, 2) << option.toStdString();
        EXPECT_NE(result.err.find("needs a paper"), std::string::npos) << result.err;
        EXPECT_TRUE(files().isEmpty());
    }
}

TEST_F(PagedSheetCommand, APageThatFailsTakesThePagesWrittenBeforeItAway) {
    // The damaged photo belongs to page 2, so page 1 comes before the failure. A leftover
    // sheet-1.png or a partial sheet.pdf would both show up in files().
    test::WriteBytes(path("photo6.jpg"),
                     test::WithoutQuantizationTables(test::ReadBytes(path("photo6.jpg"))));
    for (const char* output : {"sheet.png", "sheet.pdf"}) {
        const CommandResult result = run({"--pages", "--grid", "2x2", "-o", q(output)});
        EXPECT_EQ(result.exitCode, 1) << output;
        EXPECT_NE(result.err.find("photo6.jpg"), std::string::npos) << result.err;
        EXPECT_EQ(files(), QStringList()) << output;
    }
}

TEST_F(PagedSheetCommand, ADocumentThatCannotBeWrittenLeavesNothing) {
    // The folder "missing" is never made, so it is the output path that fails while all seven
    // photos are readable.
    const CommandResult result =
        run({"--paper", "A4", "--grid", "1x1", "-o", q("missing/sheet.pdf")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("missing/sheet.pdf"), std::string::npos) << result.err;
}

} // namespace
} // namespace morvel::cli
