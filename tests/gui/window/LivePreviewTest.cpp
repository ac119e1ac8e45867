// The sketch with the photos filled in, the cache of small pictures, and the window that grows:
// the real window with real JPEG files, on the offscreen platform.
#include "MainWindowFixture.h"

#include "gui/preview/LiveSketch.h"
#include "gui/preview/PreviewPanel.h"
#include "gui/preview/SheetRequest.h"
#include "gui/preview/SmallPictureCache.h"
#include "gui/widgets/PreviewArea.h"
#include "index/SheetPreview.h"
#include "picture/DesktopThumbnails.h"
#include "support/TestPhotos.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <map>
#include <sys/stat.h>
#include <utime.h>

namespace morvel::test {
namespace {

const QRgb kRed = qRgb(230, 20, 20);
const QRgb kBlue = qRgb(20, 40, 230);

// Keeps $XDG_CACHE_HOME in a temporary folder while it lives: the desktop's thumbnails of the
// test photos go there, never into the user's own.
class TestCacheHome {
public:
    TestCacheHome() : m_previous(qgetenv("XDG_CACHE_HOME")) {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_folder.path()));
    }
    ~TestCacheHome() { qputenv("XDG_CACHE_HOME", m_previous); }
    TestCacheHome(const TestCacheHome&) = delete;
    TestCacheHome& operator=(const TestCacheHome&) = delete;
    std::string thumbnails() const {
        return QFile::encodeName(m_folder.filePath(QStringLiteral("thumbnails"))).toStdString();
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
};

bool IsNearColourOf(QRgb actual, QRgb expected) {
    return IsNearColour(actual, expected);
}

class LivePreviewTest : public MainWindowFixture {
public:
    TestCacheHome cacheHome; // before the window, which reads it
    LiveSketch& live() const { return window->findChild<PreviewPanel*>()->liveSketch(); }
    const QImage& shown() const { return control<PreviewArea>("preview")->picture(); }

    // Waits until no fill is waiting or under way and what it handed on has been shown.
    void waitForFill() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !live().busy(); }, 30000))
            << "the photo fill did not end";
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // The shown picture's pixel at a point of the sheet of that size.
    QRgb sheetPixel(QSize sheet, QPoint at) const {
        const QImage& picture = shown();
        return picture.pixel(at.x() * picture.width() / sheet.width(),
                             at.y() * picture.height() / sheet.height());
    }
    void tick(const char* box, bool ticked) {
        auto* check = control<QCheckBox>(box);
        if (check->isChecked() != ticked) {
            check->click();
        }
    }
};

// Four red photos of 120 x 90 in one column of 200 x 200 cells: a sheet of 200 x 800 whose
// first cell has its photo around (100, 100).
TEST_F(LivePreviewTest, CellChangesFromPlaceholderToItsPhoto) {
    window->setPhotos(writePhotos(4, SolidPicture(120, 90, kRed)));
    const QSize sheet(200, 800);
    EXPECT_EQ(sheetPixel(sheet, {100, 100}), kWhite) << "the sketch comes first";
    const int before = live().finishedFills();
    tick("photosInSketch", true);
    EXPECT_EQ(sheetPixel(sheet, {100, 100}), kWhite) << "the sketch is shown at once";
    waitForFill();
    EXPECT_EQ(live().finishedFills(), before + 1);
    EXPECT_TRUE(IsNearColour(sheetPixel(sheet, {100, 100}), kRed));
    EXPECT_TRUE(IsNearColour(sheetPixel(sheet, {100, 700}), kRed)) << "the last cell too";
    EXPECT_EQ(live().pictures().decodeCount(), 4);
}

// Four photos in one row of cells: the first picture handed on has the first photo in its cell
// while the last cell still shows the sketch, so the photos appear cell by cell, not a whole row
// at once.
TEST_F(LivePreviewTest, PhotosAppearCellByCellWithinARow) {
    std::vector<QImage> handedOn;
    LiveSketch fill([&handedOn](const QImage& picture) { handedOn.push_back(picture); });
    SheetRequest request{SheetParameters{}, writePhotos(4, SolidPicture(120, 90, kRed))};
    request.parameters.columns = 4;
    const QSize sheet(800, 200);
    QImage sketch(sheet, QImage::Format_RGB32);
    sketch.fill(kWhite);

    fill.start(request, sheet, sketch);
    ASSERT_TRUE(QTest::qWaitFor([&fill] { return fill.finishedFills() == 1; }, 30000));
    ASSERT_GE(handedOn.size(), 2u);
    EXPECT_PRED2(IsNearColourOf, handedOn.front().pixel(100, 100), kRed);
    EXPECT_EQ(handedOn.front().pixel(700, 100), kWhite) << "the last cell waits for its turn";
    EXPECT_PRED2(IsNearColourOf, handedOn.back().pixel(700, 100), kRed);
}

