// Time and memory of the sketch preview of a long photo list, as the window recomposes it after
// every list change: sheet-preview-bench [PHOTOS [COLUMNS]] (default 20000 photos, 1 column,
// 200 x 200 cells, a 250 x 250 preview). Prints the sheet size, the preview size and the time of
// the best of five runs.
#include "index/SheetComposition.h"
#include "index/SheetPreview.h"
#include "photolist/Photo.h"

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArguments = 1;
    QGuiApplication application(qtArguments, argv);
    const int photoCount = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int columns = argc > 2 ? std::atoi(argv[2]) : 1;
    std::vector<morvel::Photo> photos(static_cast<size_t>(photoCount));
    for (int i = 0; i < photoCount; ++i) {
        morvel::Photo& photo = photos[size_t(i)];
        photo.path = "/photos/IMG_" + std::to_string(i) + ".jpg";
        photo.width = 4000;
        photo.height = 3000;
        photo.type = morvel::PictureType::Jpeg;
    }
    morvel::SheetParameters parameters;
    parameters.columns = columns;
    parameters.rows = (photoCount + columns - 1) / columns;
    parameters.addCaptions = true;
    double best = 1e9;
    QSize sheet;
    QSize preview;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        morvel::SheetComposition composition(parameters, photos, morvel::ComposeMode::Sketch);
        sheet = composition.size();
        preview = morvel::ComposePreview(composition, QSize(250, 250)).size();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    std::printf("sheet %d x %d, preview %d x %d: %.3f s\n", sheet.width(), sheet.height(),
                preview.width(), preview.height(), best);
    return 0;
}
