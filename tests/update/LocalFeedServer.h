#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <future>
#include <stop_token>
#include <thread>

namespace morvel::test {

// A release feed served on 127.0.0.1 for the tests, on a thread of its own: the update library
// holds up the thread that asks while it waits for the answer. Every request gets the same
// canned HTTP response; kNoAnswer holds the connection open and never answers.
class LocalFeedServer {
public:
    static inline const QByteArray kNoAnswer;

    explicit LocalFeedServer(QByteArray response);

    bool listening() const { return m_port != 0; }
    QString address() const; // http://127.0.0.1:<port>/morvel.json
    int requestCount() const { return m_requests.load(); }

private:
    void serve(const std::stop_token& stop, std::promise<quint16> port);

    const QByteArray m_response;
    std::atomic<int> m_requests{0};
    quint16 m_port = 0;
    std::jthread m_thread; // last: stopped and joined before the rest goes
};

// A whole HTTP response: the status line's code and text, and the body.
QByteArray HttpResponse(const QByteArray& status, const QByteArray& body);
// A 200 response with the feed's JSON object.
QByteArray FeedResponse(const QByteArray& version, const QByteArray& page);

// A port on 127.0.0.1 where nothing listens.
quint16 ClosedLocalPort();

} // namespace morvel::test
