#pragma once

#include "cli/SheetOptions.h"
#include "photolist/LeftOut.h"
#include "photolist/Photo.h"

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
    std::vector<LeftOutInput> leftOut; // in the order they were met
    std::vector<LeftOutInput> missing; // named on the command line, not found
    int otherFormats = 0; // left out for their type alone, of a type --all-formats would take
};

// Takes the inputs in as the window does: files as given, folders walked, @files read as lists
// ("-" and "@-": the list on standardInput, NUL-separated with --null); then keeps the readable
// photos and says why each other path was left out, from what intake found (each photo file is
// read once). Empty names in a list are no inputs. Throws std::runtime_error for a list file that
// cannot be read.
// The photo options decide which formats are photos and which size each is taken in with.
SheetInputs CollectInputs(const SheetOptions& options, std::istream& standardInput,
                          const PhotoOptions& photoOptions = {});

// Why intake left the path out, as the command says it: the kind of file the path names comes
// first ("cannot be read: <the system's reason>" when there is none, "a folder in a list ...",
// "not a regular file (a FIFO, a device or a socket)"), then intake's reason ("not a JPEG or BMP
// photo", "cannot be read: <the system's reason>", "not a readable JPEG photo: <the decoder's
// reason>"). Asks the file system for the kind of file; reads no file.
std::string WhyLeftOut(const LeftOut& leftOut, const PhotoOptions& photoOptions = {});

} // namespace morvel::cli
