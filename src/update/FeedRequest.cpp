/*
 * Turns an asynchronous Qt download into a blocking call. FetchFeed starts a thread and waits for
 * it; that thread owns the network manager, the reply and a local event loop, and leaves its
 * result in the caller's variable.
 */
#include "update/FeedRequest.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <memory>

namespace morvel {

namespace {

constexpr int kHttpOk = 200;

QNetworkRequest FeedRequestFor(const QUrl& address, const QString& userAgent) {
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    // With the manual policy a redirect is not followed: its 3xx status comes back as the answer
    // and fails the check for 200.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         address.scheme() == QLatin1String("https")
                             ? QNetworkRequest::NoLessSafeRedirectPolicy
                             : QNetworkRequest::ManualRedirectPolicy);
    return request;
}

// Runs on the request's own thread, which has an event dispatcher but no running loop: the
// loop here runs until the answer is complete, the time is up or the body grows too long.
std::optional<QByteArray> FetchOnThisThread(const QUrl& address, const QString& userAgent,
                                            std::chrono::milliseconds timeLimit) {
    QNetworkAccessManager manager;
    // Declared after the manager so that it is deleted first; the manager is the reply's parent
    // and would otherwise delete it as well.
    const std::unique_ptr<QNetworkReply> reply(manager.get(FeedRequestFor(address, userAgent)));
    QEventLoop loop;
    QTimer timeUp;
    timeUp.setSingleShot(true);
    QObject::connect(&timeUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Aborting emits finished, which ends the loop, and sets an error, which makes the result
    // empty.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [reply = reply.get()](qint64 received, qint64) {
                         if (received > kFeedSizeLimit) {
                             reply->abort();
                         }
                     });
    timeUp.start(timeLimit);
    // If the reply had already finished, its signal would be past and the loop would run on until
    // the timer.
    if (!reply->isFinished()) {
        loop.exec();
    }
    // Only the timer can end the loop with the reply unfinished.
    if (!reply->isFinished()) {
        reply->abort();
        return std::nullopt;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The size is tested again because progress signals need not cover the last bytes. A body of
    // exactly 65536 bytes passes.
    if (reply->error() != QNetworkReply::NoError || status.toInt() != kHttpOk ||
        reply->bytesAvailable() > kFeedSizeLimit) {
        return std::nullopt;
    }
    return reply->readAll();
}

} // namespace

std::optional<QByteArray> FetchFeed(const QUrl& address, const QString& userAgent,
                                    std::chrono::milliseconds timeLimit) {
    std::optional<QByteArray> body;
    const std::unique_ptr<QThread> thread(
        QThread::create([&] { body = FetchOnThisThread(address, userAgent, timeLimit); }));
    thread->start();
    // This wait lets the lambda capture by reference and body be read without a lock.
    thread->wait();
    return body;
}

} // namespace morvel
