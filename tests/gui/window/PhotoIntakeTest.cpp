// Photos entering the list: the picture dialog, a chosen folder tree, files and folders dropped on
// the window, and how the grid and the sketch follow an intake.
#include "PhotoListFixture.h"

#include "gui/longwork/BusyWork.h"
#include "gui/photos/PhotoIntake.h"
#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"
#include "support/TestDng.h"
#include "support/TestPhotos.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <map>
#include <set>

namespace morvel::test {
namespace {

using Names = std::vector<std::string>;

// The photos a walk of the folder must give: the file system's own order, each subfolder's photos
// where the subfolder is met.
void ExpectedWalk(const std::filesystem::path& folder, const std::set<std::string>& photos,
                  Names& walk) {
    // The iterator's order is unspecified, so the expected order cannot be written down as a fixed
    // list. It is read from the same folder that the intake walks.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // is_directory follows links, so a link to a folder has to be excluded by name here. A
        // link leading back up the tree would otherwise make the recursion go round in it.
        if (entry.is_directory() && !entry.is_symlink()) {
            ExpectedWalk(entry.path(), photos, walk);
        } else if (photos.count(entry.path().filename().string()) > 0) {
            // Photos are recognised by their bare file name, whatever folder they are in. The
            // names in a test tree must therefore differ across its folders, or a file that is no
            // photo could be counted as one.
            walk.push_back(entry.path().string());
        }
    }
}

// The helpers work in pairs. chooseFolder returns while the intake may still be running, which the
// tests of overlapping work need, and addFolder also waits for its end. drop turns paths into
// local URLs for dropUrls, which plays the drag and the release; after either of these the test
// must itself wait for the photos.
class PhotoIntakeTest : public PhotoListFixture {
protected:
    // Chooses the folder in the folder chooser of "Dodaj pliki z katalogu"; the intake starts.
    void chooseFolder(const std::string& folder) {
        // The answer has to be queued before the click, because the click is what asks for the
        // folder.
        dialogs->folderAnswers.push_back(OnScreen(folder));
        clickOn(control<QPushButton>("addFolder"));
    }

    // Chooses the folder and waits for its intake to end.
    void addFolder(const std::string& folder) {
        chooseFolder(folder);
        waitForWork();
    }

    // Drags the items over the window and drops them; returns whether the window took the drag.
    bool drop(const std::vector<std::string>& items) {
        QList<QUrl> urls;
        for (const std::string& item : items) {
            urls << QUrl::fromLocalFile(OnScreen(item));
        }
        return dropUrls(urls);
    }

    // Sends the two events a drag consists of, straight to the window. The release is sent only if
    // the window accepted the drag on entering, as it would be on a real desktop.
    bool dropUrls(const QList<QUrl>& urls) {
        // Both events merely point to this object, and it is gone when the function returns. The
        // photos are taken in later than that, so the window has to read the URLs while it handles
        // the drop.
        QMimeData dropped;
        dropped.setUrls(urls);
        const QPoint at(150, 150);
        QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent release(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &release);
        return release.isAccepted();
    }

