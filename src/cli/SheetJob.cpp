#include "cli/SheetJob.h"

#include "index/GridRules.h"
#include "index/IndexJpeg.h"
#include "photolist/FolderScan.h"
#include "photolist/Intake.h"
#include "photolist/ListFile.h"
#include "picture/AtomicFile.h"
#include "picture/AtomicFileDevice.h"
#include "picture/JpegCodec.h"
#include "picture/PictureFile.h"
#include "settings/BatchSettings.h"

#include <QImageWriter>
#include <algorithm>
#include <stdexcept>
#include <sys/stat.h>

namespace morvel::cli {

namespace {

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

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

} // namespace

std::vector<std::string> CollectPhotos(const std::vector<std::string>& inputs) {
    std::vector<std::string> pending;
    for (const std::string& input : inputs) {
        if (input.size() > 1 && input[0] == '@') {
            for (std::string& line : ReadListFile(input.substr(1))) {
                pending.push_back(std::move(line));
            }
        } else if (IsFolder(input)) {
            ScanFolder(input.back() == '/' ? input : input + '/', pending);
        } else {
            pending.push_back(input);
        }
    }
    std::vector<std::string> photos;
    ProcessPendingPaths(pending, photos);
    return photos;
}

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

void CheckOutputCanHold(const std::string& path, QSize size) {
    const std::string extension = LowerExtension(path);
    const bool jpeg = extension == ".jpg" || extension == ".jpeg";
    if (jpeg && (size.width() > kJpegMaxSide || size.height() > kJpegMaxSide)) {
        CannotCreate(path, QStringLiteral("The sheet is %1 x %2 pixels; a JPEG file holds at most "
                                          "%3 x %3.")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(kJpegMaxSide));
    }
}

bool IsSupportedOutput(const std::string& path) {
    const std::string extension = LowerExtension(path);
    return extension == ".jpg" || extension == ".jpeg" || extension == ".png" ||
           extension == ".bmp";
}

void WriteSheet(const QImage& sheet, const std::string& path, int quality) {
    const std::string extension = LowerExtension(path);
    if (extension == ".png") {
        WriteLossless(sheet, path, "PNG");
    } else if (extension == ".bmp") {
        WriteLossless(sheet, path, "BMP");
    } else {
        SaveIndexJpeg(sheet, path, quality);
    }
}

} // namespace morvel::cli
