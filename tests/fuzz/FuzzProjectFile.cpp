// Feeds arbitrary bytes to the project reader as a file. What it reads must write back and read
// again as the same parameters and as many photos; what it refuses, it refuses with a reason.
#include "FuzzInputFile.h"
#include "settings/ProjectFile.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = morvel::fuzz::RunFolder("fuzz-project") + "/p.morvel";
    const std::string again = morvel::fuzz::RunFolder("fuzz-project") + "/again.morvel";
    morvel::fuzz::WriteInputFile(path, data, size);
    morvel::Project project;
    try {
        project = morvel::ReadProjectFile(path);
    } catch (const std::runtime_error& refusal) {
        Check(std::string(refusal.what()).starts_with("Unable to read " + path + ". "));
        return 0;
    }
    morvel::WriteProjectFile(again, project.parameters, project.photos);
    const morvel::Project reread = morvel::ReadProjectFile(again);
    Check(reread.parameters == project.parameters);
    Check(reread.photos.size() == project.photos.size());
    return 0;
}
