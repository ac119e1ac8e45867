#include "StartupFixture.h"

#include "gui/longwork/BusyWork.h"

#include <QFile>
#include <QTest>
#include <cstdlib>

namespace morvel::test {

namespace {

constexpr const char* kVerdictVariable = "MORVEL_TEST_UPDATE_RESULT";
constexpr const char* kLogVariable = "MORVEL_TEST_UPDATE_LOG";

// A file that cannot be opened gives an empty array, the same as an empty file, so a log not yet
// written reads as no calls.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void StartupFixture::SetUp() {
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(programFolder.isValid());
    qunsetenv(kVerdictVariable);
    qputenv(kLogVariable, QFile::encodeName(updateLogPath()));
    placeUpdateLibrary(UpdateLibrary::AnsweringGoOn);
}

void StartupFixture::TearDown() {
    // The window goes first, while the variables still hold.
    endProgram();
    qunsetenv(kVerdictVariable);
    qunsetenv(kLogVariable);
}

void StartupFixture::placeUpdateLibrary(UpdateLibrary library) {
    const QString target = programFolder.filePath(QStringLiteral("update.so"));
    // QFile::copy does not overwrite, so the old library has to go before another is put in its
    // place.
    QFile::remove(target);
    switch (library) {
    case UpdateLibrary::Missing:
        return;
    case UpdateLibrary::AnsweringGoOn:
        ASSERT_TRUE(QFile::copy(QStringLiteral(MORVEL_UPDATE_STUB), target));
        return;
    case UpdateLibrary::WithoutEntry:
        ASSERT_TRUE(QFile::copy(QStringLiteral(MORVEL_UPDATE_STUB_WITHOUT_ENTRY), target));
        return;
    }
}

void StartupFixture::setUpdateVerdict(int verdict) {
    qputenv(kVerdictVariable, QByteArray::number(verdict));
}

QString StartupFixture::updateLogPath() const {
    return programFolder.filePath(QStringLiteral("calls.log"));
}

QByteArray StartupFixture::updateCalls() const {
    return ReadAll(updateLogPath());
}

void StartupFixture::clearUpdateCalls() const {
    QFile::remove(updateLogPath());
}

void StartupFixture::waitForWork() const {
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->longWork().isRunning(); }, 30000))
        << "the window's long work did not end";
}

MainWindow& StartupFixture::start() {
    endProgram();
    auto scripted = std::make_unique<ScriptedDialogs>();
    // The plain pointer is taken before the dialogs are moved into the window, since the
    // unique_ptr is empty afterwards.
    m_dialogs = scripted.get();
    window = std::make_unique<MainWindow>(std::move(scripted), programFolder.path());
    return *window;
}

void StartupFixture::endProgram() {
    // Messages are read before the window goes, because the dialogs were handed over to it and
    // m_dialogs must not be used after the reset.
    expectNoMessagesLeft();
    window.reset();
    m_dialogs = nullptr;
}

void StartupFixture::show() {
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

void StartupFixture::closeWindow() {
    // start() leaves the window hidden, so a test may call restart() without showing it itself.
    if (!window->isVisible()) {
        show();
    }
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

MainWindow& StartupFixture::restart() {
    closeWindow();
    return start();
}

void StartupFixture::writeSettings(const QByteArray& bytes) {
    ASSERT_TRUE(home.writeSettingsFile(bytes));
}

QByteArray StartupFixture::settingsBytes() const {
    return ReadAll(home.settingsFilePath());
}

std::string StartupFixture::settingsPath() const {
    return QFile::encodeName(home.settingsFilePath()).toStdString();
}

void StartupFixture::expectNoMessagesLeft() {
    for (const auto& message : takeMessages()) {
        ADD_FAILURE() << "unexpected message: " << message.text.toStdString();
    }
}

std::vector<ScriptedDialogs::Message> StartupFixture::takeMessages() {
    std::vector<ScriptedDialogs::Message> messages;
    if (m_dialogs) {
        // Swapping with an empty vector hands over the messages and clears the dialogs' own list
        // in one step. Before the first start there are no dialogs and the result is empty.
        std::swap(messages, m_dialogs->messages);
    }
    return messages;
}

} // namespace morvel::test
