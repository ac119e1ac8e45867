/*
 * Lays out a progress bar and a stop button in a fixed place and connects both to a BusyWork: its
 * progress moves the bar, and a click requests a cancel. The row starts hidden; begin() shows it
 * and end() hides it.
 */
#include "gui/preview/WorkProgressRow.h"

#include "gui/longwork/BusyWork.h"

#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

namespace morvel {

namespace {

constexpr int kStopWidth = 73;
constexpr int kGap = 6;

} // namespace

WorkProgressRow::WorkProgressRow(BusyWork& work, QRect place, QWidget* parent)
    : QWidget(parent), m_work(work) {
    setObjectName(QStringLiteral("workProgressRow"));
    setGeometry(place);
    // Opaque, so that the command below shows nowhere, not even in the gap before "Przerwij".
    setAutoFillBackground(true);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("workProgress"));
    // In a row 300 wide the bar takes 221, the gap 6 and the button the last 73.
    m_bar->setGeometry(0, 0, place.width() - kStopWidth - kGap, place.height());
    m_bar->setFormat(QStringLiteral("Zdjęcia: %v z %m"));
    m_bar->setAccessibleName(QStringLiteral("Narysowane zdjęcia"));

    m_stop = new QPushButton(style()->standardIcon(QStyle::SP_BrowserStop),
                             QStringLiteral("Przerwij"), this);
    m_stop->setObjectName(QStringLiteral("stopWork"));
    m_stop->setGeometry(place.width() - kStopWidth, 0, kStopWidth, place.height());
    m_stop->setAccessibleName(m_stop->text());
    m_stop->setToolTip(QStringLiteral("Przerywa rysowanie indeksu (Esc)"));
    BusyWork::markUsableDuringWork(m_stop);
    connect(m_stop, &QPushButton::clicked, &m_work, &BusyWork::requestCancel);
    connect(&m_work, &BusyWork::progressed, this, &WorkProgressRow::showProgress);
    hide();
}

void WorkProgressRow::begin() {
    // A range of 0 to 0 would make Qt show a moving busy bar instead of an empty one.
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    // Puts the row above its sibling widgets, which it may cover.
    raise();
    show();
}

void WorkProgressRow::end() {
    hide();
}

void WorkProgressRow::showProgress(int done, int total) {
    // Progress that arrives outside begin() and end() leaves the bar alone.
    if (isHidden()) {
        return;
    }
    // A total of 0 becomes 1, which again avoids the busy bar.
    m_bar->setRange(0, std::max(total, 1));
    m_bar->setValue(done);
}

} // namespace morvel
