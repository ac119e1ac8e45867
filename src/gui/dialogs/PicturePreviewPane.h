#pragma once

#include <QWidget>

class QFileDialog;
class QLabel;

namespace morvel {

// The preview pane of the picture open dialog: the picture under the cursor, shrunk to fit,
// with its size in pixels below it. A file that is no readable picture shows nothing.
class PicturePreviewPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 160;

    explicit PicturePreviewPane(QWidget* parent = nullptr);

    void showPicture(const QString& path);

    // Adds a pane to a widget-based file dialog, beside its file list.
    static PicturePreviewPane* attachTo(QFileDialog& dialog);

private:
    QLabel* m_picture;
    QLabel* m_size;
};

} // namespace morvel
