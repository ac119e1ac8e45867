/*
 * Test helpers that put photos into the main window through its picture dialog and read the
 * outcome back. The paths returned by the writers go to addFiles, which queues them as the
 * dialog's answer, clicks the button and waits; names and paths then read the window's photos,
 * while the selection helpers work on the view's model. Rows are zero-based, and -1 stands for no
 * focus row.
 */
#include "PhotoListFixture.h"

#include "photolist/FileNamePart.h"
#include "support/PhotoRecords.h"
#include "support/TestPhotos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <algorithm>

namespace morvel::test {

QString OnScreen(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

void PhotoListFixture::addFiles(const std::vector<std::string>& paths) {
    QStringList chosen;
    for (const std::string& path : paths) {
        chosen << OnScreen(path);
    }
    // Queued before the click, because the click is what opens the dialog that takes the answer.
    dialogs->openAnswers.push_back(chosen);
    clickOn(control<QPushButton>("addPhotos"));
    waitForWork();
}

void PhotoListFixture::expectAnIntakeAddsOnly(const std::string& photo) {
    // Read before the intake, so the comparison covers order and leftovers: with a and b listed,
    // adding c must give exactly a, b, c.
    std::vector<std::string> expected = paths();
    expected.push_back(photo);
    addFiles({photo});
    EXPECT_EQ(paths(), expected) << "an intake after the one before";
}

std::string PhotoListFixture::writePhoto(const QString& relative, QSize size) {
    // Makes the parent folders, so "a/b/c.jpg" needs no earlier makeFolder; folders that already
    // exist are fine.
    QDir().mkpath(QFileInfo(pathOf(relative)).path());
    const std::string path = bytesOf(relative);
    const QImage picture = MakePattern(size.width(), size.height());
    // "X.BMP" counts as a bitmap too; any other name, even one without an extension, gets JPEG
    // content.
    if (relative.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)) {
        WriteTestBmp(path, picture);
    } else {
        WriteTestJpeg(path, picture);
    }
    return path;
}

std::string PhotoListFixture::writeFile(const QString& relative, const std::string& bytes) {
    QDir().mkpath(QFileInfo(pathOf(relative)).path());
    const std::string path = bytesOf(relative);
    WriteBytes(path, bytes);
    return path;
}

std::string PhotoListFixture::makeFolder(const QString& relative) {
    QDir().mkpath(pathOf(relative));
    return bytesOf(relative);
}

std::vector<Photo> PhotoListFixture::fakePhotos(const std::vector<std::string>& names) {
    std::vector<Photo> photos;
    for (const std::string& name : names) {
        photos.push_back(test::PhotoRecord("/photos/" + name, 120, 90));
    }
    return photos;
}

PhotoListView* PhotoListFixture::listView() const {
    return control<PhotoListView>("photoList");
}

QHeaderView* PhotoListFixture::listHeader() const {
    return control<QHeaderView>("photoListHeader");
}

std::vector<std::string> PhotoListFixture::names() const {
    std::vector<std::string> result;
    for (const Photo& photo : window->photoList()) {
        result.push_back(FileNamePart(photo.path));
    }
    return result;
}

std::vector<std::string> PhotoListFixture::paths() const {
    std::vector<std::string> result;
    for (const Photo& photo : window->photoList()) {
        result.push_back(photo.path);
    }
    return result;
}

std::vector<int> PhotoListFixture::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : listView()->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    // The selection model promises no order, so the rows are sorted to compare with a plain
    // ascending list.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int PhotoListFixture::focusRow() const {
    const QModelIndex focus = listView()->currentIndex();
    return focus.isValid() ? focus.row() : -1;
}

void PhotoListFixture::select(const std::vector<int>& rows, int focus) {
    QItemSelectionModel& selection = *listView()->selectionModel();
    QAbstractItemModel& model = *listView()->model();
    selection.clearSelection();
    for (const int row : rows) {
        // Select without Clear adds to the selection, hence the clearSelection before the loop.
        selection.select(model.index(row, 0), QItemSelectionModel::Select);
    }
    // NoUpdate moves the current index and leaves the selection alone, so select({0, 2}, 1) keeps
    // row 1 focused but unselected.
    selection.setCurrentIndex(focus >= 0 ? model.index(focus, 0) : QModelIndex(),
                              QItemSelectionModel::NoUpdate);
}

void PhotoListFixture::focusList() {
    listView()->setFocus(Qt::OtherFocusReason);
}

QPoint PhotoListFixture::rowCentre(int row) const {
    const QListView& list = *listView();
    return list.visualRect(list.model()->index(row, 0)).center();
}

} // namespace morvel::test
