/*
 * Checks the pane that shows a small picture and its pixel size beside a file dialog. Test
 * pictures are written to a temporary folder, and the pane is then driven in two ways: by calling
 * showPicture directly, and by the dialog's currentChanged signal after attachTo. The results are
 * read from the pane's two labels.
 */
#include "gui/dialogs/PicturePreviewPane.h"

#include "support/TestPhotos.h"

#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// The labels are told apart by child order alone: the picture first, the size second.
QLabel* PictureLabel(const PicturePreviewPane& pane) {
    return pane.findChildren<QLabel*>().at(0);
}
QLabel* SizeLabel(const PicturePreviewPane& pane) {
    return pane.findChildren<QLabel*>().at(1);
}

TEST(PicturePreviewPane, ShowsThePictureShrunkToFitWithItsSize) {
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("lato.jpg"));
    const QString small = dir.filePath(QStringLiteral("maly.bmp"));
    const QString text = dir.filePath(QStringLiteral("notatka.jpg"));
    test::WriteTestJpeg(photo.toStdString(), test::MakePattern(400, 300));
    test::WriteTestBmp(small.toStdString(), test::MakePattern(40, 30));
    // The name ends in .jpg but the content is plain text, so the pane must cope with a file that
    // does not decode.
    test::WriteBytes(text.toStdString(), "not a picture");

    PicturePreviewPane pane;
    pane.showPicture(photo);
    // 400 x 300 shrinks by 0.4 to 160 x 120, while the size label keeps the file's own
    // measurements.
    EXPECT_EQ(PictureLabel(pane)->pixmap().size(), QSize(160, 120));
    EXPECT_EQ(SizeLabel(pane)->text(), QStringLiteral("400 x 300"));

    pane.showPicture(small); // never enlarged
    EXPECT_EQ(PictureLabel(pane)->pixmap().size(), QSize(40, 30));

    pane.showPicture(text);
    // Both labels must be emptied, or the previous picture would seem to belong to this file.
    EXPECT_TRUE(PictureLabel(pane)->pixmap().isNull());
    EXPECT_TRUE(SizeLabel(pane)->text().isEmpty());
}

TEST(PicturePreviewPane, FollowsTheFileUnderTheCursorOfTheDialog) {
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("lato.jpg"));
    test::WriteTestJpeg(photo.toStdString(), test::MakePattern(64, 48));
    QFileDialog dialog;
    PicturePreviewPane* pane = PicturePreviewPane::attachTo(dialog);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->parent(), &dialog);
    // Emitting the signal by hand stands for moving the cursor, so the dialog need not be shown.
    emit dialog.currentChanged(photo);
    EXPECT_EQ(SizeLabel(*pane)->text(), QStringLiteral("64 x 48"));
}

} // namespace
} // namespace morvel