TEST_F(LivePreviewTest, OffKeepsTheSketchAndDecodesNothing) {
    window->setPhotos(writePhotos(3, SolidPicture(120, 90, kRed)));
    const QImage sketch = shown();
    tick("autoOrient", true);
    control<QPushButton>("showAbout")->setFocus();
    waitForFill();
    EXPECT_EQ(shown(), sketch);
    EXPECT_EQ(live().pictures().decodeCount(), 0);
    EXPECT_EQ(live().finishedFills(), 0);
}

// The first fill reads the photos as stored, the second upright: had the first gone on, each
// photo would have been decoded twice.
TEST_F(LivePreviewTest, NewerChangeCancelsTheOlderFill) {
    const int photos = 40;
    window->setPhotos(writePhotos(photos, SolidPicture(600, 450, kBlue)));
    tick("photosInSketch", true);
    tick("autoOrient", true);
    waitForFill();
    EXPECT_EQ(live().finishedFills(), 1) << "only the newer fill is shown";
    EXPECT_GE(live().pictures().decodeCount(), photos);
    EXPECT_LT(live().pictures().decodeCount(), 2 * photos);
    EXPECT_PRED2(IsNearColourOf, sheetPixel({200, 200 * photos}, {100, 100}), kBlue);
}

TEST_F(LivePreviewTest, CaptionAndColourChangesFillFromTheCache) {
    window->setPhotos(writePhotos(4, SolidPicture(120, 90, kRed)));
    tick("photosInSketch", true);
    waitForFill();
    const int decodes = live().pictures().decodeCount();
    const QImage before = shown();
    tick("addCaptions", true);
    waitForFill();
    EXPECT_EQ(live().finishedFills(), 2);
    EXPECT_NE(shown(), before) << "the captions are drawn";
    EXPECT_EQ(live().pictures().decodeCount(), decodes);
    // With a caption line the photo sits higher in its cell.
    EXPECT_PRED2(IsNearColourOf, sheetPixel({200, 800}, {100, 60}), kRed);
}

TEST_F(LivePreviewTest, ChangedFileIsDecodedAgain) {
    const std::vector<Photo> photos = writePhotos(2, SolidPicture(120, 90, kRed));
    window->setPhotos(photos);
    tick("photosInSketch", true);
    waitForFill();
    WriteTestJpeg(photos[0].path, SolidPicture(120, 90, kBlue));
    utimbuf later{2000000000, 2000000000};
    ASSERT_EQ(utime(photos[0].path.c_str(), &later), 0);
    tick("addCaptions", true);
    waitForFill();
    EXPECT_EQ(live().pictures().decodeCount(), 3);
    EXPECT_PRED2(IsNearColourOf, sheetPixel({200, 400}, {100, 60}), kBlue);
    EXPECT_PRED2(IsNearColourOf, sheetPixel({200, 400}, {100, 260}), kRed);
}

TEST_F(LivePreviewTest, UprightPhotosAreSharedWithTheDesktop) {
    const std::vector<Photo> photos = writePhotos(2, SolidPicture(600, 450, kRed));
    window->setPhotos(photos);
    tick("autoOrient", true);
    tick("photosInSketch", true);
    waitForFill();
    const DesktopThumbnails thumbnails(cacheHome.thumbnails());
    for (const Photo& photo : photos) {
        const std::string written = thumbnails.thumbnailPath(photo.path, 256);
        EXPECT_TRUE(QFile::exists(QFile::decodeName(written.c_str()))) << written;
    }
}

class DesktopThumbnailsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        photo = path("photo.jpg");
        WriteTestJpeg(photo, SolidPicture(600, 450, kRed));
        upright.autoOrient = true;
    }
    std::string path(const char* name) const {
        return QFile::encodeName(folder.filePath(QString::fromUtf8(name))).toStdString();
    }
    QImage pictureOf(SmallPictures& pictures, const std::string& file) const {
        return pictures.picture(file, {600, 450}, 200, upright);
    }
    static std::int64_t modifiedSeconds(const std::string& file) {
        struct stat status {};
        EXPECT_EQ(::stat(file.c_str(), &status), 0);
        return status.st_mtime;
    }

