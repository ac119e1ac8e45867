/*
 * Drives a real TForm1 for the GUI tests: photo files go into the fixture's folder, input arrives
 * as simulated clicks and keys, and dialogs are answered from a script. SetUp hands the
 * ScriptedDialogs to the window but keeps a plain pointer, through which tests queue answers and
 * TearDown finds messages left over. The input helpers count on the active window that SetUp waits
 * for.
 */
#include "MainWindowFixture.h"

#include "photolist/PhotoEntry.h"
#include "gui/widgets/Spinner.h"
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
    // Taken before ownership moves into the window; the pointer is good only while the window
    // lives.
    dialogs = scripted.get();
    window = std::make_unique<TForm1>(std::move(scripted));
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void MainWindowFixture::TearDown() {
    // Has to come before the reset below, which destroys the window and the dialogs it owns.
    if (dialogs) {
        for (const auto& message : dialogs->messages)
            ADD_FAILURE() << "unexpected message: " << message.text.toStdString();
    }
    window.reset();
}

std::vector<std::string> MainWindowFixture::writePhotos(int count, const QImage& picture) {
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i) {
        const std::string path =
            QFile::encodeName(pathOf(QStringLiteral("photo%1.jpg").arg(i))).toStdString();
        WriteTestJpeg(path, picture);
        entries.push_back(MakePhotoEntry(path, picture.width(), picture.height()));
    }
    return entries;
}

std::vector<std::string> MainWindowFixture::writePhotos(int count) {
    return writePhotos(count, MakePattern(120, 90));
}

std::vector<std::string> MainWindowFixture::addPhotos(int count) {
    std::vector<std::string> entries = writePhotos(count);
    window->setPhotoEntries(entries);
    return entries;
}

QString MainWindowFixture::pathOf(const QString& fileName) const {
    return folder.filePath(fileName);
}

void MainWindowFixture::typeInto(QWidget* box, const QString& text) {
    box->setFocus(Qt::MouseFocusReason);
    // Ctrl+A selects the old text, so the typed text replaces it instead of joining it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

void MainWindowFixture::pressTab(QWidget* control) {
    QTest::keyClick(control, Qt::Key_Tab);
}

void MainWindowFixture::clickOn(QWidget* control, QPoint position) {
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier,
                      position.isNull() ? control->rect().center() : position);
}

void MainWindowFixture::parkFocus() {
    window->BitBtn7->setFocus(Qt::MouseFocusReason);
}

bool MainWindowFixture::recomposes(const std::function<void()>& action) {
    const QString before = window->Label6->text();
    const int width = window->Edit1->value();
    // Set from the program, so nothing is recomposed yet, but the next sketch must get another
    // size label: 200 becomes 257. Above 5000 the step goes down, which keeps the value clear of
    // the spinner's maximum.
    window->Edit1->setValue(width <= 5000 ? width + 57 : width - 57);
    action();
    return window->Label6->text() != before;
}

QRgb MainWindowFixture::windowPixel(QPoint position) const {
    return window->grab().toImage().pixel(position);
}

} // namespace morvel::test
