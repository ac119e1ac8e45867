// The main window itself on the offscreen platform, timed as a user drives it:
// window-bench [PHOTOS [REAL_PHOTOS]] (default 20000 list entries, 200 real photos).
//
// - A list of PHOTOS entries (their sizes only: the sketch needs no file) is put into the window,
//   which makes the grid one column at the default 200 x 200 cells; then a photo is moved and a
//   parameter edited, each recomposing the sketch preview. The same with 100 columns.
// - REAL_PHOTOS small JPEG files in a temporary folder: the real preview, from the click to the
//   end of the work.
// Each figure is the best of five runs (three for the real preview).
#include "gui/longwork/BusyWork.h"
#include "gui/photos/PhotoListPanel.h"
#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"
#include "gui/window/MainWindow.h"
#include "index/SheetJpeg.h"
#include "photolist/Photo.h"

#include <QApplication>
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
    if (realCount > 0) {
        TimeRealPreview(window, realCount);
    }
    window.close();
    return 0;
}
