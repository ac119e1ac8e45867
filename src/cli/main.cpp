// morvel-sheet: makes the same index sheets as the window, from the command line.
#include "cli/SheetInputs.h"
#include "cli/SheetJob.h"
#include "cli/SheetOptions.h"
#include "files/AtomicFile.h"
#include "index/Composer.h"
#include "index/PageFlow.h"
#include "index/PdfSheet.h"
#include "index/SheetComposition.h"
#include "index/SheetPreview.h"
#include "picture/DecodeMemory.h"
#include "picture/LibraryMessages.h"

#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void ShowProgress(int done, int total) {
    std::fprintf(stderr, "\r%d/%d", done, total);
    if (done == total) {
        std::fputc('\n', stderr);
    }
}

// The error names the photo; the path is given again so that a script can pick it out.
void ReportSkippedPhoto(const std::string& path, const std::string& reason) {
    std::cerr << "morvel-sheet: " << reason << "\nmorvel-sheet: drawn as a placeholder: " << path
              << "\n";
}

// Qt's own notes ("QStandardPaths: XDG_RUNTIME_DIR not set...", font fallbacks) say nothing about
// the sheet, so only its critical and fatal messages reach standard error. The program's own
// errors never go through Qt's logging.
void KeepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::cerr << "morvel-sheet: " << message.toStdString() << "\n";
    }
}

// What a picture library says about a file it reads ("TIFFFillStrip: ..."), with the file's name.
void ReportLibraryMessage(const std::string& path, const std::string& message) {
    std::cerr << "morvel-sheet: " << (path.empty() ? "" : path + ": ") << message << "\n";
}

// Standard error written a block at a time: a list of a million missing names is named in a
// few hundred writes rather than millions (std::cerr writes each piece at once).
class BlockedErrorText {
public:
    BlockedErrorText() = default;
    ~BlockedErrorText() { flush(); }
    BlockedErrorText(const BlockedErrorText&) = delete;
    BlockedErrorText& operator=(const BlockedErrorText&) = delete;

    void add(const std::string& path, const std::string& reason, const char* ending) {
        m_text.append("morvel-sheet: ").append(path).append(": ").append(reason).append(ending);
        if (m_text.size() >= kBlockBytes) {
            flush();
        }
    }
    void flush() {
        std::cerr.write(m_text.data(), static_cast<std::streamsize>(m_text.size()));
        std::cerr.flush();
        m_text.clear();
    }

private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    std::string m_text;
};

// Names what intake left out as it is found: a named file that does not exist always, any other
// input left out unless --quiet (with --strict always).
morvel::cli::InputReport ReportTo(BlockedErrorText& errors,
                                  const morvel::cli::SheetOptions& options) {
    const bool nameLeftOut = options.strict || !options.quiet;
    const char* ending = options.strict ? "\n" : ", skipped\n";
    return [&errors, nameLeftOut, ending](const morvel::cli::LeftOutInput& input, bool missing) {
        if (missing) {
            errors.add(input.path, input.reason, "\n");
        } else if (nameLeftOut) {
            errors.add(input.path, input.reason, ending);
        }
    };
}

// Files left out for their type alone, of types --all-formats or --raw takes, said once each in a
// summary.
void ReportOtherFormats(const morvel::cli::SheetInputs& inputs,
                        const morvel::cli::SheetOptions& options) {
    if (!options.strict && options.quiet) {
        return;
    }
    const std::pair<int, const char*> summaries[] = {
        {inputs.otherFormats,
         " of other formats skipped: --all-formats takes PNG, GIF, TIFF, WebP, HEIC and AVIF\n"},
        {inputs.rawFormats, " of camera RAW formats skipped: --raw takes CR2, CR3, NEF, ARW, DNG, "
                            "RAF, ORF, RW2 and the others LibRaw reads\n"},
    };
    for (const auto& [count, text] : summaries) {
        if (count > 0) {
            std::cerr << "morvel-sheet: " << count << (count == 1 ? " file" : " files") << text;
        }
    }
}

// Returns false when what intake left out ends the run: a named file that does not exist always
// does, any input left out does under --strict.
bool InputsAllowASheet(const morvel::cli::SheetInputs& inputs,
                       const morvel::cli::SheetOptions& options) {
    if (!inputs.missing.empty()) {
        return false;
    }
    if (options.strict && inputs.leftOutCount > 0) {
        std::cerr << "morvel-sheet: " << inputs.leftOutCount
                  << " input(s) left out; no sheet is made under --strict\n";
        return false;
    }
    return true;
}

// Without pages a grid with fewer cells than photos leaves the rest out: said, not silent.
void WarnOfPhotosLeftOut(const morvel::SheetParameters& parameters, int photoCount) {
    const int leftOut = morvel::cli::PhotosLeftOut(parameters, photoCount);
    if (leftOut > 0) {
        std::cerr << "morvel-sheet: the " << parameters.columns << "x" << parameters.rows
                  << " grid holds " << photoCount - leftOut << " of " << photoCount << " photos; "
                  << leftOut << " left out (--pages would put them on further "
                  << "pages)\n";
    }
}

// Page files of an earlier, longer run are left as they were, and named, so that the set in the
// folder is never taken for this run's by mistake.
void WarnOfStalePages(const std::string& output, int pageCount) {
    for (const std::string& page : morvel::StalePageFiles(output, pageCount)) {
        std::cerr << "morvel-sheet: " << page
                  << ": a page of an earlier, longer run, left as it was\n";
    }
}

void WarnOfLayout(const morvel::cli::SheetOptions& options, const morvel::SheetParameters& drawn,
                  int photoCount) {
    for (const std::string& warning : morvel::cli::LayoutWarnings(options, drawn, photoCount)) {
        std::cerr << "morvel-sheet: " << warning << "\n";
    }
}

