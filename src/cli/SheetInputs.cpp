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

// Paths taken in at a time: enough that intake's cost per call vanishes, few enough to hold.
constexpr std::size_t kIntakeBatch = 4096;

// Where the inputs go as they are found: missing and left-out ones to the report or the result,
// pending paths to intake a batch at a time.
class InputCollector {
public:
    InputCollector(SheetInputs& inputs, const PhotoOptions& photoOptions, const InputReport& report)
        : m_inputs(inputs), m_photoOptions(photoOptions), m_report(report) {}

    void missing(const std::string& path, const std::string& reason) {
        if (m_report) {
            m_report({path, reason}, true);
        }
        m_inputs.missing.push_back({path, reason});
    }

    void leftOut(const std::string& path, const std::string& reason) {
        ++m_inputs.leftOutCount;
        if (m_report) {
            m_report({path, reason}, false);
        } else {
            m_inputs.leftOut.push_back({path, reason});
        }
    }

    void take(std::string_view path) {
        if (path.empty()) {
            return;
        }
        m_pending.emplace_back(path);
        if (m_pending.size() >= kIntakeBatch) {
            takeInPending();
        }
    }

    void takeInPending() {
        IntakeResult intake = ProcessPendingPaths(m_pending, m_photoOptions);
        m_inputs.photos.insert(m_inputs.photos.end(),
                               std::make_move_iterator(intake.photos.begin()),
                               std::make_move_iterator(intake.photos.end()));
        for (const LeftOut& left : intake.leftOut) {
            leftOut(left.path, WhyLeftOut(left, m_photoOptions));
            countOtherFormat(left);
        }
    }

private:
    // A file left out for its type alone, of a type --all-formats or --raw would take.
    void countOtherFormat(const LeftOut& left) {
        if (left.reason != LeftOutReason::NotAPhotoType) {
            return;
        }
        PhotoOptions everyFormat = m_photoOptions;
        everyFormat.allFormats = true;
        PhotoOptions rawFiles = m_photoOptions;
        rawFiles.rawFiles = true;
        if (!m_photoOptions.allFormats &&
            PictureTypeOf(left.path, everyFormat) != PictureType::None) {
            ++m_inputs.otherFormats;
        } else if (!m_photoOptions.rawFiles &&
                   PictureTypeOf(left.path, rawFiles) == PictureType::Raw) {
            ++m_inputs.rawFormats;
        }
    }

    SheetInputs& m_inputs;
    const PhotoOptions& m_photoOptions;
    const InputReport& m_report;
    std::vector<std::string> m_pending;
};

void TakeStandardInputList(const SheetOptions& options, std::istream& in,
                           InputCollector& collector) {
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!options.nullSeparated) {
        ForEachListLine(text, [&collector](std::string_view name) { collector.take(name); });
        return;
    }
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\0', at), text.size());
        collector.take(std::string_view(text).substr(at, end - at));
        at = end + 1;
    }
}

bool IsListInput(const std::string& input) {
    return ReadsStandardInput(input) || (input.size() > 1 && input[0] == '@');
}

// What the command line names, before any photo is taken in: every list file must be readable
// (the first that is not ends the run before anything is said), then the named files that do not
// exist are given first and the folders that cannot be listed are left out before any path.
struct NamedInputs {
    std::vector<bool> missing;
    std::vector<bool> unreadableFolder;
};

NamedInputs CheckNamedInputs(const SheetOptions& options, InputCollector& collector) {
    NamedInputs named{std::vector<bool>(options.inputs.size()),
                      std::vector<bool>(options.inputs.size())};
    for (const std::string& input : options.inputs) {
        if (!ReadsStandardInput(input) && IsListInput(input)) {
            ReadListFileText(input.substr(1)); // read again when its turn comes
        }
    }
    std::vector<std::pair<std::string, std::string>> folders;
    for (std::size_t i = 0; i < options.inputs.size(); ++i) {
        const std::string& input = options.inputs[i];
        struct stat status {};
        if (IsListInput(input) || input == options.project) {
            continue;
        }
        if (::stat(input.c_str(), &status) != 0) {
            named.missing[i] = true;
            collector.missing(input, SystemReason(errno));
        } else if (S_ISDIR(status.st_mode) && ::access(input.c_str(), R_OK | X_OK) != 0) {
            named.unreadableFolder[i] = true;
            folders.emplace_back(input, "cannot be read: " + SystemReason(errno));
        }
    }
    for (const auto& [folder, reason] : folders) {
        collector.leftOut(folder, reason);
    }
    return named;
}

// Takes every input in, in order: files as named, folders walked, lists read.
void TakeInputs(const SheetOptions& options, std::istream& standardInput,
                InputCollector& collector) {
    const NamedInputs named = CheckNamedInputs(options, collector);
    for (std::size_t i = 0; i < options.inputs.size(); ++i) {
        const std::string& input = options.inputs[i];
        struct stat status {};
        if (ReadsStandardInput(input)) {
            TakeStandardInputList(options, standardInput, collector);
        } else if (input.size() > 1 && input[0] == '@') {
            const std::string text = ReadListFileText(input.substr(1));
            ForEachListLine(text, [&collector](std::string_view name) { collector.take(name); });
        } else if (input == options.project) {
            for (const std::string& photo : options.projectPhotos) {
                collector.take(photo);
            }
        } else if (named.missing[i] || named.unreadableFolder[i]) {
            continue;
        } else if (::stat(input.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            std::vector<std::string> found;
            ScanFolder(input.back() == '/' ? input : input + '/', found);
            for (const std::string& path : found) {
                collector.take(path);
            }
        } else {
            collector.take(input);
        }
    }
    collector.takeInPending();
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
    // No file there: asking again would give the same reason.
    if (leftOut.reason == LeftOutReason::CannotOpen &&
        (leftOut.errnoValue == ENOENT || leftOut.errnoValue == ENOTDIR)) {
        return "cannot be read: " + SystemReason(leftOut.errnoValue);
    }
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
        if (photoOptions.allFormats) {
            return photoOptions.rawFiles ? "not a photo (JPEG, BMP, PNG, GIF, TIFF, WebP, "
                                           "HEIC/HEIF, AVIF or camera RAW)"
                                         : "not a photo (JPEG, BMP, PNG, GIF, TIFF, WebP, "
                                           "HEIC/HEIF or AVIF)";
        }
        return photoOptions.rawFiles ? "not a JPEG, BMP or camera RAW photo"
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
                          const PhotoOptions& photoOptions, const InputReport& report) {
    SheetInputs inputs;
    InputCollector collector(inputs, photoOptions, report);
    TakeInputs(options, standardInput, collector);
    return inputs;
}

} // namespace morvel::cli