public:
    // Used by the tests' bodies, as the window fixture's members are.
    QTemporaryDir folder;
    std::string photo;
    PhotoOptions upright;
    DesktopThumbnails thumbnails{path("cache/thumbnails")};
};

// A decoded photo is written as a 256-pixel PNG a file manager takes: both keys, the right
// name, the user's alone.
TEST_F(DesktopThumbnailsTest, DecodedPhotoIsWrittenAsAThumbnail) {
    SmallPictures pictures(SmallPictureCache::kDefaultBytes, thumbnails);
    const QImage small = pictureOf(pictures, photo);
    EXPECT_EQ(small.size(), QSize(256, 192));
    EXPECT_EQ(pictures.decodeCount(), 1);
    const std::string written = thumbnails.thumbnailPath(photo, 256);
    const QByteArray name = QCryptographicHash::hash(
                                "file://" + QByteArray::fromStdString(photo).toPercentEncoding("/"),
                                QCryptographicHash::Md5)
                                .toHex();
    EXPECT_EQ(written, path("cache/thumbnails/large/") + name.toStdString() + ".png");
    struct stat status {};
    ASSERT_EQ(::stat(written.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    QImageReader reader(QFile::decodeName(written.c_str()), "png");
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(
        read.text(QStringLiteral("Thumb::URI")),
        QString::fromLatin1("file://" + QByteArray::fromStdString(photo).toPercentEncoding("/")));
    EXPECT_EQ(read.text(QStringLiteral("Thumb::MTime")), QString::number(modifiedSeconds(photo)));
    EXPECT_LE(LargestDifference(small, read.convertToFormat(QImage::Format_RGB32)), 0);
}

// As a program started anew: the thumbnail is read, nothing decoded; once the photo changes, the
// thumbnail is stale and the photo is decoded again.
TEST_F(DesktopThumbnailsTest, CurrentThumbnailIsReadInsteadOfDecoding) {
    {
        SmallPictures first(SmallPictureCache::kDefaultBytes, thumbnails);
        pictureOf(first, photo);
    }
    SmallPictures again(SmallPictureCache::kDefaultBytes, thumbnails);
    EXPECT_TRUE(IsNearColour(pictureOf(again, photo).pixel(100, 100), kRed));
    EXPECT_EQ(again.decodeCount(), 0);

    utimbuf later{2000000000, 2000000000};
    ASSERT_EQ(utime(photo.c_str(), &later), 0);
    SmallPictures changed(SmallPictureCache::kDefaultBytes, thumbnails);
    pictureOf(changed, photo);
    EXPECT_EQ(changed.decodeCount(), 1);
}

struct NotWrittenCase {
    const char* name;
    bool upright;
    bool underCache;
};

class ThumbnailNotWrittenTest : public DesktopThumbnailsTest,
                                public ::testing::WithParamInterface<NotWrittenCase> {};

TEST_P(ThumbnailNotWrittenTest, NothingIsWritten) {
    std::string file = photo;
    if (GetParam().underCache) {
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("cache/thumbnails/normal"))));
        file = path("cache/thumbnails/normal/photo.jpg");
        WriteTestJpeg(file, SolidPicture(600, 450, kRed));
    }
    upright.autoOrient = GetParam().upright;
    SmallPictures pictures(SmallPictureCache::kDefaultBytes, thumbnails);
    pictureOf(pictures, file);
    EXPECT_EQ(pictures.decodeCount(), 1);
    EXPECT_FALSE(QFile::exists(QFile::decodeName(thumbnails.thumbnailPath(file, 256).c_str())));
}

