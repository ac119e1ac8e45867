#pragma once

#include <QWidget>

class QProgressBar;
class QPushButton;

namespace morvel {

class BusyWork;

// The row shown while the panel's long work draws a sheet: a bar of the photos drawn so far of
// all, and "Przerwij", which asks the work to stop (as Escape does). It lies over the real
// preview's command, which takes no input while work runs, and is hidden otherwise.
class WorkProgressRow : public QWidget {
    Q_OBJECT
public:
    WorkProgressRow(BusyWork& work, QRect place, QWidget* parent);

    // Shows the row, the bar empty until the first photo is drawn.
    void begin();
    void end();

private:
    void showProgress(int done, int total);

    BusyWork& m_work;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_stop = nullptr;
};

} // namespace morvel
