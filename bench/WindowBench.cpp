// The main window itself on the offscreen platform, timed as a user drives it:
// window-bench [PHOTOS [REAL_PHOTOS [LIVE_PHOTOS [LIVE_WIDTH]]]] (default 20000 list entries, 200
// real photos, 300 photos of 4000 x 3000 for the photos in the sketch).
//
// - A list of PHOTOS entries (their sizes only: the sketch needs no file) is put into the window,
//   which makes the grid one column at the default 200 x 200 cells; then a photo is moved and a
//   parameter edited, each recomposing the sketch preview. The same with 100 columns.
// - REAL_PHOTOS small JPEG files in a temporary folder: the real preview, from the click to the
//   end of the work.
// - The same list changes with "Pokazuj zdjęcia w szkicu" on (the fill runs off the GUI thread).
// - LIVE_PHOTOS JPEG files of LIVE_WIDTH x 3/4 in a 20 x 15 grid, "Pokazuj zdjęcia w szkicu" on:
//   from the change to the first photo shown and to the last, cold (decoding), warm (a caption
//   change, from the memory cache) and in a new window (from the desktop's thumbnails, which the
//   first window wrote; "Obracaj zdjęcia według EXIF" is on for them).
// Each figure is the best of five runs (three for the real preview, one for each fill).
#include "gui/longwork/BusyWork.h"
#include "gui/photos/PhotoListPanel.h"
#include "gui/preview/LiveSketch.h"
#include "gui/preview/PreviewPanel.h"
#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"
#include "gui/window/MainWindow.h"
#include "index/SheetJpeg.h"
#include "photolist/Photo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using morvel::MainWindow;

constexpr int kRuns = 5;

// Seconds of the quickest of the runs of the action.
double Best(int runs, const std::function<void()>& action) {
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        action();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

template <typename T> T* Control(const MainWindow& window, const char* name) {
    T* control = window.findChild<T*>(QString::fromUtf8(name));
    if (control == nullptr) {
        std::fprintf(stderr, "window-bench: no control named %s\n", name);
        std::exit(1);
    }
    return control;
}

void Report(const char* what, const MainWindow& window, double seconds) {
    std::printf("%-44s %-36s %.3f s\n", what,
                Control<QLabel>(window, "sheetSize")->text().toUtf8().constData(), seconds);
}

// Moves the first photo one place down with the list's own command.
void MoveFirstPhotoDown(MainWindow& window) {
    auto* list = Control<QListView>(window, "photoList");
    list->setCurrentIndex(list->model()->index(0, 0));
    window.findChild<morvel::PhotoListPanel*>()->moveSelectedDown();
}

// As a user: the value typed into the box, then Tab.
void TypeInto(QWidget* box, const QString& text) {
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

// One arrow step on the box, up or down: an edit that recomposes the sketch.
void StepCellHeight(MainWindow& window, bool up) {
    auto* box = Control<morvel::Spinner>(window, "cellHeight");
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, up ? Qt::Key_Up : Qt::Key_Down);
}

// The action, which must put a new picture into the preview.
void Recomposing(const MainWindow& window, const std::function<void()>& action) {
    const qint64 before = Control<morvel::PreviewArea>(window, "preview")->picture().cacheKey();
    action();
    if (Control<morvel::PreviewArea>(window, "preview")->picture().cacheKey() == before) {
        std::fprintf(stderr, "window-bench: the preview was not recomposed\n");
        std::exit(1);
    }
}

void TimeListChanges(MainWindow& window, const char* grid) {
    bool up = true;
    const double edit = Best(kRuns, [&] {
        Recomposing(window, [&] { StepCellHeight(window, up); });
        up = !up;
    });
    StepCellHeight(window, up); // back to 200 when the count of steps was odd
    const double move =
        Best(kRuns, [&] { Recomposing(window, [&] { MoveFirstPhotoDown(window); }); });
    Report((std::string(grid) + ": moving a photo").c_str(), window, move);
    Report((std::string(grid) + ": a parameter edit").c_str(), window, edit);
}

morvel::Photo JpegPhoto(const std::string& path, int width, int height) {
    morvel::Photo photo;
    photo.path = path;
    photo.width = width;
    photo.height = height;
    photo.type = morvel::PictureType::Jpeg;
    return photo;
}

std::vector<morvel::Photo> ListPhotos(int count) {
    std::vector<morvel::Photo> photos;
    photos.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        photos.push_back(JpegPhoto("/photos/IMG_" + std::to_string(i) + ".jpg", 4000, 3000));
    }
    return photos;
}

std::vector<morvel::Photo> WriteRealPhotos(const QTemporaryDir& folder, int count) {
    QImage picture(640, 480, QImage::Format_RGB32);
    std::vector<morvel::Photo> entries;
    for (int i = 0; i < count; ++i) {
        picture.fill(QColor::fromHsv(i * 7 % 360, 160, 220));
        QPainter(&picture).drawEllipse(40 + i % 200, 40, 300, 300);
        const std::string path =
            QFile::encodeName(folder.filePath(QStringLiteral("photo%1.jpg").arg(i))).toStdString();
        morvel::SaveSheetJpeg(picture, path, 85);
        entries.push_back(JpegPhoto(path, picture.width(), picture.height()));
    }
    return entries;
}

void TimeRealPreview(MainWindow& window, int count) {
    QTemporaryDir folder;
    window.setPhotos(WriteRealPhotos(folder, count));
    auto* show = Control<QPushButton>(window, "showRealPreview");
    const double took = Best(3, [&] {
        show->click();
        if (!QTest::qWaitFor([&window] { return !window.longWork().isRunning(); }, 600000)) {
            std::fprintf(stderr, "window-bench: the real preview did not end\n");
            std::exit(1);
        }
    });
    Report(("real preview of " + std::to_string(count) + " photos").c_str(), window, took);
}

