// Makes the photos of bench/raw-sheets.sh: raw-bench-files FOLDER [COUNT]. Each is a DNG whose
// sensor data is 2160 x 1440 (16 bits, uncompressed) with a 1620 x 1080 JPEG preview in a SubIFD,
// and beside it the same preview saved as a JPEG file, so that a sheet of the DNGs and one of the
// JPEGs decode the same pictures.
#include "support/TestDng.h"
#include "support/TestPhotos.h"

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: raw-bench-files FOLDER [COUNT]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int count = argc == 3 ? std::atoi(argv[2]) : 100;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "shot-%03d", i);
        const QImage preview = morvel::test::MakePattern(1620, 1080, unsigned(i + 1));
        morvel::test::DngOptions options;
        options.preview = preview;
        const QImage sensor = preview.scaled(2160, 1440);
        morvel::test::WriteTestDng(folder + "/" + name + ".dng", sensor, options);
        morvel::test::WriteTestJpeg(folder + "/" + name + ".jpg", preview,
                                    morvel::test::JpegOptions{.quality = 95});
    }
    return 0;
}
