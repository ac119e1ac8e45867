/*
 * Puts a small preview beside the file list of a file dialog. attachTo places the pane in the
 * dialog's grid and connects currentChanged to showPicture, which empties both labels, reads the
 * picture's size and only then loads it for the place it will fill. The pane is a child of the
 * dialog and goes with it.
 */
#include "gui/dialogs/PicturePreviewPane.h"

#include "gui/widgets/PreviewCanvasFit.h"
#include "picture/PictureFile.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace morvel {

PicturePreviewPane::PicturePreviewPane(QWidget* parent)
    : QWidget(parent), m_picture(new QLabel(this)), m_size(new QLabel(this)) {
    m_picture->setFixedSize(kSide, kSide);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::StyledPanel);
    m_size->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_picture);
    layout->addWidget(m_size);
    layout->addStretch();
}

void PicturePreviewPane::showPicture(const QString& path) {
    m_picture->clear();
    m_size->clear();
    const std::string file = QFile::encodeName(path).toStdString();
    const std::optional<QSize> size = ReadPictureSize(file);
    if (!size) {
        return;
    }
    const QRect shown = FitPictureRect(*size, QSize(kSide, kSide));
    try {
        const QImage picture = LoadPictureSampled(file, shown.width(), shown.height());
        m_picture->setPixmap(QPixmap::fromImage(picture));
        m_size->setText(QStringLiteral("%1 x %2").arg(size->width()).arg(size->height()));
    } catch (const std::exception&) {
        // A damaged picture shows nothing; the dialog goes on.
    }
}

PicturePreviewPane* PicturePreviewPane::attachTo(QFileDialog& dialog) {
    // Must come before layout() is asked for: a native dialog has no Qt grid to extend.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) {
        return nullptr;
    }
    auto* pane = new PicturePreviewPane(&dialog);
    // columnCount() is one past the last column, so the pane gets a new one. It spans from row 1
    // to the last row: rows 1 to 3 in a grid of four.
    grid->addWidget(pane, 1, grid->columnCount(), grid->rowCount() - 1, 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, pane, &PicturePreviewPane::showPicture);
    return pane;
}

} // namespace morvel