void Tick(MainWindow& window, const char* name) {
    auto* box = Control<QCheckBox>(window, name);
    box->click();
}

// Seconds from the action to the first photo shown and to the whole fill shown.
struct FillTimes {
    double first = 0;
    double all = 0;
};

FillTimes TimeFill(MainWindow& window, const std::function<void()>& action) {
    morvel::LiveSketch& live = window.findChild<morvel::PreviewPanel*>()->liveSketch();
    auto* preview = Control<morvel::PreviewArea>(window, "preview");
    const int finished = live.finishedFills();
    const auto start = std::chrono::steady_clock::now();
    action();
    const qint64 sketch = preview->picture().cacheKey();
    FillTimes times;
    const auto since = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    while (live.finishedFills() == finished || live.busy()) {
        if (times.first == 0 && preview->picture().cacheKey() != sketch) {
            times.first = since();
        }
        if (since() > 600) {
            std::fprintf(stderr, "window-bench: the photos were not filled in\n");
            std::exit(1);
        }
        QTest::qWait(1);
    }
    times.all = since();
    if (times.first == 0) {
        times.first = times.all;
    }
    return times;
}

void ReportFill(const char* what, const MainWindow& window, const FillTimes& times) {
    Report((std::string(what) + ": first photo").c_str(), window, times.first);
    Report((std::string(what) + ": all photos").c_str(), window, times.all);
}

std::vector<morvel::Photo> WriteLivePhotos(const QTemporaryDir& folder, int count, int width) {
    const int height = width * 3 / 4;
    QImage picture(width, height, QImage::Format_RGB32);
    std::vector<morvel::Photo> entries;
    for (int i = 0; i < count; ++i) {
        picture.fill(QColor::fromHsv(i * 7 % 360, 160, 220));
        QPainter(&picture).drawEllipse(width / 8 + i % 200, height / 8, width / 2, height / 2);
        const std::string path =
            QFile::encodeName(folder.filePath(QStringLiteral("live%1.jpg").arg(i))).toStdString();
        morvel::SaveSheetJpeg(picture, path, 90);
        entries.push_back(JpegPhoto(path, width, height));
    }
    return entries;
}

MainWindow* ShownWindow(MainWindow& window) {
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        std::fprintf(stderr, "window-bench: the window did not become active\n");
        std::exit(1);
    }
    return &window;
}

void TimeLiveFill(int count, int width) {
    QTemporaryDir folder;
    const std::vector<morvel::Photo> photos = WriteLivePhotos(folder, count, width);
    {
        MainWindow window;
        ShownWindow(window);
        window.setPhotos(photos);
        TypeInto(Control<morvel::Spinner>(window, "columns"), QStringLiteral("20"));
        Tick(window, "autoOrient");
        Tick(window, "rememberParameters");
        const std::string grid = std::to_string(count) + " photos " + std::to_string(width) + "w";
        ReportFill((grid + ", cold").c_str(), window,
                   TimeFill(window, [&] { Tick(window, "photosInSketch"); }));
        ReportFill((grid + ", warm caption change").c_str(), window,
                   TimeFill(window, [&] { Tick(window, "addCaptions"); }));
        window.close();
    }
    MainWindow again; // with the parameters the first remembered
    ShownWindow(again);
    ReportFill("new window, from the desktop's thumbnails", again, TimeFill(again, [&] {
                   again.setPhotos(photos);
                   TypeInto(Control<morvel::Spinner>(again, "columns"), QStringLiteral("20"));
               }));
    again.close();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings from a folder of its own that only turns the version check off.
    const QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsHome.path()));
    QDir().mkpath(settingsHome.filePath(QStringLiteral("Morvel")));
    QFile settings(settingsHome.filePath(QStringLiteral("Morvel/morvel.ini")));
    if (!settings.open(QIODevice::WriteOnly) || settings.write("[Ustawienia]\nWersja=0\n") < 0) {
        std::fprintf(stderr, "window-bench: cannot write the settings\n");
        return 1;
    }
    settings.close();
    int qtArguments = 1;
    QApplication application(qtArguments, argv);
    const int photoCount = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int realCount = argc > 2 ? std::atoi(argv[2]) : 200;
    const int liveCount = argc > 3 ? std::atoi(argv[3]) : 300;
    const int liveWidth = argc > 4 ? std::atoi(argv[4]) : 4000;
    // The desktop's thumbnails in a folder of their own.
    const QTemporaryDir cacheHome;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));

    MainWindow window;
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        std::fprintf(stderr, "window-bench: the window did not become active\n");
        return 1;
    }
    const std::vector<morvel::Photo> entries = ListPhotos(photoCount);
    const double load = Best(1, [&] { window.setPhotos(entries); });
    Report(("putting " + std::to_string(photoCount) + " entries in").c_str(), window, load);
    TimeListChanges(window, "1 column");
    TypeInto(Control<morvel::Spinner>(window, "columns"), QStringLiteral("100"));
    TimeListChanges(window, "100 columns");
    Tick(window, "photosInSketch");
    TimeListChanges(window, "100 columns, photos in the sketch");
    Tick(window, "photosInSketch");
    if (realCount > 0) {
        TimeRealPreview(window, realCount);
    }
    window.close();
    if (liveCount > 0) {
        TimeLiveFill(liveCount, liveWidth);
    }
    return 0;
}
