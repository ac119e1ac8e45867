#include "cli/SheetInputs.h"

#include "files/FileDescriptor.h"
#include "photolist/FolderScan.h"
#include "photolist/Intake.h"
#include "photolist/ListFile.h"
#include "picture/PictureFile.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace morvel::cli {

namespace {

std::string SystemReason(int errnoValue) {
    return std::strerror(errnoValue);
}

std::vector<std::string> SplitAtNul(const std::string& text) {
    std::vector<std::string> names;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\0', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        names.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

std::vector<std::string> ReadStandardInputList(const SheetOptions& options, std::istream& in) {
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return options.nullSeparated ? SplitAtNul(text) : ParseListText(text);
}

void AppendNames(std::vector<std::string> names, std::vector<std::string>& pending) {
    for (std::string& name : names) {
        if (!name.empty()) {
            pending.push_back(std::move(name));
        }
    }
}

// A folder named on the command line is walked; one that cannot be listed is named as left out.
void TakeFolder(const std::string& folder, std::vector<std::string>& pending, SheetInputs& inputs) {
    if (::access(folder.c_str(), R_OK | X_OK) != 0) {
        inputs.leftOut.push_back({folder, "cannot be read: " + SystemReason(errno)});
        return;
    }
    ScanFolder(folder.back() == '/' ? folder : folder + '/', pending);
}

// Gathers the paths to take in, in order; a named file that does not exist goes to missing.
std::vector<std::string> PendingPaths(const SheetOptions& options, std::istream& standardInput,
                                      SheetInputs& inputs) {
    std::vector<std::string> pending;
    for (const std::string& input : options.inputs) {
        struct stat status {};
        if (ReadsStandardInput(input)) {
            AppendNames(ReadStandardInputList(options, standardInput), pending);
        } else if (input.size() > 1 && input[0] == '@') {
            AppendNames(ReadListFile(input.substr(1)), pending);
        } else if (::stat(input.c_str(), &status) != 0) {
            inputs.missing.push_back({input, SystemReason(errno)});
        } else if (S_ISDIR(status.st_mode)) {
            TakeFolder(input, pending, inputs);
        } else {
            pending.push_back(input);
        }
    }
    return pending;
}

// The decoder's reason as the line says it: without its full stop, since the line goes on with
// ", skipped".
std::string WithoutFullStop(std::string reason) {
    if (reason.ends_with('.')) {
        reason.pop_back();
    }
    return reason;
}

} // namespace

std::string WhyLeftOut(const LeftOut& leftOut, const PhotoOptions& photoOptions) {
    struct stat status {};
    if (::stat(leftOut.path.c_str(), &status) != 0) {
        return "cannot be read: " + SystemReason(errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return "a folder in a list (name folders on the command line)";
    }
    if (!S_ISREG(status.st_mode)) {
        return "not a regular file (a FIFO, a device or a socket)";
    }
    switch (leftOut.reason) {
    case LeftOutReason::NotAPhotoType:
        return photoOptions.allFormats
                   ? "not a photo (JPEG, BMP, PNG, GIF, TIFF, WebP, HEIC/HEIF or AVIF)"
                   : "not a JPEG or BMP photo";
    case LeftOutReason::CannotOpen:
        return "cannot be read: " + SystemReason(leftOut.errnoValue);
    case LeftOutReason::Unreadable:
        break;
    }
    const std::string reason = WithoutFullStop(leftOut.detail);
    return "not a readable " + std::string(PictureTypeName(leftOut.type)) + " photo" +
           (reason.empty() ? "" : ": " + reason);
}

SheetInputs CollectInputs(const SheetOptions& options, std::istream& standardInput,
                          const PhotoOptions& photoOptions) {
    SheetInputs inputs;
    std::vector<std::string> pending = PendingPaths(options, standardInput, inputs);
    IntakeResult intake = ProcessPendingPaths(pending, photoOptions);
    inputs.photos = std::move(intake.photos);
    PhotoOptions everyFormat = photoOptions;
    everyFormat.allFormats = true;
    for (const LeftOut& leftOut : intake.leftOut) {
        inputs.leftOut.push_back({leftOut.path, WhyLeftOut(leftOut, photoOptions)});
        if (!photoOptions.allFormats && leftOut.reason == LeftOutReason::NotAPhotoType &&
            PictureTypeOf(leftOut.path, everyFormat) != PictureType::None) {
            ++inputs.otherFormats;
        }
    }
    return inputs;
}

} // namespace morvel::cli
