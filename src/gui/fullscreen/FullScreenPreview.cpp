#include "gui/fullscreen/FullScreenPreview.h"

#include "gui/fullscreen/PreviewCanvas.h"
#include "gui/widgets/ClickSignal.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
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

// Names an object for the tests and for anyone inspecting the window.
template <class T> T* Named(T* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

} // namespace

FullScreenPreview::FullScreenPreview(const QImage& picture, QWidget* parent)
    : FullScreenPreview(picture, std::nullopt, parent) {}

FullScreenPreview::FullScreenPreview(const QImage& picture, std::optional<SheetRows> naturalRows,
                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_scrollArea(Named(new QScrollArea(this), "scrollArea")),
      m_canvas(Named(new PreviewCanvas(picture, std::move(naturalRows)), "canvas")),
      m_menu(Named(new QMenu(this), "menu")),
      m_fitToScreen(Named(m_menu->addAction(QStringLiteral("Dopasuj do ekranu")), "fitToScreen")) {
    setObjectName(QStringLiteral("fullScreenPreview"));
    // Shown only by task switchers: the window has no frame.
    setWindowTitle(QStringLiteral("Podgląd indeksu"));
    setPalette(DarkGroundPalette(palette()));
    setAutoFillBackground(true);
    // Placed on the whole screen from the start, so that nothing centres the window first.
    setGeometry(ScreenOf(parent != nullptr ? parent : this)->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    m_scrollArea->setFocusPolicy(Qt::NoFocus); // no key scrolls the picture
    m_scrollArea->setBackgroundRole(QPalette::Window);
    m_scrollArea->viewport()->setBackgroundRole(QPalette::Window);
    m_scrollArea->setWidget(m_canvas);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_scrollArea);

    m_fitToScreen->setCheckable(true);
    m_fitToScreen->setChecked(true);
    connect(m_fitToScreen, &QAction::triggered, this, &FullScreenPreview::showFittedOrNaturalSize);
    showFittedOrNaturalSize();

    // Presses and releases on the picture and the ground come up to the window (the scroll bars
    // keep theirs): a left click anywhere there closes it.
    connect(ClickSignal::on(this), &ClickSignal::clicked, this, &FullScreenPreview::close);
}

void FullScreenPreview::showFittedOrNaturalSize() {
    const bool fit = m_fitToScreen->isChecked();
    m_scrollArea->setWidgetResizable(fit);
    m_canvas->setFitToArea(fit);
}

void FullScreenPreview::contextMenuEvent(QContextMenuEvent* event) {
    m_menu->popup(event->globalPos());
    event->accept();
}

void FullScreenPreview::keyPressEvent(QKeyEvent* event) {
    // A plain dialog would close on Escape; this window closes only by a click.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowFullScreenPreview(QWidget* parent, const QImage& picture,
                           std::optional<SheetRows> naturalRows) {
    FullScreenPreview preview(picture, std::move(naturalRows), parent);
    preview.exec();
}

} // namespace morvel