INSTANTIATE_TEST_SUITE_P(Cases, ThumbnailNotWrittenTest,
                         ::testing::Values(NotWrittenCase{"AsStored", false, false},
                                           NotWrittenCase{"UnderTheCacheItself", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SmallPictureCacheTest, KeepsTheMostRecentlyUsedWithinItsBytes) {
    const QImage picture = SolidPicture(100, 100, kRed); // 40,000 bytes
    SmallPictureCache cache(100000);
    const auto key = [](std::uint64_t inode) {
        SmallPictureKey made;
        made.inode = inode;
        return made;
    };
    cache.insert(key(1), picture);
    cache.insert(key(2), picture);
    EXPECT_FALSE(cache.find(key(1), 100).isNull()); // 1 is now the most recent
    cache.insert(key(3), picture);
    EXPECT_EQ(cache.count(), 2);
    EXPECT_LE(cache.bytes(), 100000);
    EXPECT_FALSE(cache.find(key(1), 100).isNull());
    EXPECT_TRUE(cache.find(key(2), 100).isNull());
    EXPECT_TRUE(cache.find(key(3), 101).isNull()) << "too small for what is asked";
    SmallPictureKey upright = key(3);
    upright.options.autoOrient = true;
    EXPECT_TRUE(cache.find(upright, 1).isNull()) << "other photo options, another picture";
}

// Every control's place in the window, by object name (unnamed ones by their parent's name and
// their order).
std::map<QString, QRect> Places(const QWidget& window) {
    std::map<QString, QRect> places;
    int unnamed = 0;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        QString name = control->objectName();
        if (name.isEmpty()) {
            name =
                QStringLiteral("%1#%2").arg(control->parentWidget()->objectName()).arg(unnamed++);
        }
        places[name] = QRect(control->mapTo(&window, QPoint(0, 0)), control->size());
    }
    return places;
}

TEST_F(LivePreviewTest, PreviewFrameGrowsAndEveryOtherControlStays) {
    window->setPhotos(writePhotos(4)); // a sheet of 200 x 800
    EXPECT_EQ(window->size(), QSize(MainWindow::kClientWidth, MainWindow::kClientHeight));
    EXPECT_EQ(window->minimumSize(), window->size());
    EXPECT_GT(window->maximumWidth(), MainWindow::kClientWidth);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    const std::map<QString, QRect> first = Places(*window);
    EXPECT_EQ(first.at("preview"), QRect(305, 32, 250, 250));

    const QSize growth(300, 200);
    window->resize(window->size() + growth);
    const std::map<QString, QRect> grown = Places(*window);
    EXPECT_EQ(grown.at("preview"), QRect(305, 32, 550, 450));
    EXPECT_EQ(grown.at("previewFrame").size(), first.at("previewFrame").size() + growth);
    // Under the preview: moved down with its bottom; the rest where it was.
    for (const char* below : {"showRealPreview", "saveSheet", "jpegQuality", "parameterTabs"}) {
        EXPECT_EQ(grown.at(below), first.at(below).translated(0, growth.height())) << below;
    }
    for (const char* stays : {"photoListGroup", "photoList", "addPhotos", "sheetSize"}) {
        EXPECT_EQ(grown.at(stays), first.at(stays)) << stays;
    }
    QTest::qWait(300); // the sketch is drawn again for the larger preview
    EXPECT_EQ(control<PreviewArea>("preview")->shownRect().size(), FitSize({200, 800}, {550, 450}));

    window->resize(window->size() - growth);
    EXPECT_EQ(Places(*window), first);
}

// Written once the window has left its first size; a new window starts as the last one closed.
TEST_F(LivePreviewTest, SizeAndStateAreRemembered) {
    window->resize(760, 560); // within the offscreen screen's 800 x 600
    window->close();
    QFile file(settingsHome.settingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains("OknoSzerokosc=760\r\nOknoWysokosc=560\r\nOknoMaksymalne=0\r\n"))
        << written.toStdString();

    window = std::make_unique<MainWindow>(std::make_unique<ScriptedDialogs>());
    dialogs = nullptr;
    window->show();
    EXPECT_EQ(window->size(), QSize(760, 560));
    EXPECT_EQ(control<PreviewArea>("preview")->size(), QSize(250 + 187, 250 + 88));
    EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
    window->setWindowState(Qt::WindowMaximized);
    window->close();
    window = std::make_unique<MainWindow>(std::make_unique<ScriptedDialogs>());
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
}

TEST_F(LivePreviewTest, RealPreviewUsesTheLargerArea) {
    window->setPhotos(writePhotos(4, SolidPicture(120, 90, kRed)));
    window->resize(window->size() + QSize(400, 300));
    control<QPushButton>("showRealPreview")->click();
    waitForWork();
    EXPECT_EQ(control<PreviewArea>("preview")->shownRect().size(), FitSize({200, 800}, {650, 550}));
}

} // namespace
} // namespace morvel::test
