// Times the settings store on a large file: 400,000 sections of unknown keys (about 10 MB)
// beside the program's own parameters. Loading, reading every parameter, writing every
// parameter and saving each take time in proportion to the file.
//
//   ini-store-bench [SECTIONS]
#include "index/SheetParameters.h"
#include "settings/IniStore.h"
#include "settings/ParameterKeys.h"

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void WriteLargeFile(const std::string& path, long sections) {
    std::ofstream file(path, std::ios::binary);
    file << "[Parametry]\r\nSzerokosc=800\r\n\r\n";
    for (long i = 0; i < sections; ++i) {
        file << "[Obca" << i << "]\r\nKlucz=" << i << "\r\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    const long sections = argc > 1 ? std::stol(argv[1]) : 400000;
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/morvel.ini";
    WriteLargeFile(path, sections);

    auto start = Clock::now();
    morvel::IniStore store(path);
    const double load = SecondsSince(start);

    start = Clock::now();
    morvel::SheetParameters parameters;
    for (const morvel::ParameterKey& key : morvel::ParameterKeys()) {
        morvel::ReadParameterKey(store, key, parameters);
    }
    const double read = SecondsSince(start);

    start = Clock::now();
    morvel::WriteParameters(store, parameters);
    const double write = SecondsSince(start);

    start = Clock::now();
    store.save();
    const double save = SecondsSince(start);

    std::printf("%ld sections: load %.3f s, read %zu keys %.3f s, write %.3f s, save %.3f s\n",
                sections, load, morvel::ParameterKeys().size(), read, write, save);
    return 0;
}
