#include "gui/preview/SheetPrinting.h"

#include "files/AtomicFile.h"
#include "files/PictureError.h"
#include "index/PageFlow.h"
#include "index/PdfSheet.h"
#include "index/SheetComposition.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <memory>
#include <optional>
#include <string>

namespace morvel {

namespace {

[[noreturn]] void CannotPrint(const QPrinter& printer, const std::string& reason) {
    const QString name =
        printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    throw PictureError("Cannot print to \"" + name.toStdString() + "\". " + reason);
}

// The PDF file a printer prints into, written as a saved sheet is (AtomicFile): into a named
// temporary file beside it, which takes its place by an atomic rename in commit(), with the
// permissions of the file it replaces or those of any new file; removed when let go without it.
class PrintFile {
public:
    explicit PrintFile(QPrinter& printer)
        : m_printer(printer), m_target(printer.outputFileName()),
          m_file(QFile::encodeName(m_target).toStdString(), AtomicFile::TemporaryName::Always) {
        m_printer.setOutputFileName(QFile::decodeName(m_file.temporaryPath().c_str()));
    }
    ~PrintFile() { m_printer.setOutputFileName(m_target); }
    PrintFile(const PrintFile&) = delete;
    PrintFile& operator=(const PrintFile&) = delete;

    void commit() {
        try {
            m_file.commit();
        } catch (const PictureError&) {
            throw PictureError("Cannot print to \"" + m_target.toStdString() +
                               "\". The finished file could not take its place.");
        }
    }

private:
    QPrinter& m_printer;
    QString m_target;
    AtomicFile m_file;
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
