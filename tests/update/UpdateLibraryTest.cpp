// The update libraries built from src/update, loaded and asked as the window program asks them
// (RunUpdateCheck), against a release feed served on this machine. The copy built with a
// stand-in https address is pointed at the local feed through MORVEL_UPDATE_TEST_FEED.
#include "LocalFeedServer.h"
#include "gui/window/UpdateCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <vector>

namespace morvel {
namespace {

using test::FeedResponse;
using test::HttpResponse;
using test::LocalFeedServer;

constexpr int kStartupFlag = 1;
constexpr qint64 kHangGuardMs = 10000; // far beyond the library's own limit of 3 s

// Sets the test feed's address for as long as it lives.
class TestFeedAddress {
public:
    explicit TestFeedAddress(const QString& address) {
        qputenv("MORVEL_UPDATE_TEST_FEED", address.toUtf8());
    }
    ~TestFeedAddress() { qunsetenv("MORVEL_UPDATE_TEST_FEED"); }
    TestFeedAddress(const TestFeedAddress&) = delete;
    TestFeedAddress& operator=(const TestFeedAddress&) = delete;
};

// What a message box showed while the library ran.
struct SeenNotice {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool opensLinks = false; // its text is rich text whose links open in the browser
};

// Reads and closes every message box that opens while it lives. The library shows its notice
// with exec(), whose event loop runs this watcher's timer.
class NoticeWatcher {
public:
    NoticeWatcher() {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { closeOpenNotice(); });
        m_timer.start(20);
    }
    const std::vector<SeenNotice>& seen() const { return m_seen; }

private:
    void closeOpenNotice() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        bool opensLinks = false;
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() == box->text()) {
                opensLinks = label->textFormat() == Qt::RichText && label->openExternalLinks();
            }
        }
        m_seen.push_back({box->windowTitle(), box->text(), box->icon(), opensLinks});
        box->done(QMessageBox::Ok);
    }

    QTimer m_timer;
    std::vector<SeenNotice> m_seen;
};

// What one run of the library answered and showed, and how long it took.
struct LibraryRun {
    UpdateCheckResult result;
    std::vector<SeenNotice> notices;
    qint64 elapsedMs;
};

LibraryRun AskLibrary(const char* library, const QString& testFeed) {
    const TestFeedAddress feed(testFeed);
    const NoticeWatcher watcher;
    QElapsedTimer clock;
    clock.start();
    const UpdateCheckResult result = RunUpdateCheck(library, kStartupFlag);
    return {result, watcher.seen(), clock.elapsed()};
}

// Serves one response and asks the library with the stand-in address once.
struct ServedLibraryRun {
    LibraryRun run;
    int requests;
};

ServedLibraryRun AskWithFeed(const QByteArray& response) {
    const LocalFeedServer server(response);
    EXPECT_TRUE(server.listening());
    LibraryRun run = AskLibrary(MORVEL_UPDATE_WITH_TEST_ADDRESS, server.address());
    return {std::move(run), server.requestCount()};
}

TEST(UpdateLibrary, ANewerReleaseIsAnnouncedOnceWithItsNumberAndDownloadPage) {
    const auto [run, requests] =
        AskWithFeed(FeedResponse("1.2.0", "https://example.org/morvel/pobierz"));
    EXPECT_EQ(run.result, UpdateCheckResult::Continue);
    EXPECT_EQ(requests, 1);
    ASSERT_EQ(run.notices.size(), 1u);
    const SeenNotice& notice = run.notices.front();
    EXPECT_EQ(notice.title, QStringLiteral("Morvel"));
    EXPECT_EQ(notice.icon, QMessageBox::Information);
    EXPECT_TRUE(notice.text.contains(
        QString::fromUtf8("Dostępna jest nowa wersja programu Morvel: 1.2.0.")))
        << notice.text.toStdString();
    EXPECT_TRUE(notice.text.contains(
        QStringLiteral("Pobierz ze strony: <a href=\"https://example.org/morvel/pobierz\">"
                       "https://example.org/morvel/pobierz</a>")))
        << notice.text.toStdString();
    EXPECT_TRUE(notice.opensLinks);
}

TEST(UpdateLibrary, OnlyAReleaseNewerThanTheRunningOneIsAnnounced) {
    // The window program runs version 1.1.0.
    const std::pair<const char*, bool> cases[] = {
        {"1.1.1", true},   {"1.2", true},     {"1.10.0", true},   {"2", true},
        {"1.1.0.1", true}, {"1.1.0", false},  {"1.1", false},     {"1.1.0.0", false},
        {"1.0.9", false},  {"1.0.10", false}, {"0.99.99", false},
    };
    for (const auto& [version, announced] : cases) {
        const auto [run, requests] =
            AskWithFeed(FeedResponse(version, "https://example.org/pobierz"));
        EXPECT_EQ(run.result, UpdateCheckResult::Continue) << version;
        EXPECT_EQ(requests, 1) << version;
        EXPECT_EQ(run.notices.size(), announced ? 1u : 0u) << version;
    }
}

