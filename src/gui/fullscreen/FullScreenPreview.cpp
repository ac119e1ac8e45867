#include "gui/fullscreen/FullScreenPreview.h"

#include "gui/fullscreen/PreviewCanvas.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace morvel {

namespace {

const QColor kPreviewGround(25, 25, 25);

QPalette DarkGroundPalette(QPalette palette) {
    palette.setColor(QPalette::Window, kPreviewGround);
    palette.setColor(QPalette::Base, kPreviewGround);
    return palette;
}

QScreen* ScreenOf(const QWidget* widget) {
    return widget->window()->screen();
}

} // namespace

TForm3::TForm3(const QImage& picture, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ScrollBox1(new QScrollArea(this)),
      Image1(new PreviewCanvas(picture)), PopupMenu1(new QMenu(this)),
      Dopasujdoekranu1(PopupMenu1->addAction(QStringLiteral("Dopasuj do ekranu"))) {
    setWindowTitle(QStringLiteral("Form3"));
    setPalette(DarkGroundPalette(palette()));
    setAutoFillBackground(true);
    // Placed on the whole screen from the start, so that nothing centres the window first.
    setGeometry(ScreenOf(parent != nullptr ? parent : this)->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    ScrollBox1->setFocusPolicy(Qt::NoFocus); // no key scrolls the picture
    ScrollBox1->setBackgroundRole(QPalette::Window);
    ScrollBox1->viewport()->setBackgroundRole(QPalette::Window);
    ScrollBox1->setWidget(Image1);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(ScrollBox1);

    Dopasujdoekranu1->setObjectName(QStringLiteral("Dopasujdoekranu1"));
    Dopasujdoekranu1->setCheckable(true);
    Dopasujdoekranu1->setChecked(true);
    connect(Dopasujdoekranu1, &QAction::triggered, this, &TForm3::Dopasujdoekranu1Click);

    Dopasujdoekranu1Click();
}

void TForm3::Image1Click() {
    close();
}

void TForm3::Dopasujdoekranu1Click() {
    const bool fit = Dopasujdoekranu1->isChecked();
    ScrollBox1->setWidgetResizable(fit);
    Image1->setFitToArea(fit);
}

void TForm3::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    leftButtonDown_ = true;
    event->accept();
}

void TForm3::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !leftButtonDown_) {
        QDialog::mouseReleaseEvent(event);
        return;
    }
    leftButtonDown_ = false;
    event->accept();
    if (rect().contains(event->position().toPoint())) {
        Image1Click();
    }
}

void TForm3::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

void TForm3::keyPressEvent(QKeyEvent* event) {
    // A plain dialog would close on Escape; this window closes only by a click.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowFullScreenPreview(QWidget* parent, const QImage& picture) {
    TForm3 preview(picture, parent);
    preview.exec();
}

} // namespace morvel
