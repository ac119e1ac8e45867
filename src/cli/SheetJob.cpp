#include "cli/SheetJob.h"

#include "index/GridRules.h"
#include "index/IndexJpeg.h"
#include "picture/AtomicFile.h"
#include "picture/AtomicFileDevice.h"
#include "picture/FileDescriptor.h"
#include "picture/JpegCodec.h"
#include "settings/BatchSettings.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace morvel::cli {

namespace {

[[noreturn]] void CannotCreate(const std::string& path, const QString& reason) {
    throw std::runtime_error("Cannot create file \"" + path + "\". " + reason.toStdString());
}

// Encoded by Qt's writer straight into an AtomicFile, which replaces the target once complete.
void WriteLossless(const QImage& sheet, const std::string& path, const char* format) {
    AtomicFile file(path);
    AtomicFileDevice device(file);
    QImageWriter writer(&device, format);
    if (!writer.write(sheet)) {
        if (!file.failure().empty()) {
            file.throwFailure();
        }
        CannotCreate(path, writer.errorString());
    }
    file.commit();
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

} // namespace

IndexParameters BuildParameters(const SheetOptions& options) {
    IndexParameters parameters;
    if (!options.settingsFile.empty()) {
        ReadParameterFile(options.settingsFile, parameters);
    }
    for (const auto& [key, value] : options.settings) {
        std::string error;
        if (!ApplyParameterSetting(parameters, key, value, error)) {
            throw UsageError{error};
        }
    }
    return parameters;
}

void ChooseGrid(const SheetOptions& options, int photoCount, IndexParameters& parameters) {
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
    if (options.format == SheetFormat::Jpeg &&
        (size.width() > kJpegMaxSide || size.height() > kJpegMaxSide)) {
        CannotCreate(OutputName(options),
                     QStringLiteral("The sheet is %1 x %2 pixels; a JPEG file holds at most "
                                    "%3 x %3.")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(kJpegMaxSide));
    }
}

void WriteSheet(const QImage& sheet, const std::string& path, SheetFormat format, int quality) {
    if (format == SheetFormat::Jpeg) {
        SaveIndexJpeg(sheet, path, quality);
    } else {
        WriteLossless(sheet, path, QtFormatName(format));
    }
}

void WriteSheetOut(const QImage& sheet, const SheetOptions& options) {
    if (!options.toStandardOutput()) {
        WriteSheet(sheet, options.output, options.format, options.quality);
        return;
    }
    // The sheet is written as to a file, then the file, already unnamed, is copied out.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/morvel-sheet-XXXXXX"));
    if (!folder.isValid()) {
        CannotWriteOut("No temporary folder for the sheet: " + folder.errorString().toStdString());
    }
    const std::string path =
        QFile::encodeName(folder.filePath(QStringLiteral("sheet"))).toStdString();
    WriteSheet(sheet, path, options.format, options.quality);
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const int openError = errno;
    folder.remove();
    if (file.get() < 0) {
        CannotWriteOut(std::strerror(openError));
    }
    CopyToStandardOutput(file.get());
}

} // namespace morvel::cli