    // A folder holding photos, a subfolder with photos met among them, hidden files, upper-case
    // extensions, and files that are no photos or are damaged. Returns the photos' names.
    std::set<std::string> makeMixedFolder(const QString& root) {
        // These twelve are all expected in the list. Upper and mixed case in the extension make no
        // difference, and neither files nor folders are left out for being hidden.
        for (const char* name :
             {"a.jpg", "c.jpg", "e.jpg", "g.jpg", "UPPER.JPG", "mixed.Jpeg", "bitmap.BMP",
              ".hidden.jpg", "sub/b.jpg", "sub/d.bmp", ".hiddenfolder/h.jpg", "sub/deeper/f.jpg"}) {
            writePhoto(root + QLatin1Char('/') + QString::fromUtf8(name));
        }
        // Read after the loop, which has just written a.jpg. These genuine JPEG bytes then go
        // under other names and are cut short below.
        const std::string jpeg = ReadBytes(bytesOf(root + QStringLiteral("/a.jpg")));
        // A file needs both a known extension and contents that fit it. Real JPEG bytes are
        // refused as .jpe, .png or without an extension, and a bitmap is refused when named .jpg.
        // Of the two shortened files, the one cut to 20 bytes is refused, while the one keeping
        // three quarters still comes in.
        const std::pair<const char*, std::string> others[] = {
            {"notes.txt", "text"},
            {"text.jpg", "not a picture"},
            {"jpeg.jpe", jpeg},
            {"jpeg.png", jpeg},
            {"noextension", jpeg},
            {"bitmap-named.jpg", ReadBytes(writePhoto(root + QStringLiteral("/x/y.bmp")))},
            {"empty.bmp", std::string()},
            {"truncated.jpg", jpeg.substr(0, 20)},
            {"cut.jpg", jpeg.substr(0, jpeg.size() * 3 / 4)},
        };
        for (const auto& [name, bytes] : others) {
            writeFile(root + QLatin1Char('/') + QString::fromUtf8(name), bytes);
        }
        // Besides the twelve names written first there are two from the second table: cut.jpg, and
        // y.bmp, which was created in the subfolder x merely to borrow its bytes but is a proper
        // photo of the tree. Folders are dropped from the names, as ExpectedWalk compares file
        // names alone.
        return {"a.jpg",       "c.jpg", "e.jpg", "g.jpg", "UPPER.JPG", "mixed.Jpeg", "bitmap.BMP",
                ".hidden.jpg", "b.jpg", "d.bmp", "h.jpg", "f.jpg",     "y.bmp",      "cut.jpg"};
    }
};

// Each photo of the list as its path and its size, "<path> <width>x<height>".
Names PathsAndSizes(const std::vector<Photo>& photos) {
    Names shown;
    for (const Photo& photo : photos) {
        shown.push_back(photo.path + " " + std::to_string(photo.width) + "x" +
                        std::to_string(photo.height));
    }
    return shown;
}

// The tall picture is chosen twice and must appear twice, so duplicates are kept. The text file
// has a photo's extension but is left out, without disturbing the order of the others.
TEST_F(PhotoIntakeTest, ChosenFilesComeInTheDialogsOrderWithTheirSizes) {
    const std::string wide = writePhoto(QStringLiteral("wide.jpg"), {64, 16});
    const std::string tall = writePhoto(QStringLiteral("tall.bmp"), {8, 40});
    const std::string text = writeFile(QStringLiteral("text.jpg"), "no picture");
    addFiles({tall, text, wide, tall});

    EXPECT_EQ(PathsAndSizes(window->photoList()),
              (Names{tall + " 8x40", wide + " 64x16", tall + " 8x40"}));
    ASSERT_EQ(dialogs->openRequests.size(), 1u);
    EXPECT_TRUE(dialogs->openRequests[0].multiSelect);
    // The filter is a row of pairs split by bars, each a label followed by its patterns. The pair
    // for all the formats comes first.
    EXPECT_EQ(
        dialogs->openRequests[0].filter,
        QStringLiteral("All (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|JPEG Image File "
                       "(*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp"));
    // No override cursor may remain once the intake is over, or the window would go on looking
    // busy.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    expectAnIntakeAddsOnly(wide);
}

// The same PNG is offered before and after the option is ticked. The first time the JPEG comes in
// without it, which shows that one refused file does not stop the rest.
TEST_F(PhotoIntakeTest, WithEveryFormatTakenInTheDialogOffersThemAndAPngComesIn) {
    const std::string jpeg = writePhoto(QStringLiteral("photo.jpg"), {64, 16});
    const QString pngPath = folder.path() + QStringLiteral("/screen.png");
    // The pixels are of no interest here; the uneven size of 12 x 30 is what the list is later
    // checked for.
    ASSERT_TRUE(QImage(QSize(12, 30), QImage::Format_RGB32).save(pngPath, "PNG"));
    const std::string png = pngPath.toStdString();
    addFiles({png, jpeg});
    EXPECT_EQ(PathsAndSizes(window->photoList()), (Names{jpeg + " 64x16"}));

    control<QCheckBox>("allFormats")->setChecked(true);
    addFiles({png});
    EXPECT_EQ(PathsAndSizes(window->photoList()), (Names{jpeg + " 64x16", png + " 12x30"}));
    // The first request was made with the option off, so the filter to look at is the second.
    ASSERT_EQ(dialogs->openRequests.size(), 2u);
    EXPECT_TRUE(dialogs->openRequests[1].filter.contains(QStringLiteral("*.png;")));
    EXPECT_TRUE(dialogs->openRequests[1].filter.contains(QStringLiteral("*.heic")));
}

// A photo stored 48 x 30 with EXIF orientation 6 shows 30 x 48 upright. The size it shows
// follows "Obracaj zdjęcia według EXIF" whenever the option changes: the list, the sketch's size
// label and the saved sheet are those of a photo taken in with the option as it is now.
TEST_F(PhotoIntakeTest, TheUprightSizeFollowsTheOptionAfterIntake) {
    const std::string path = bytesOf(QStringLiteral("turned.jpg"));
    JpegOptions tagged;
    tagged.exifAndIcc = true; // orientation 6
    WriteTestJpeg(path, MakePattern(48, 30), tagged);
    QCheckBox* upright = control<QCheckBox>("autoOrient");
    // Saves the sheet through the window's own button and reads the file back, so what is compared
    // is the finished file. The name is queued before the click, and the wait is needed because
    // the saving may go on after it. A sheet that was not written comes back as a null image.
    const auto sheetSaved = [this](const QString& name) {
        dialogs->saveAnswers.push_back(pathOf(name));
        clickOn(control<QPushButton>("saveSheet"));
        waitForWork();
        return QImage(pathOf(name));
    };
    const auto sizeLabel = [this] { return control<QLabel>("sheetSize")->text(); };

    struct Seen {
        std::string photo;
        QString label;
        QImage sheet;
    };
    // What a fresh intake with the option as given shows.
    std::map<bool, Seen> fresh;
    // The list is emptied and the option set before the photo is added, so nothing of the previous
    // pass can colour the result. The two passes fill the map under false and true, and save to
    // fresh-0.bmp and fresh-1.bmp.
    for (const bool on : {false, true}) {
        window->setPhotos({});
        upright->setChecked(on);
        addFiles({path});
        const QString name = QStringLiteral("fresh-%1.bmp").arg(on);
        fresh[on] = {PathsAndSizes(window->photoList()).at(0), sizeLabel(), sheetSaved(name)};
    }
    // The two references must differ, 48x30 against 30x48. If they were alike, the comparisons
    // below would pass even when the option had no effect.
    ASSERT_EQ(fresh[false].photo, path + " 48x30");
    ASSERT_EQ(fresh[true].photo, path + " 30x48");
    ASSERT_FALSE(fresh[true].sheet.isNull());

    // Both starting states are tried. A photo taken in as stored is switched to upright and back,
    // and one taken in upright is switched to stored and back; after each click it must match the
    // reference for the option's present state.
    for (const bool takenInWith : {false, true}) {
        SCOPED_TRACE(takenInWith ? "taken in upright" : "taken in as stored");
        window->setPhotos({});
        upright->setChecked(takenInWith);
        addFiles({path});
        // The order matters because click only toggles: the first click leads away from the state
        // at intake and the second returns to it. Taken in with false, the sizes seen are 30x48
        // and then 48x30.
        for (const bool now : {!takenInWith, takenInWith}) {
            upright->click(); // as the user ticks or unticks it
            ASSERT_EQ(upright->isChecked(), now);
            EXPECT_EQ(PathsAndSizes(window->photoList()).at(0), fresh[now].photo);
            EXPECT_EQ(sizeLabel(), fresh[now].label);
            // Each of the four combinations gets its own file, such as changed-0-1.bmp, so a
            // failed save cannot be hidden by a sheet saved earlier.
            const QString name = QStringLiteral("changed-%1-%2.bmp").arg(takenInWith).arg(now);
            // An empty text means that the two images do not differ.
            EXPECT_EQ(FirstDifference(fresh[now].sheet, sheetSaved(name)), "");
        }
    }
}

// The option decides what intake takes; photos already in the list are drawn whatever it says.
TEST_F(PhotoIntakeTest, PhotosTakenInWithEveryFormatAreDrawnAfterTheOptionIsUnticked) {
    const QRgb red = qRgb(230, 20, 20);
    control<QCheckBox>("allFormats")->setChecked(true);
    // Neither format is taken without the option, so both photos would be lost if drawing asked
    // the option again.
    for (const char* format : {"png", "webp"}) {
        SCOPED_TRACE(format);
        const QString path = folder.path() + QStringLiteral("/red.") + QString::fromUtf8(format);
        // Qt writes these formats only where it has a writer for them, so a failure to save stops
        // the test here and is not mistaken for a photo left undrawn.
        ASSERT_TRUE(SolidPicture(40, 40, red).save(path, format));
        addFiles({path.toStdString()});
    }
    ASSERT_EQ(window->photoList().size(), 2u);
    control<QCheckBox>("allFormats")->setChecked(false);

    clickOn(control<QPushButton>("showRealPreview"));
    waitForWork();
    EXPECT_TRUE(dialogs->messages.empty());
    const QImage& preview = control<PreviewArea>("preview")->picture();
    ASSERT_FALSE(preview.isNull());
    // One column of two rows: each half of the sheet shows its photo in red.
    for (const int half : {0, 1}) {
        int redPixels = 0;
        for (int y = half * preview.height() / 2; y < (half + 1) * preview.height() / 2; ++y) {
            for (int x = 0; x < preview.width(); ++x) {
                // The colour is matched with some tolerance, since compression and scaling may
                // shift it slightly. One matching pixel in the half is enough.
                redPixels += IsNearColour(preview.pixel(x, y), red) ? 1 : 0;
            }
        }
        EXPECT_GT(redPixels, 0) << "photo " << half << " is not drawn";
    }
}

// The DNG is refused while the option is off and comes in with its size of 40 x 32 once it is on,
// after the JPEG already in the list.
TEST_F(PhotoIntakeTest, WithRawFilesTakenInTheDialogOffersThemAndADngComesIn) {
    const std::string jpeg = writePhoto(QStringLiteral("photo.jpg"), {64, 16});
    const std::string dng = (folder.path() + QStringLiteral("/shot.dng")).toStdString();
    test::WriteTestDng(dng, test::SolidPicture(40, 32, qRgb(90, 120, 200)));
    addFiles({dng, jpeg});
    EXPECT_EQ(PathsAndSizes(window->photoList()), (Names{jpeg + " 64x16"}));

    control<QCheckBox>("rawFiles")->setChecked(true);
    addFiles({dng});
    EXPECT_EQ(PathsAndSizes(window->photoList()), (Names{jpeg + " 64x16", dng + " 40x32"}));
    ASSERT_EQ(dialogs->openRequests.size(), 2u);
    const QString filter = dialogs->openRequests[1].filter;
    EXPECT_TRUE(filter.startsWith(QStringLiteral("All (*.jpg;*.jpeg;*.bmp;*.3fr;")))
        << filter.toStdString();
    EXPECT_TRUE(filter.contains(QStringLiteral("*.dng;"))) << filter.toStdString();
    // The option for raw files must not bring in the formats of the other option, which is off
    // here and would add this pattern.
    EXPECT_FALSE(filter.contains(QStringLiteral("*.heic"))) << filter.toStdString();
    EXPECT_TRUE(filter.contains(QStringLiteral("|RAW (*.3fr;"))) << filter.toStdString();
}

TEST_F(PhotoIntakeTest, AFolderTreeIsWalkedInTheFileSystemsOrder) {
    const std::set<std::string> photos = makeMixedFolder(QStringLiteral("tree"));
    Names expected;
    ExpectedWalk(bytesOf(QStringLiteral("tree")), photos, expected);
    // Guards the test itself: each name that makeMixedFolder promises must have been met in the
    // walk, or the comparison below would be made against an incomplete list.
    ASSERT_EQ(expected.size(), photos.size());

    addFolder(bytesOf(QStringLiteral("tree")));
    EXPECT_EQ(paths(), expected);
}

// The folder has no photo put into it, so it is remembered for having been chosen and not for what
// it gave. The requests are looked at in turn: the first preselects nothing, the second the folder
// of the first.
TEST_F(PhotoIntakeTest, TheChosenFolderIsRememberedWithATrailingSlashAndPreselected) {
    const std::string first = makeFolder(QStringLiteral("first"));
    addFolder(first);
    ASSERT_EQ(dialogs->folderRequests.size(), 1u);
    EXPECT_EQ(dialogs->folderRequests[0].title, QStringLiteral("Wybierz katalog"));
    EXPECT_EQ(dialogs->folderRequests[0].preselected, QString()) << "nothing at the first use";
    EXPECT_EQ(window->intake().lastFolder(), OnScreen(first) + QLatin1Char('/'));

    // The same folder is chosen with a slash already at its end, and the remembered path must come
    // out unchanged.
    addFolder(first + "/");
    EXPECT_EQ(window->intake().lastFolder(), OnScreen(first) + QLatin1Char('/'))
        << "no doubled slash";
    EXPECT_EQ(dialogs->folderRequests[1].preselected, OnScreen(first) + QLatin1Char('/'));

    // An empty answer stands for a cancelled chooser.
    dialogs->folderAnswers.push_back(QString());
    clickOn(control<QPushButton>("addFolder"));
    EXPECT_EQ(window->intake().lastFolder(), OnScreen(first) + QLatin1Char('/'))
        << "a cancel keeps it";

    // The remembered folder is deleted behind the window's back. The next chooser must then open
    // with nothing preselected and not with a path that no longer exists.
    ASSERT_TRUE(QDir(OnScreen(first)).removeRecursively());
    dialogs->folderAnswers.push_back(QString());
    clickOn(control<QPushButton>("addFolder"));
    EXPECT_EQ(dialogs->folderRequests.back().preselected, QString()) << "a folder that is gone";
}

// The photo chosen with Insert also lies in the folder chosen with Ctrl+D, so its path appears
// twice, once for each key. Each intake is waited for, because a second one cannot start while the
// first is running.
TEST_F(PhotoIntakeTest, InsertAndCtrlDInTheListOpenTheChoosers) {
    const std::string photo = writePhoto(QStringLiteral("keyed/a.jpg"));
    focusList();
    dialogs->openAnswers.push_back({OnScreen(photo)});
    QTest::keyClick(listView(), Qt::Key_Insert);
    waitForWork();
    dialogs->folderAnswers.push_back(OnScreen(bytesOf(QStringLiteral("keyed"))));
    QTest::keyClick(listView(), Qt::Key_D, Qt::ControlModifier);
    waitForWork();
    EXPECT_EQ(paths(), (Names{photo, photo}));
}

TEST_F(PhotoIntakeTest, AFolderLinkLeadingBackIsWalkedOnce) {
    writePhoto(QStringLiteral("loop/a.jpg"));
    writePhoto(QStringLiteral("loop/sub/b.jpg"));
    // The link makes the tree endless for a walk that follows links: loop/sub/back is loop again.
    std::filesystem::create_directory_symlink(bytesOf(QStringLiteral("loop")),
                                              bytesOf(QStringLiteral("loop/sub/back")));
    addFolder(bytesOf(QStringLiteral("loop")));
    // Sorted because the file system decides whether a.jpg or the folder sub is met first. What
    // the test is after is that each photo appears once.
    Names sorted = names();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (Names{"a.jpg", "b.jpg"}));
}

