/*
 * Turns the parsed command line into the parts of a sheet run: parameters, photo order, grid,
 * checks and writing. TakeStoredParameters comes first, because it moves a project's photos into
 * the options and gives the base that BuildParameters lays the other settings over. ChooseGrid
 * then fixes the columns and rows that PhotosLeftOut and LayoutWarnings judge. Refusals are
 * thrown: UsageError for a mistaken command line, std::runtime_error for an output that cannot be
 * made.
 */
#include "cli/SheetJob.h"

#include "files/AtomicFile.h"
#include "files/FileDescriptor.h"
#include "files/SignalCleanup.h"
#include "index/CellLayout.h"
#include "index/GridRules.h"
#include "index/Paper.h"
#include "index/PdfSheet.h"
#include "index/SheetPreview.h"
#include "photolist/ListOperations.h"
#include "photolist/MetadataReader.h"
#include "picture/JpegCodec.h"
#include "settings/BatchSettings.h"
#include "settings/Presets.h"
#include "settings/ProjectFile.h"
#include "settings/SettingsFolder.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace morvel::cli {

namespace {

[[noreturn]] void CannotCreate(const std::string& path, const QString& reason) {
    throw std::runtime_error("Cannot create file \"" + path + "\". " + reason.toStdString());
}

std::string OutputName(const SheetOptions& options) {
    return options.toStandardOutput() ? "<standard output>" : options.output;
}

[[noreturn]] void CannotWriteOut(const std::string& reason) {
    throw std::runtime_error("Cannot write the sheet to standard output. " + reason);
}

// A single write may take fewer bytes than asked, as on a pipe, so the loop moves on by what was
// taken until nothing is left.
void WriteAll(int descriptor, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        // A signal came before any byte was written, so the same bytes are tried again.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            CannotWriteOut(std::strerror(errno));
        }
        data += written;
        size -= size_t(written);
    }
}

void CopyToStandardOutput(int source) {
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t got = ::read(source, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            CannotWriteOut(std::strerror(errno));
        }
        // Zero bytes mean the end of the file, the only way out without an exception.
        if (got == 0) {
            return;
        }
        WriteAll(STDOUT_FILENO, buffer.data(), size_t(got));
    }
}

// The page flags over the settings' page keys.
void ApplyPageOptions(const SheetOptions& options, PageSetup& setup) {
    // The flag can turn paging on but not off: settings that are already paged stay so without it.
    // Landscape below works the same way, while a given dpi or margin replaces the stored value.
    setup.paged = setup.paged || options.pages;
    if (!options.paper.empty()) {
        ReadPaperName(options.paper, setup);
    }
    setup.landscape = setup.landscape || options.landscape;
    setup.dpi = options.dpi.value_or(setup.dpi);
    setup.marginMm = options.pageMarginMm.value_or(setup.marginMm);
    // Tested after the merge, so a paper from the settings serves the flags as well as --paper
    // does. Only the flags are refused without a paper; a landscape or margin that came from the
    // settings passes. When both flags are given, the message names --landscape.
    const bool onPaper = setup.paged && PaperSize(setup);
    if (!onPaper && (options.landscape || options.pageMarginMm)) {
        throw UsageError{std::string(options.landscape ? "--landscape" : "--page-margin") +
                         " needs a paper: give --paper"};
    }
}

// --title, --background, --text-colour and --font over the settings.
void ApplyLookOptions(const SheetOptions& options, SheetParameters& parameters) {
    if (options.title) {
        parameters.addTitle = true;
        parameters.titleText = QString::fromStdString(*options.title);
    }
    parameters.backgroundColour = options.background.value_or(parameters.backgroundColour);
    // One colour, family and size go to both fonts. What is not given keeps each font's own value,
    // so captions and title can still differ.
    for (FontSpec* font : {&parameters.captionFont, &parameters.titleFont}) {
        font->colour = options.textColour.value_or(font->colour);
        if (options.fontFamily) {
            font->name = QString::fromStdString(*options.fontFamily);
        }
        font->size = options.fontSize.value_or(font->size);
    }
}

} // namespace

