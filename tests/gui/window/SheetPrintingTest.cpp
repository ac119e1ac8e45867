// Printing into a PDF file: the file is written as a saved sheet is, under a temporary name beside
// it, and takes its place only once every page is printed.
#include "gui/preview/SheetPrinting.h"
#include "index/PageFlow.h"
#include "support/PhotoRecords.h"
#include "support/TestPhotos.h"

#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>

namespace morvel {
namespace {

// Prints a small paged sheet over an existing PDF target and watches the output folder before,
// during and after. SetUp prepares the photos, the parameters and a target with known bytes and a
// known mode; the helpers read back the folder's files, the target's bytes and its mode.
// PrintSheet calls the function given last when the pages are done but the target is not yet
// replaced, and the tests use that moment to look at the folder or to throw. The printer is shared
// by all steps of a test, so its file name has to be restored each time.
class SheetPrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_photoFolder.isValid());
        ASSERT_TRUE(m_outputFolder.isValid());
        // Five photos on sheets of 2 x 2 cells need two pages, four photos on the first and one on
        // the second.
        for (int i = 0; i < 5; ++i) {
            const std::string name =
                m_photoFolder.path().toStdString() + "/photo-" + std::to_string(i) + ".jpg";
            test::WriteTestJpeg(name, test::MakePattern(120, 90, unsigned(i + 1)));
            m_photos.push_back(test::PhotoRecord(name, 120, 90));
        }
        m_parameters.columns = 2;
        m_parameters.rows = 2;
        m_parameters.pages.paged = true;
        m_parameters.pages.dpi = 72;
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(target());
        test::WriteBytes(target().toStdString(), "the previous document");
        // 0640 differs from the 0644 a new file gets under the usual umask 022, so a replacement
        // that did not copy the mode would be noticed.
        ASSERT_EQ(chmod(target().toLocal8Bit().constData(), 0640), 0);
    }

    QString target() const { return m_outputFolder.filePath(QStringLiteral("printed.pdf")); }
    QStringList outputFiles() const {
        // Includes hidden files, so a temporary file with a leading dot cannot escape the checks.
        return QDir(m_outputFolder.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    std::string targetBytes() const { return test::ReadBytes(target().toStdString()); }
    unsigned targetMode() const {
        struct stat status {};
        EXPECT_EQ(stat(target().toLocal8Bit().constData(), &status), 0);
        // Drops the file type and keeps the permission bits: 0100640 becomes 0640.
        return status.st_mode & 07777;
    }

    QTemporaryDir m_photoFolder;
    QTemporaryDir m_outputFolder;
    std::vector<Photo> m_photos;
    SheetParameters m_parameters;
    QPrinter m_printer{QPrinter::HighResolution};
};

TEST_F(SheetPrintingTest, PrintingOverAFileKeepsItWholeUntilEveryPageIsPrinted) {
    const PagedSheet sheet(m_parameters, m_photos);
    ASSERT_EQ(sheet.pageCount(), 2);
    bool finishing = false;
    PrintSheet(m_printer, sheet, {}, [&] {
        // Set before the checks, because a failing ASSERT below leaves only this function and
        // printing would go on.
        finishing = true;
        EXPECT_EQ(targetBytes(), "the previous document");
        const QStringList files = outputFiles();
        ASSERT_EQ(files.size(), 2) << files.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(files.contains(QStringLiteral("printed.pdf")));
        EXPECT_TRUE(files.filter(QStringLiteral("printed.pdf.tmp-")).size() == 1)
            << "the pages go to a named file beside the target";
    });
    // Without this, a callback that was never called would let all the checks inside it pass
    // unseen.
    ASSERT_TRUE(finishing);
    EXPECT_EQ(outputFiles(), QStringList{QStringLiteral("printed.pdf")});
    const std::string printed = targetBytes();
    // Searching backwards from position 0 can match only at the very start, so the result is 0 or
    // npos.
    EXPECT_EQ(printed.rfind("%PDF-", 0), 0u) << "the printed document took the file's place";
    EXPECT_NE(printed.find("%%EOF"), std::string::npos) << "and it is whole";
    EXPECT_EQ(targetMode(), 0640u) << "with the permissions of the file it replaced";
    EXPECT_EQ(m_printer.outputFileName(), target()) << "the printer names the file again";
}

// A stop asked for at the last moment, and a failure while the pages are painted: the previous
// file stays as it was, and nothing else is left beside it.
TEST_F(SheetPrintingTest, AFailedOrStoppedPrintLeavesThePreviousFileAndNoTemporaryFile) {
    struct Case {
        const char* meaning;
        bool failWhilePainting;
    };
    for (const Case& c :
         {Case{"a stop before the finish", false}, Case{"a failure while painting", true}}) {
        SCOPED_TRACE(c.meaning);
        const PagedSheet sheet(m_parameters, m_photos);
        ComposeOptions options;
        if (c.failWhilePainting) {
            options.onProgress = [](int done, int) {
                // Lets progress 1 and 2 pass and throws at the first higher value, when part of
                // the sheet has already been painted.
                if (done > 2) {
                    throw std::runtime_error("stopped while painting");
                }
            };
        }
        bool stopAsked = false;
        const auto stopBeforeFinish = [&] {
            stopAsked = true;
            throw std::runtime_error("stopped before the finish");
        };
        EXPECT_THROW(PrintSheet(m_printer, sheet, options, stopBeforeFinish), std::runtime_error);
        // A failure while painting must skip the finish callback; only the other case reaches it.
        EXPECT_EQ(stopAsked, !c.failWhilePainting);
        // Both cases print to the same target with the same printer, so the second one also relies
        // on the first having left everything as SetUp made it.
        EXPECT_EQ(outputFiles(), QStringList{QStringLiteral("printed.pdf")});
        EXPECT_EQ(targetBytes(), "the previous document");
        EXPECT_EQ(targetMode(), 0640u);
        EXPECT_EQ(m_printer.outputFileName(), target());
    }
}

} // namespace
} // namespace morvel