TEST_F(PhotoIntakeTest, CancellingEitherDialogChangesNothing) {
    window->setPhotos(writePhotos(2));
    // An intake puts the grid back to one column even if it brings no photos. Two columns still
    // standing at the end therefore show that neither cancelled dialog started one.
    control<Spinner>("columns")->setValue(2);
    const auto before = window->photoList();
    dialogs->openAnswers.push_back({});
    dialogs->folderAnswers.push_back(QString());
    EXPECT_FALSE(recomposes([&] {
        clickOn(control<QPushButton>("addPhotos"));
        clickOn(control<QPushButton>("addFolder"));
    }));
    EXPECT_EQ(window->photoList(), before);
    EXPECT_EQ(control<Spinner>("columns")->value(), 2);
    EXPECT_EQ(window->intake().lastFolder(), QString());
}

// A folder's photos take the place the folder had among the dropped items, so two.jpg comes
// between three.bmp and one.jpg. The text file and the missing file are passed over, and a slash
// at the end of a folder's path does no harm.
TEST_F(PhotoIntakeTest, FilesAndFoldersDroppedTogetherComeInDropOrder) {
    const std::string one = writePhoto(QStringLiteral("one.jpg"));
    writePhoto(QStringLiteral("dropped/two.jpg"));
    const std::string three = writePhoto(QStringLiteral("three.bmp"));
    writePhoto(QStringLiteral("other/four.jpg"));
    const std::string text = writeFile(QStringLiteral("five.txt"), "text");
    const std::string gone = bytesOf(QStringLiteral("gone.jpg"));

    EXPECT_TRUE(drop({three, bytesOf(QStringLiteral("dropped")), text, gone, one,
                      bytesOf(QStringLiteral("other")) + "/"}));
    // The intake starts after the drop has returned, so the test must let events run until the
    // photos are there. The wait for the work that follows covers what is left to do after the
    // list is filled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->photoList().size() == 4; }));
    waitForWork();
    EXPECT_EQ(names(), (Names{"three.bmp", "two.jpg", "one.jpg", "four.jpg"}));
    EXPECT_EQ(control<Spinner>("rows")->value(), 4);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The real preview lets the window repaint between cells; a drop delivered then must wait until
// the composition has ended, or its intake would run inside it and the composition would then
// put its out-of-date sheet over the new sketch.
TEST_F(PhotoIntakeTest, ADropArrivingDuringAFullCompositionIsTakenInAfterIt) {
    addFiles({writePhoto(QStringLiteral("first.jpg")), writePhoto(QStringLiteral("second.jpg")),
              writePhoto(QStringLiteral("third.jpg"))});
    const std::string late = writePhoto(QStringLiteral("late.jpg"));
    // The posted events keep a pointer to this object, so it must live until they have been
    // delivered, which happens within the waiting below.
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(OnScreen(late))});
    const QPointF at(150, 150);
    // Posted and not sent: the events stay in the queue until the composition lets events through,
    // which puts the drop in the middle of it. The queue keeps their order, the drag before the
    // release, and deletes them afterwards.
    QApplication::postEvent(window.get(),
                            new QDragEnterEvent(at.toPoint(), Qt::CopyAction, &dropped,
                                                Qt::LeftButton, Qt::NoModifier));
    QApplication::postEvent(
        window.get(), new QDropEvent(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier));
    control<QPushButton>("showRealPreview")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->photoList().size() == 4; }));
    waitForWork();
    EXPECT_EQ(names(), (Names{"first.jpg", "second.jpg", "third.jpg", "late.jpg"}));
    // Four photos in one column of 200 x 200 cells make 200 x 800. The sheet of the three earlier
    // photos would show that the composition had overwritten the new sketch.
    EXPECT_EQ(control<PreviewArea>("preview")->picture().size(), QSize(200, 800))
        << "the sketch of all four";
}