// The options are changed here: the project's photos go into projectPhotos, which CollectInputs
// reads, so this must run before the inputs are collected.
StoredParameters TakeStoredParameters(SheetOptions& options) {
    StoredParameters stored;
    std::optional<Project> project;
    if (!options.project.empty()) {
        project = ReadProjectFile(options.project);
        options.projectPhotos = std::move(project->photos);
    }
    if (!options.preset.empty()) {
        const SheetParameters preset = LoadPreset(options.preset, PresetFolder(SettingsFolder({})));
        stored.parameters = preset;
        // A preset brings its grid along only when it is paged. Otherwise stored.grid stays empty
        // and ChooseGrid works the grid out from the photo count.
        if (preset.pages.paged) {
            stored.grid = GridSize{preset.columns, preset.rows};
        }
    }
    // With both a project and a preset given, the project's parameters and grid replace the
    // preset's entirely. A project brings its grid whether paged or not.
    if (project) {
        stored.parameters = project->parameters;
        stored.grid = GridSize{project->parameters.columns, project->parameters.rows};
    }
    return stored;
}

SheetParameters BuildParameters(const SheetOptions& options,
                                const std::optional<SheetParameters>& stored) {
    // The layers go on in this order, each over the one before: stored parameters or the defaults,
    // the settings file, the single settings in their order, then the flags.
    SheetParameters parameters = stored.value_or(SheetParameters{});
    if (!options.settingsFile.empty()) {
        ReadParameterFile(options.settingsFile, parameters);
    }
    for (const auto& [key, value] : options.settings) {
        std::string error;
        if (!ApplyParameterSetting(parameters, key, value, error)) {
            throw UsageError{error};
        }
    }
    ApplyLookOptions(options, parameters);
    PhotoOptions& photos = parameters.photos;
    // Joined with "or": a flag adds to what the settings turned on, and leaving it out turns
    // nothing off.
    photos.autoOrient = photos.autoOrient || options.photos.autoOrient;
    photos.convertToSrgb = photos.convertToSrgb || options.photos.convertToSrgb;
    photos.smoothShrink = photos.smoothShrink || options.photos.smoothShrink;
    photos.allFormats = photos.allFormats || options.photos.allFormats;
    photos.rawFiles = photos.rawFiles || options.photos.rawFiles;
    ApplyPageOptions(options, parameters.pages);
    if (options.captionLines) {
        parameters.addCaptions = true;
        for (const CaptionLineEntry& entry : kCaptionLineTable) {
            // The given list is the whole choice: a line missing from it is hidden even if the
            // settings showed it.
            parameters.*entry.shown =
                std::ranges::find(*options.captionLines, entry.line) != options.captionLines->end();
        }
        parameters.captionOrder = *options.captionLines;
    }
    parameters.elideNames = parameters.elideNames || options.elideNames;
    return parameters;
}

void OrderPhotos(const SheetOptions& options, const SheetParameters& parameters,
                 std::vector<Photo>& photos) {
    switch (options.order) {
    case PhotoOrder::AsGiven:
        break;
    case PhotoOrder::Name: {
        ListState list;
        // SortByPath works on a ListState, so the photos are moved into one and back instead of
        // being copied.
        list.photos = std::move(photos);
        SortByPath(list);
        photos = std::move(list.photos);
        break;
    }
    case PhotoOrder::Natural:
        SortNaturally(photos);
        break;
    case PhotoOrder::CaptureTime:
        SortByCaptureTime(photos);
        break;
    }
    if (CaptionsNeedMetadata(parameters)) {
        ReadMissingMetadata(photos);
    }
}

