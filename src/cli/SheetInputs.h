#pragma once

#include "cli/SheetOptions.h"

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
    std::vector<std::string> photos;   // photo entries, in order
    std::vector<LeftOutInput> leftOut; // in the order they were met
    std::vector<LeftOutInput> missing; // named on the command line, not found
};

// Takes the inputs in as the window does: files as given, folders walked, @files read as lists
// ("-" and "@-": the list on standardInput, NUL-separated with --null); then keeps the readable
// photos and says why each other path was left out. Empty names in a list are no inputs. Throws
// std::runtime_error for a list file that cannot be read.
// The photo options decide which formats are photos and which size each is taken in with.
SheetInputs CollectInputs(const SheetOptions& options, std::istream& standardInput,
                          const PhotoOptions& photoOptions = {});

// Why intake refuses the path, read from the file system: "not a JPEG or BMP photo", "not a
// regular file (a FIFO, a device or a socket)", "cannot be read: <the system's reason>", "not a
// readable JPEG photo: <the decoder's reason>"...
std::string WhyLeftOut(const std::string& path, const PhotoOptions& photoOptions = {});

} // namespace morvel::cli
