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
    PhotoOptions& photos = parameters.photos;
    photos.autoOrient = photos.autoOrient || options.photos.autoOrient;
    photos.convertToSrgb = photos.convertToSrgb || options.photos.convertToSrgb;
    photos.smoothShrink = photos.smoothShrink || options.photos.smoothShrink;
    photos.allFormats = photos.allFormats || options.photos.allFormats;
    photos.rawFiles = photos.rawFiles || options.photos.rawFiles;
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