void ChooseGrid(const SheetOptions& options, int photoCount, SheetParameters& parameters,
                std::optional<GridSize> stored) {
    // An empty list counts as one photo, which keeps the upper bounds of the clamps below from
    // being 0. The full count stays beside the capped n because the other side of the grid is
    // worked out from every photo.
    const int count = std::max(photoCount, 1);
    const int n = std::min(count, kLargestGridCount);
    // A grid flag of any kind sets the stored grid aside. Among the flags, --grid is used
    // unchanged and goes before a column count, which goes before a row count.
    if (stored && !options.grid && !options.columns && !options.rows) {
        // A page's grid as stored; one sheet's within the photo count, as the window keeps it.
        const int most = parameters.pages.paged ? kLargestGridCount : n;
        parameters.columns = std::clamp(stored->columns, kColumnsRange.minimum, most);
        parameters.rows = std::clamp(stored->rows, kRowsRange.minimum, most);
    } else if (options.grid) {
        parameters.columns = options.grid->first;
        parameters.rows = options.grid->second;
    } else if (options.columns) {
        // No more columns than photos: 20 columns asked for 6 photos become 6. The rows then
        // follow from the clamped number, not from the one asked for.
        parameters.columns = std::clamp(*options.columns, kColumnsRange.minimum, n);
        parameters.rows = std::min(RowsToHold(count, parameters.columns), kLargestGridCount);
    } else if (options.rows) {
        parameters.rows = std::clamp(*options.rows, kRowsRange.minimum, n);
        parameters.columns = std::min(ColumnsToHold(count, parameters.rows), kLargestGridCount);
    } else {
        const GridSize grid = GridAfterIntake(n);
        parameters.columns = grid.columns;
        parameters.rows = grid.rows;
    }
}

void CheckOutputCanHold(const SheetOptions& options, const PageSetup& pages, QSize size) {
    // An empty refusal means that the size fits. A PDF is judged by its page setup and size, an
    // image by the limits of its format.
    const std::string refusal =
        options.writesPdf() ? PdfPageRefusal(pages, size) : SheetSizeRefusal(options.format, size);
    if (!refusal.empty()) {
        CannotCreate(OutputName(options), QString::fromStdString(refusal));
    }
}

// Only --grid fixes the sheet's size before the photos are known; the other ways depend on their
// count and are passed over here. The parameters are a copy, so the trial grid does not reach the
// caller.
void CheckGridSheetBeforeInputs(const SheetOptions& options, SheetParameters parameters) {
    if (!options.grid) {
        return;
    }
    // The count of 1 has no effect, since --grid supplies both numbers.
    ChooseGrid(options, 1, parameters);
    ComposeOptions probe;
    // The compositions below hold no photos and are made just for this callback, which throws when
    // the output cannot hold the size. With --fit, the size after fitting is judged, as that is
    // what would be written.
    probe.onSizeKnown = [&options, &parameters](QSize size) {
        CheckOutputCanHold(options, parameters.pages,
                           options.fit ? FitSize(size, *options.fit) : size);
    };
    if (parameters.pages.paged) {
        const PagedSheet sheet(parameters, {});
        const SheetComposition page(sheet.parameters(), {}, ComposeMode::Sketch, probe);
    } else {
        const SheetComposition sheet(parameters, {}, ComposeMode::Sketch, probe);
    }
}

void WriteSheet(const QImage& sheet, const std::string& path, SheetFileFormat format, int quality) {
    const std::unique_ptr<SheetWriter> writer =
        OpenSheetWriter(path, format, sheet.size(), quality);
    // The whole image goes out as one band, converted first so that the caller may pass any QImage
    // format. An exception here means that finish is not reached.
    writer->writeBand(sheet.convertToFormat(QImage::Format_RGB32));
    writer->finish();
}

int PhotosLeftOut(const SheetParameters& parameters, int photoCount) {
    // Photos beyond one page's grid go on to further pages, so none is left out.
    if (parameters.pages.paged) {
        return 0;
    }
    return PhotosBeyondGrid({parameters.columns, parameters.rows}, photoCount);
}

// The page count decides which files are written, and each of them is checked. Every path is
// tested before any is compared with the photos, and the first failure throws.
void CheckOutputs(const SheetOptions& options, int pageCount, const std::vector<Photo>& photos) {
    if (options.toStandardOutput()) {
        return;
    }
    const std::vector<std::string> files = SheetOutputFiles(options.output, pageCount);
    for (const std::string& file : files) {
        CheckOutputPath(file);
    }
    if (const std::optional<OutputInput> clash = OutputThatIsAnInput(files, photos)) {
        throw std::runtime_error("Cannot create file \"" + clash->output +
                                 "\". It is the input \"" + clash->input +
                                 "\": an input is never written over");
    }
}