// Drops that come while an intake runs wait for it, and are then taken in one drop after another:
// an intake never starts while another runs, so none of them may be lost.
TEST_F(PhotoIntakeTest, DropsArrivingDuringAnIntakeAreTakenInAfterItOneAfterAnother) {
    writePhoto(QStringLiteral("walked/a.jpg"));
    const std::string first = writePhoto(QStringLiteral("first.jpg"));
    const std::string second = writePhoto(QStringLiteral("second.bmp"));
    writePhoto(QStringLiteral("dropped/third.jpg"));

    // Chosen without waiting, so that the intake is still under way when the drops arrive; the
    // assertion after it makes sure of that.
    chooseFolder(bytesOf(QStringLiteral("walked")));
    ASSERT_TRUE(window->longWork().isRunning());
    // A running intake is no reason to refuse a drop. Both are accepted at once, and their photos
    // come later in the order of the drops, after the photo of the folder.
    EXPECT_TRUE(drop({first, second}));
    EXPECT_TRUE(drop({bytesOf(QStringLiteral("dropped"))}));
    EXPECT_TRUE(window->photoList().empty()) << "nothing is taken in inside a drop";

    ASSERT_TRUE(QTest::qWaitFor([&] { return window->photoList().size() == 4; }));
    waitForWork();
    EXPECT_EQ(names(), (Names{"a.jpg", "first.jpg", "second.bmp", "third.jpg"}));
    // The grid counts the whole list after the last of the three intakes: one photo from the
    // folder, two from the first drop and one from the second.
    EXPECT_EQ(control<Spinner>("columns")->value(), 1);
    EXPECT_EQ(control<Spinner>("rows")->value(), 4);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PhotoIntakeTest, ADropWithoutLocalFilesIsRefused) {
    // Calls dropUrls directly because drop would turn the address into a local path. Here the URL
    // names something that is not a local file.
    EXPECT_FALSE(dropUrls({QUrl(QStringLiteral("https://example.org/a.jpg"))}));
}

