#include "gui/preview/SheetPrinting.h"

#include "files/PictureError.h"
#include "index/PageFlow.h"
#include "index/PdfSheet.h"
#include "index/SheetComposition.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace morvel {

namespace {

[[noreturn]] void CannotPrint(const QPrinter& printer, const std::string& reason) {
    const QString name =
        printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    throw PictureError("Cannot print to \"" + name.toStdString() + "\". " + reason);
}

// The process's umask, read without changing it (umask() would change it for every thread);
// the usual 022 where /proc does not tell.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:")) {
            return mode_t(std::stoul(line.substr(6), nullptr, 8));
        }
    }
    return 022;
}

// A temporary file is made readable by its owner only; the finished file gets the permissions
// of the file it replaces, or those of any new file (0666 less the umask), as a saved sheet does.
void GiveNewFilePermissions(const QString& temporary, const QString& target) {
    struct stat existing {};
    const mode_t mode =
        stat(QFile::encodeName(target).constData(), &existing) == 0 && S_ISREG(existing.st_mode)
            ? existing.st_mode & 07777
            : 0666 & ~CurrentUmask();
    chmod(QFile::encodeName(temporary).constData(), mode);
}

// The PDF file a printer prints into, written under a temporary name beside it: put in place by
// commit(), removed when let go without it.
class PrintFile {
public:
    explicit PrintFile(QPrinter& printer)
        : m_printer(printer), m_target(printer.outputFileName()),
          m_temporary(m_target + QStringLiteral(".XXXXXX")) {
        if (!m_temporary.open()) {
            CannotPrint(printer, m_temporary.errorString().toStdString());
        }
        m_temporary.close();
        m_printer.setOutputFileName(m_temporary.fileName());
    }
    ~PrintFile() { m_printer.setOutputFileName(m_target); }
    PrintFile(const PrintFile&) = delete;
    PrintFile& operator=(const PrintFile&) = delete;

    void commit() {
        GiveNewFilePermissions(m_temporary.fileName(), m_target);
        QFile::remove(m_target);
        if (!QFile::rename(m_temporary.fileName(), m_target)) {
            CannotPrint(m_printer, "The finished file could not take its place.");
        }
        m_temporary.setAutoRemove(false);
    }

private:
    QPrinter& m_printer;
    QString m_target;
    QTemporaryFile m_temporary;
};

// Ends the painter on every way out; a way out by an exception aborts the job first.
class PrintJob {
public:
    PrintJob(QPainter& painter, QPrinter& printer) : m_painter(painter), m_printer(printer) {}
    ~PrintJob() {
        if (!m_finished) {
            m_printer.abort();
        }
        if (m_painter.isActive()) {
            m_painter.end();
        }
    }
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    void finish() {
        m_finished = true;
        m_painter.end();
    }

private:
    QPainter& m_painter;
    QPrinter& m_printer;
    bool m_finished = false;
};

bool PrintsIntoPdfFile(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

} // namespace

void PrintSheet(QPrinter& printer, const PagedSheet& sheet, const ComposeOptions& options,
                const std::function<void()>& stopBeforeFinish) {
    // The first page is laid out first: without paper, its size is the page's.
    std::unique_ptr<SheetComposition> page = sheet.composePage(0, ComposeMode::Full);
    std::optional<PrintFile> file;
    if (PrintsIntoPdfFile(printer)) {
        file.emplace(printer);
    }
    printer.setResolution(sheet.setup().dpi);
    printer.setFullPage(true);
    printer.setPageLayout(PageLayoutOf(sheet.setup(), page->size()));
    QPainter painter;
    if (!painter.begin(&printer)) {
        CannotPrint(printer, "The printer could not start.");
    }
    PrintJob job(painter, printer);
    for (int k = 0; k < sheet.pageCount(); ++k) {
        if (k > 0) {
            page = sheet.composePage(k, ComposeMode::Full);
            if (!printer.newPage()) {
                CannotPrint(printer, "The printer took no further page.");
            }
        }
        PaintPageOnPaper(painter, *page, sheet.setup(), sheet.pageOptions(k, options));
    }
    stopBeforeFinish();
    job.finish();
    if (file) {
        file->commit();
    }
}

} // namespace morvel
