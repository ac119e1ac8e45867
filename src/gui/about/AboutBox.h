#pragma once

#include "gui/about/AboutBoxLinks.h"

#include <QDialog>

class QLabel;
class QWidget;

namespace morvel {

// The about box: a small borderless, translucent panel with the program's name and version, its
// author and two links (a mail to the author, the home page). A click on a link hands it to the
// desktop and leaves the box open; a click anywhere else closes it. No key closes it.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 314;
    static constexpr int kClientHeight = 224;

    explicit AboutBox(QWidget* parent = nullptr, UrlOpener openUrl = OpenWithDesktop);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A click that began and ended on the same part of the panel: a link opens, anything else
    // closes the box.
    void openLinkOrClose(const QWidget* part);
    // Opens a new message to the author; the box stays open.
    void openMailLink();
    // Opens the home page; the box stays open.
    void openHomePage();
    // The link under the pointer is underlined; it loses the underline when the pointer leaves.
    static void underlineLink(QLabel* link);
    static void removeLinkUnderline(QLabel* link);
    bool isLink(const QObject* object) const;

    // Top to bottom, the order they are made in.
    QWidget* const m_panel;
    QLabel* const m_titleLabel;         // "Morvel v1.1.0"
    QLabel* const m_authorCaption;      // "Autor programu :"
    QLabel* const m_authorName;         // the author's name
    QLabel* const m_mailLink;           // the author's e-mail, a link
    QLabel* const m_descriptionCaption; // "Opis programu :"
    QLabel* const m_homePageLink;       // the home page, a link
    QLabel* const m_licenceNotice;      // the licence notice
    UrlOpener m_openUrl;
};

// Shows the about box centred over parent until the user clicks it; modal.
void ShowAboutBox(QWidget* parent);

} // namespace morvel
