#pragma once

#include "gui/about/AboutBoxLinks.h"

#include <QDialog>

class QLabel;
class QWidget;

namespace morvel {

// The about box: a small borderless, translucent panel with the program's name and version, its
// author and two links (a mail to the author, the home page). A click on a link hands it to the
// desktop and leaves the box open; a click anywhere else closes it. No key closes it.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 314;
    static constexpr int kClientHeight = 224;

    explicit TForm2(QWidget* parent = nullptr, UrlOpener openUrl = OpenWithDesktop);

    // The window's controls, top to bottom.
    QWidget* const Panel1;
    QLabel* const Label1; // "Morvel v1.1.0"
    QLabel* const Label2; // "Autor programu :"
    QLabel* const Label3; // the author's name
    QLabel* const Label4; // the author's e-mail, a link
    QLabel* const Label7; // "Opis programu :"
    QLabel* const Label5; // the home page, a link
    QLabel* const Label6; // the licence notice

    // Closes the box.
    void FormClick();
    // Opens the mail link; the box stays open.
    void Label4Click();
    // Opens the home page; the box stays open.
    void Label5Click();
    // Underline the link under the pointer, and take the underline away again.
    void Label4MouseEnter(QLabel* sender);
    void Label4MouseLeave(QLabel* sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const QWidget* controlAt(QPoint position) const;
    bool isLink(const QObject* object) const;
    void clickOn(const QWidget* control);

    UrlOpener openUrl_;
    const QWidget* pressedOn_ = nullptr;
};

// Shows the about box centred over parent until the user clicks it; modal.
void ShowAboutBox(QWidget* parent);

} // namespace morvel