// "Wymiary Indeksu : [W]x[H]" of a page, and with several pages their count; on standard error
// when the sheet goes to standard output.
void ReportSize(const morvel::cli::SheetOptions& options, QSize size, int pageCount) {
    std::ostream& out = options.toStandardOutput() ? std::cerr : std::cout;
    out << morvel::SheetSizeLabel(size).toStdString() << "\n";
    if (options.pages) {
        out << "Strony : [" << pageCount << "]\n";
    }
    out << std::flush;
}

int MakeSheet(morvel::cli::SheetOptions options) {
    using namespace morvel;
    const cli::StoredParameters stored = cli::TakeStoredParameters(options);
    SheetParameters parameters = cli::BuildParameters(options, stored.parameters);
    SetDecodeMemoryLimit(int64_t(options.decodeMemoryMb) * 1024 * 1024);
    cli::CheckGridSheetBeforeInputs(options, parameters);
    BlockedErrorText errors;
    cli::SheetInputs inputs =
        cli::CollectInputs(options, std::cin, parameters.photos, ReportTo(errors, options));
    errors.flush();
    ReportOtherFormats(inputs, options);
    if (!InputsAllowASheet(inputs, options)) {
        return kExitFailed;
    }
    if (inputs.photos.empty()) {
        std::cerr << "morvel-sheet: no readable "
                  << (parameters.photos.allFormats ? ""
                      : parameters.photos.rawFiles ? "JPEG, BMP or camera RAW "
                                                   : "JPEG or BMP ")
                  << "photos among the inputs\n";
        return kExitFailed;
    }
    cli::OrderPhotos(options, parameters, inputs.photos);
    cli::ChooseGrid(options, static_cast<int>(inputs.photos.size()), parameters, stored.grid);

    ComposeOptions composeOptions;
    composeOptions.jobs = options.jobs;
    composeOptions.onSizeKnown = [&](QSize size) {
        cli::CheckOutputCanHold(options, parameters.pages,
                                options.fit ? FitSize(size, *options.fit) : size);
    };
    if (options.keepGoing) {
        composeOptions.onPhotoFailed = ReportSkippedPhoto;
    }
    if (::isatty(STDERR_FILENO)) {
        composeOptions.onProgress = ShowProgress;
    }
    const ComposeMode mode = options.sketch ? ComposeMode::Sketch : ComposeMode::Full;
    WarnOfPhotosLeftOut(parameters, static_cast<int>(inputs.photos.size()));
    if (options.fit) {
        cli::CheckOutputs(options, 1, inputs.photos);
        WarnOfLayout(options, parameters, static_cast<int>(inputs.photos.size()));
        SheetComposition composition(parameters, inputs.photos, mode, composeOptions);
        const QImage preview = ComposePreview(composition, *options.fit);
        cli::WriteOut(options, [&](const std::string& path) {
            cli::WriteSheet(preview, path, options.format, options.quality);
        });
        ReportSize(options, composition.size(), 1);
        return 0;
    }
    const PagedSheet sheet(parameters, inputs.photos);
    WarnOfLayout(options, sheet.parameters(), static_cast<int>(inputs.photos.size()));
    if (options.toStandardOutput() && !options.writesPdf() && sheet.pageCount() > 1) {
        std::cerr << "morvel-sheet: the sheet has " << sheet.pageCount()
                  << " pages, one file each: -o - takes one picture (write a PDF or files)\n";
        return kExitFailed;
    }
    const bool pageFiles = !options.writesPdf();
    cli::CheckOutputs(options, pageFiles ? sheet.pageCount() : 1, inputs.photos);
    QSize pageSize;
    composeOptions.onSizeKnown = [&](QSize size) {
        pageSize = size;
        cli::CheckOutputCanHold(options, sheet.setup(), size);
    };
    cli::WriteOut(options, [&](const std::string& path) {
        if (options.writesPdf()) {
            WritePdf(path, sheet, mode, composeOptions);
        } else {
            WritePages(sheet, path, options.format, options.quality, mode, composeOptions);
        }
    });
    ReportSize(options, pageSize, sheet.pageCount());
    if (pageFiles && parameters.pages.paged && !options.toStandardOutput()) {
        WarnOfStalePages(options.output, sheet.pageCount());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    using namespace morvel::cli;
    // The sheet is drawn in memory: no display is ever needed, whatever the environment says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(KeepQtQuiet);
    morvel::SetLibraryMessageHandler(ReportLibraryMessage);
    morvel::RemoveTemporaryFilesOnSignals();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        const SheetOptions options = ParseSheetOptions(arguments);
        if (options.help) {
            std::cout << UsageText();
            return 0;
        }
        if (options.version) {
            std::cout << "morvel-sheet " << MORVEL_VERSION << "\n";
            return 0;
        }
        if (options.toStandardOutput() && ::isatty(STDOUT_FILENO)) {
            throw UsageError{"-o - does not write a picture to a terminal: redirect standard "
                             "output to a file or a pipe"};
        }
        // Qt sees only the program name: every other argument is ours, even one shaped like a
        // Qt option ("-platform", "-style").
        int qtArgumentCount = 1;
        QGuiApplication application(qtArgumentCount, argv);
        return MakeSheet(options);
    } catch (const UsageError& error) {
        std::cerr << "morvel-sheet: " << error.message << "\nTry 'morvel-sheet --help'.\n";
        return kExitUsage;
    } catch (const std::bad_alloc&) {
        std::cerr << "morvel-sheet: out of memory: the photos or the sheet are too large for the "
                     "memory this process may use\n";
        return kExitFailed;
    } catch (const std::exception& error) {
        std::cerr << "morvel-sheet: " << error.what() << "\n";
        return kExitFailed;
    }
}