TEST_F(PhotoIntakeTest, NoControlInsideTheWindowTakesTheDropForItself) {
    EXPECT_TRUE(window->acceptDrops());
    // Qt hands a drop to the widget under the pointer if that widget accepts drops. One such
    // control would take files away from the window wherever it lies, so the whole tree of
    // children is checked, and a failure names the class at fault.
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        EXPECT_FALSE(control->acceptDrops()) << control->metaObject()->className();
    }
}

// While the folder is walked the busy cursor shows and the window goes on handling its events
// (painting among them); the photos come in only afterwards. The call queued before the choice
// runs ahead of the walk's end, which reaches the window as a later event.
TEST_F(PhotoIntakeTest, AWalkShowsTheBusyCursorWhileTheWindowKeepsHandlingEvents) {
    writePhoto(QStringLiteral("walked/a.jpg"));
    bool handledDuringWalk = false;
    bool busyDuringWalk = false;
    // Captures local variables by reference, which holds because addFolder waits for the work and
    // the call has run by then.
    QTimer::singleShot(0, window.get(), [&] {
        // Both conditions are needed: the work must have begun, and its photos must not be in the
        // list yet.
        handledDuringWalk = window->longWork().isRunning() && window->photoList().empty();
        busyDuringWalk = QApplication::overrideCursor() != nullptr &&
                         QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    addFolder(bytesOf(QStringLiteral("walked")));
    EXPECT_TRUE(handledDuringWalk);
    EXPECT_TRUE(busyDuringWalk);
    EXPECT_EQ(names(), Names{"a.jpg"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The closing of an intake.

TEST_F(PhotoIntakeTest, AddingThreeToFiveGivesOneColumnOfEightRows) {
    std::vector<std::string> five, three;
    for (int i = 0; i < 5; ++i) {
        five.push_back(writePhoto(QStringLiteral("first%1.jpg").arg(i)));
    }
    for (int i = 0; i < 3; ++i) {
        three.push_back(writePhoto(QStringLiteral("second%1.jpg").arg(i)));
    }
    addFiles(five);
    // A count the second intake has to undo. Kept, it would give 3 columns and 3 rows for the
    // eight photos.
    control<Spinner>("columns")->setValue(3);
    addFiles(three);

    ASSERT_EQ(window->photoList().size(), 8u);
    EXPECT_EQ(names().back(), "second2.jpg");
    EXPECT_EQ(control<Spinner>("columns")->value(), 1);
    EXPECT_EQ(control<Spinner>("rows")->value(), 8);
    EXPECT_EQ(control<Spinner>("columns")->maximum(), 8);
    EXPECT_EQ(control<Spinner>("rows")->maximum(), 8);
    // The sketch is checked beside the counts, as it has to be composed with the new grid: 8 rows
    // of 200 make 1600.
    EXPECT_EQ(control<PreviewArea>("preview")->picture().size(), QSize(200, 8 * 200));
    EXPECT_EQ(control<QLabel>("sheetSize")->text(),
              QStringLiteral("Wymiary Indeksu : [200]x[1600]"));
    EXPECT_TRUE(control<Spinner>("cellWidth")->isEnabled());
}

// The photos come through a real folder intake here, and the maximum has to rise to 1001, or the
// rows could not hold them in one column. Cells of 1 x 1 keep the sheet at 1 x 1001 pixels.
TEST_F(PhotoIntakeTest, MoreThanAThousandPhotosRaiseTheSpinnerMaxima) {
    control<Spinner>("cellWidth")->setValue(1);
    control<Spinner>("cellHeight")->setValue(1);
    // One small bitmap is made and its bytes are written under 1001 names, which spares making a
    // picture for each file.
    const std::string bitmap = ReadBytes(writePhoto(QStringLiteral("one.bmp"), {1, 1}));
    for (int i = 0; i < 1001; ++i) {
        writeFile(QStringLiteral("many/%1.bmp").arg(i), bitmap);
    }
    addFolder(bytesOf(QStringLiteral("many")));

    ASSERT_EQ(window->photoList().size(), 1001u);
    EXPECT_EQ(control<Spinner>("rows")->maximum(), 1001);
    EXPECT_EQ(control<Spinner>("rows")->value(), 1001);
    EXPECT_EQ(control<PreviewArea>("preview")->picture().size(), QSize(1, 1001));
}

TEST_F(PhotoIntakeTest, AnIntakeWithoutPhotosStillResetsTheGridOfAFilledList) {
    addFiles({writePhoto(QStringLiteral("a.jpg")), writePhoto(QStringLiteral("b.jpg")),
              writePhoto(QStringLiteral("c.jpg")), writePhoto(QStringLiteral("d.jpg")),
              writePhoto(QStringLiteral("e.jpg"))});
    // Two columns and three rows hold the five photos, so the grid is a fitting one. It is reset
    // because an intake took place, not because the photos lacked room.
    control<Spinner>("columns")->setValue(2);
    control<Spinner>("rows")->setValue(3);
    writeFile(QStringLiteral("nophotos/readme.txt"), "text");

    // The list stays as it was, yet the sketch is composed again, since the grid goes back to one
    // column of five rows.
    EXPECT_TRUE(recomposes([&] { addFolder(bytesOf(QStringLiteral("nophotos"))); }));
    EXPECT_EQ(window->photoList().size(), 5u);
    EXPECT_EQ(control<Spinner>("columns")->value(), 1);
    EXPECT_EQ(control<Spinner>("rows")->value(), 5);
}

TEST_F(PhotoIntakeTest, AnIntakeWithoutPhotosIntoAnEmptyListComposesNothing) {
    // The label and the picture are noted first and compared afterwards, so the test does not
    // depend on what an empty window shows.
    const QString label = control<QLabel>("sheetSize")->text();
    const QImage picture = control<PreviewArea>("preview")->picture();
    addFiles(
        {writeFile(QStringLiteral("a.txt"), "text"), writeFile(QStringLiteral("b.jpg"), "text")});
    EXPECT_TRUE(window->photoList().empty());
    EXPECT_EQ(control<QLabel>("sheetSize")->text(), label);
    EXPECT_EQ(control<PreviewArea>("preview")->picture(), picture);
    // With the list still empty there is nothing to lay out, so the controls must stay disabled.
    EXPECT_FALSE(control<Spinner>("cellWidth")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("showRealPreview")->isEnabled());
}

} // namespace
} // namespace morvel::test
