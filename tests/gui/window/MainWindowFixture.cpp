/*
 * Builds a real main window for each test and drives it with Qt test events, as a user would.
 * SetUp gives the window its scripted dialogs and keeps a raw pointer to them, through which tests
 * queue answers and read recorded messages; TearDown reads the same pointer before it destroys the
 * window. The photo helpers write JPEG files into the temporary folder and return records that the
 * window takes as its list.
 */
#include "MainWindowFixture.h"

#include "gui/longwork/BusyWork.h"
#include "gui/widgets/Spinner.h"
#include "support/PhotoRecords.h"
#include "support/TestPhotos.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace morvel::test {

void MainWindowFixture::SetUp() {
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(settingsHome.writeSettingsFile("[Ustawienia]\nWersja=0\n"));
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    window = std::make_unique<MainWindow>(std::move(scripted));
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void MainWindowFixture::TearDown() {
    // The pointer is still null when an assertion ended SetUp early. A test that expects a message
    // must clear the list itself, or the message counts as a failure here.
    if (dialogs) {
        for (const auto& message : dialogs->messages) {
            ADD_FAILURE() << "unexpected message: " << message.text.toStdString();
        }
    }
    window.reset();
}

std::vector<Photo> MainWindowFixture::writePhotos(int count, const QImage& picture) {
    std::vector<Photo> entries;
    for (int i = 0; i < count; ++i) {
        const std::string path = bytesOf(QStringLiteral("photo%1.jpg").arg(i));
        WriteTestJpeg(path, picture);
        entries.push_back(test::PhotoRecord(path, picture.width(), picture.height()));
    }
    return entries;
}

std::vector<Photo> MainWindowFixture::writePhotos(int count) {
    return writePhotos(count, MakePattern(120, 90));
}

std::vector<Photo> MainWindowFixture::addPhotos(int count) {
    std::vector<Photo> entries = writePhotos(count);
    window->setPhotos(entries);
    return entries;
}

QString MainWindowFixture::pathOf(const QString& fileName) const {
    return folder.filePath(fileName);
}

std::string MainWindowFixture::bytesOf(const QString& fileName) const {
    return QFile::encodeName(pathOf(fileName)).toStdString();
}

void MainWindowFixture::typeInto(QWidget* box, const QString& text) {
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

void MainWindowFixture::pressTab(QWidget* control) {
    QTest::keyClick(control, Qt::Key_Tab);
}

void MainWindowFixture::clickOn(QWidget* control, QPoint position) {
    // A null point, which is also (0, 0), means the centre of the control.
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier,
                      position.isNull() ? control->rect().center() : position);
}

void MainWindowFixture::parkFocus() {
    control<QPushButton>("showAbout")->setFocus(Qt::MouseFocusReason);
}

bool MainWindowFixture::recomposes(const std::function<void()>& action) {
    const QString before = control<QLabel>("sheetSize")->text();
    const int width = control<Spinner>("cellWidth")->value();
    // Either branch gives a width other than the current one: 200 becomes 257, 5001 becomes 4944.
    // The label still shows the old size until something composes.
    control<Spinner>("cellWidth")->setValue(width <= 5000 ? width + 57 : width - 57);
    action();
    return control<QLabel>("sheetSize")->text() != before;
}

void MainWindowFixture::waitForWork() {
    // qWaitFor keeps processing events, so the work's end can be delivered meanwhile.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->longWork().isRunning(); }, 30000))
        << "the window's long work did not end";
}

QRgb MainWindowFixture::windowPixel(QPoint position) const {
    return window->grab().toImage().pixel(position);
}

} // namespace morvel::test
