#pragma once

#include "cli/SheetOptions.h"
#include "photolist/LeftOut.h"
#include "photolist/Photo.h"

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace morvel::cli {

// An input that intake left out, and why ("not a JPEG or BMP photo").
struct LeftOutInput {
    std::string path;
    std::string reason;
};

struct SheetInputs {
    std::vector<Photo> photos;         // in order
    std::vector<LeftOutInput> leftOut; // in the order they were met (none when reported)
    std::vector<LeftOutInput> missing; // named on the command line, not found
    std::size_t leftOutCount = 0;      // inputs left out, also those reported
    int otherFormats = 0; // left out for their type alone, of a type --all-formats would take
    int rawFormats = 0;   // left out for their type alone, of a type --raw would take
};

// Told of each input as soon as it is known to be missing (missing: true; every missing one comes
// first) or left out: a list of millions of names is then never held as names or reasons.
using InputReport = std::function<void(const LeftOutInput& input, bool missing)>;

// Takes the inputs in as the window does: files as given, folders walked, @files read as lists
// ("-" and "@-": the list on standardInput, NUL-separated with --null), a project's photos as a
// list's (options.projectPhotos, where the project stands); then keeps the readable
// photos and says why each other path was left out, from what intake found (each photo file is
// read once). Empty names in a list are no inputs. Throws std::runtime_error for a list file that
// cannot be read.
// The photo options decide which formats are photos and which size each is taken in with.
// Paths are taken in a few thousand at a time, so that only the photos and the text of one list
// are held. With report, missing and left-out inputs go to it, in the order they are kept
// otherwise, instead of into the result.
SheetInputs CollectInputs(const SheetOptions& options, std::istream& standardInput,
                          const PhotoOptions& photoOptions = {}, const InputReport& report = {});

// Why intake left the path out, as the command says it: the kind of file the path names comes
// first ("cannot be read: <the system's reason>" when there is none, "a folder in a list ...",
// "not a regular file (a FIFO, a device or a socket)"), then intake's reason ("not a JPEG or BMP
// photo", "cannot be read: <the system's reason>", "not a readable JPEG photo: <the decoder's
// reason>"). Asks the file system for the kind of file; reads no file.
std::string WhyLeftOut(const LeftOut& leftOut, const PhotoOptions& photoOptions = {});

} // namespace morvel::cli