TEST(UpdateLibrary, AnAnswerThatDoesNotReadIsPassedOverQuietly) {
    const QByteArray newerFeed = R"({"version": "9.0", "url": "https://example.org/pobierz"})";
    const std::pair<const char*, QByteArray> cases[] = {
        {"not JSON", HttpResponse("200 OK", "<html>Morvel 9.0</html>")},
        {"an empty body", HttpResponse("200 OK", "")},
        {"a version that is no release number",
         FeedResponse("9.0-beta", "https://example.org/pobierz")},
        {"a page that is not https", FeedResponse("9.0", "http://example.org/pobierz")},
        {"no page", HttpResponse("200 OK", R"({"version": "9.0"})")},
        {"a status other than 200", HttpResponse("404 Not Found", newerFeed)},
        {"a server error", HttpResponse("500 Internal Server Error", newerFeed)},
        {"a redirect, not followed from an http address",
         HttpResponse("302 Found", newerFeed)
             .replace("Connection: close", "Location: /elsewhere.json\r\nConnection: close")},
        {"a body cut short",
         HttpResponse("200 OK", newerFeed).replace("Content-Length: ", "Content-Length: 9")},
        {"a body over the size limit",
         HttpResponse("200 OK",
                      R"({"version": "9.0", "url": "https://example.org/pobierz", "more": ")" +
                          QByteArray(70 * 1024, 'x') + "\"}")},
    };
    for (const auto& [meaning, response] : cases) {
        const auto [run, requests] = AskWithFeed(response);
        EXPECT_EQ(run.result, UpdateCheckResult::Continue) << meaning;
        EXPECT_EQ(requests, 1) << meaning;
        EXPECT_TRUE(run.notices.empty()) << meaning;
    }
}

TEST(UpdateLibrary, NoAnswerWithinTheTimeLimitLetsTheProgramGoOnQuietly) {
    const auto [run, requests] = AskWithFeed(LocalFeedServer::kNoAnswer);
    EXPECT_EQ(run.result, UpdateCheckResult::Continue);
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(run.notices.empty());
    EXPECT_LT(run.elapsedMs, kHangGuardMs);
}

TEST(UpdateLibrary, NoServerAtTheAddressLetsTheProgramGoOnQuietly) {
    const quint16 port = test::ClosedLocalPort();
    ASSERT_NE(port, 0);
    const LibraryRun run = AskLibrary(MORVEL_UPDATE_WITH_TEST_ADDRESS,
                                      QStringLiteral("http://127.0.0.1:%1/morvel.json").arg(port));
    EXPECT_EQ(run.result, UpdateCheckResult::Continue);
    EXPECT_TRUE(run.notices.empty());
    EXPECT_LT(run.elapsedMs, kHangGuardMs);
}

TEST(UpdateLibrary, ALibraryBuiltWithoutAnAddressAsksNobody) {
    const LocalFeedServer server(FeedResponse("9.0", "https://example.org/"));
    ASSERT_TRUE(server.listening());
    const LibraryRun run = AskLibrary(MORVEL_UPDATE_WITHOUT_ADDRESS, server.address());
    EXPECT_EQ(run.result, UpdateCheckResult::Continue);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(run.notices.empty());
}

QByteArray LibraryBytes(const char* library) {
    QFile file(QString::fromUtf8(library));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << library;
    return file.readAll();
}

// The test feed's variable is read only by the libraries the tests build: the one the program
// ships, built with an address, neither names the variable nor follows it to the local feed.
TEST(UpdateLibrary, OnlyTheTestsLibrariesFollowTheTestFeedVariable) {
    const QByteArray variable = QByteArrayLiteral("MORVEL_UPDATE_TEST_FEED");
    EXPECT_TRUE(LibraryBytes(MORVEL_UPDATE_WITH_TEST_ADDRESS).contains(variable));
    EXPECT_FALSE(LibraryBytes(MORVEL_UPDATE_AS_SHIPPED).contains(variable));
    EXPECT_FALSE(LibraryBytes(MORVEL_UPDATE_BESIDE_PROGRAM).contains(variable));

    const LocalFeedServer server(FeedResponse("9.0", "https://example.org/"));
    ASSERT_TRUE(server.listening());
    const LibraryRun run = AskLibrary(MORVEL_UPDATE_AS_SHIPPED, server.address());
    EXPECT_EQ(run.result, UpdateCheckResult::Continue);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(run.notices.empty());
}

TEST(UpdateLibrary, TheLibraryBesideTheProgramHasTheEntryAndLetsItGoOn) {
    EXPECT_EQ(RunUpdateCheck(MORVEL_UPDATE_BESIDE_PROGRAM, kStartupFlag),
              UpdateCheckResult::Continue);
}

} // namespace
} // namespace morvel
