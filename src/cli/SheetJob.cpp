#include "cli/SheetJob.h"

#include "files/AtomicFile.h"
#include "files/FileDescriptor.h"
#include "index/GridRules.h"
#include "index/Paper.h"
#include "picture/JpegCodec.h"
#include "settings/BatchSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <new>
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

void WriteAll(int descriptor, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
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
        if (got == 0) {
            return;
        }
        WriteAll(STDOUT_FILENO, buffer.data(), size_t(got));
    }
}

// The page flags over the settings' page keys.
void ApplyPageOptions(const SheetOptions& options, PageSetup& setup) {
    setup.paged = setup.paged || options.pages;
    if (!options.paper.empty()) {
        ReadPaperName(options.paper, setup);
    }
    setup.landscape = setup.landscape || options.landscape;
    setup.dpi = options.dpi.value_or(setup.dpi);
    setup.marginMm = options.pageMarginMm.value_or(setup.marginMm);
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
    for (FontSpec* font : {&parameters.captionFont, &parameters.titleFont}) {
        font->colour = options.textColour.value_or(font->colour);
        if (options.fontFamily) {
            font->name = QString::fromStdString(*options.fontFamily);
        }
        font->size = options.fontSize.value_or(font->size);
    }
}

} // namespace

SheetParameters BuildParameters(const SheetOptions& options) {
    SheetParameters parameters;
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
    photos.autoOrient = photos.autoOrient || options.photos.autoOrient;
    photos.convertToSrgb = photos.convertToSrgb || options.photos.convertToSrgb;
    photos.smoothShrink = photos.smoothShrink || options.photos.smoothShrink;
    photos.allFormats = photos.allFormats || options.photos.allFormats;
    ApplyPageOptions(options, parameters.pages);
    return parameters;
}

void ChooseGrid(const SheetOptions& options, int photoCount, SheetParameters& parameters) {
    const int count = std::max(photoCount, 1);
    const int n = std::min(count, kLargestGridCount);
    if (options.grid) {
        parameters.columns = options.grid->first;
        parameters.rows = options.grid->second;
    } else if (options.columns) {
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

void CheckOutputCanHold(const SheetOptions& options, QSize size) {
    const std::string refusal = SheetSizeRefusal(options.format, size);
    if (!refusal.empty()) {
        CannotCreate(OutputName(options), QString::fromStdString(refusal));
    }
}

void WriteSheet(const QImage& sheet, const std::string& path, SheetFileFormat format, int quality) {
    const std::unique_ptr<SheetWriter> writer =
        OpenSheetWriter(path, format, sheet.size(), quality);
    writer->writeBand(sheet.convertToFormat(QImage::Format_RGB32));
    writer->finish();
}

int PhotosLeftOut(const SheetParameters& parameters, int photoCount) {
    if (parameters.pages.paged) {
        return 0;
    }
    const long long cells = static_cast<long long>(parameters.columns) * parameters.rows;
    return int(std::max<long long>(photoCount - cells, 0));
}

std::vector<std::string> LayoutWarnings(const SheetOptions& options, const SheetParameters& drawn,
                                        int photoCount) {
    std::vector<std::string> warnings;
    const bool onPaper = drawn.pages.paged && PaperSize(drawn.pages);
    const std::string cell =
        std::to_string(drawn.cellWidth) + "x" + std::to_string(drawn.cellHeight) + " pixels";
    if (std::min(drawn.cellWidth, drawn.cellHeight) < kSmallestUsefulCell) {
        warnings.push_back(
            onPaper ? "the cells come out " + cell + " on the paper, under " +
                          std::to_string(kSmallestUsefulCell) +
                          " a side: --grid CxR with fewer cells a page makes them larger"
                    : "the cells are " + cell + ", under " + std::to_string(kSmallestUsefulCell) +
                          " a side: --set Szerokosc=W --set Wysokosc=H makes them larger");
    }
    const bool gridGiven = options.grid || options.columns || options.rows;
    if (!gridGiven && drawn.columns == 1 && photoCount > kMostPhotosInOneColumn) {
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
    // The sheet is written as to a file, then the file, already unnamed, is copied out.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/morvel-sheet-XXXXXX"));
    if (!folder.isValid()) {
        CannotWriteOut("No temporary folder for the sheet: " + folder.errorString().toStdString());
    }
    const std::string path =
        QFile::encodeName(folder.filePath(QStringLiteral("sheet"))).toStdString();
    write(path);
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const int openError = errno;
    folder.remove();
    if (file.get() < 0) {
        CannotWriteOut(std::strerror(openError));
    }
    CopyToStandardOutput(file.get());
}

} // namespace morvel::cli