std::vector<std::string> LayoutWarnings(const SheetOptions& options, const SheetParameters& drawn,
                                        int photoCount) {
    std::vector<std::string> warnings;
    const bool onPaper = drawn.pages.paged && PaperSize(drawn.pages);
    const std::string cell =
        std::to_string(drawn.cellWidth) + "x" + std::to_string(drawn.cellHeight) + " pixels";
    // The smaller side decides. The advice differs because cells on paper come from dividing the
    // page, so fewer of them are larger, while otherwise their size is a setting.
    if (std::min(drawn.cellWidth, drawn.cellHeight) < kSmallestUsefulCell) {
        warnings.push_back(
            onPaper ? "the cells come out " + cell + " on the paper, under " +
                          std::to_string(kSmallestUsefulCell) +
                          " a side: --grid CxR with fewer cells a page makes them larger"
                    : "the cells are " + cell + ", under " + std::to_string(kSmallestUsefulCell) +
                          " a side: --set Szerokosc=W --set Wysokosc=H makes them larger");
    }
    const bool gridGiven = options.grid || options.columns || options.rows;
    // A grid given by flags brings no warning here, even with one column; a stored or automatic
    // one can.
    if (!gridGiven && drawn.columns == 1 && photoCount > kMostPhotosInOneColumn) {
        // The example is close to a square: 50 photos have a root of about 7.07, which gives 8
        // columns. On paper it is a fixed 4x5, as more pages can follow.
        const int columns = static_cast<int>(std::ceil(std::sqrt(double(photoCount))));
        const std::string example = onPaper ? "4x5"
                                            : std::to_string(columns) + "x" +
                                                  std::to_string(RowsToHold(photoCount, columns));
        warnings.push_back(
            std::to_string(photoCount) + " photos in one column (" + std::to_string(photoCount) +
            " rows): --grid CxR lays them out in more columns, e.g. --grid " + example);
    }
    return warnings;
}

void WriteOut(const SheetOptions& options, const std::function<void(const std::string&)>& write) {
    if (!options.toStandardOutput()) {
        write(options.output);
        return;
    }
    // The sheet is written as to a file in the temporary folder, then the file, already
    // unnamed, is copied out. The name is registered from its creation on, so that a signal
    // ending the run leaves nothing in the temporary folder.
    std::string path = QFile::encodeName(QDir::tempPath()).toStdString() + "/morvel-sheet-XXXXXX";
    RemovedOnSignal removedOnSignal;
    {
        // mkostemp creates the file and fills its name into path in one step. Signals wait until
        // that name is registered, since one arriving between the two would leave the file behind.
        const SignalsHeld held;
        const FileDescriptor created(::mkostemp(path.data(), O_CLOEXEC));
        if (created.get() < 0) {
            CannotWriteOut("No temporary file for the sheet: " + std::string(std::strerror(errno)));
        }
        removedOnSignal.reset(path);
    }
    // Removes the file when write throws. On the ordinary way out the name is already gone and
    // this second unlink finds nothing.
    struct RemovedAtEnd {
        const std::string& path;
        ~RemovedAtEnd() { ::unlink(path.c_str()); }
    } removedAtEnd{path};
    write(path);
    // Opened by name only after write has returned, so that if the writer put a new file in place
    // under this name, the new one is read. The open descriptor keeps the data readable once the
    // name is removed.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // Kept at once, because unlink may change errno. The failure is reported only after the name
    // is gone.
    const int openError = errno;
    ::unlink(path.c_str());
    // Given up only after the unlink, so there is no moment when the file has a name that a signal
    // would not clear.
    removedOnSignal.release();
    if (file.get() < 0) {
        CannotWriteOut(std::strerror(openError));
    }
    CopyToStandardOutput(file.get());
}

} // namespace morvel::cli
