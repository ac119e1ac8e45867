#include "LocalFeedServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

namespace morvel::test {

namespace {

constexpr int kPollMs = 50;          // how often the serving thread looks whether to stop
constexpr int kRequestWaitMs = 5000; // the longest wait for a request's header
constexpr int kWriteWaitMs = 5000;   // the longest wait for the response to go out

// Reads up to the end of the request's header; false when it does not come.
bool ReadRequestHeader(QTcpSocket& socket, const std::stop_token& stop) {
    QByteArray header;
    for (int waited = 0; waited < kRequestWaitMs && !stop.stop_requested(); waited += kPollMs) {
        header += socket.readAll();
        if (header.contains("\r\n\r\n")) {
            return true;
        }
        socket.waitForReadyRead(kPollMs);
    }
    return false;
}

void Answer(QTcpSocket& socket, const QByteArray& response) {
    socket.write(response);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kWriteWaitMs)) {
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState) {
        socket.waitForDisconnected(kWriteWaitMs);
    }
}

} // namespace

LocalFeedServer::LocalFeedServer(QByteArray response) : m_response(std::move(response)) {
    std::promise<quint16> port;
    std::future<quint16> listeningPort = port.get_future();
    m_thread = std::jthread([this, port = std::move(port)](std::stop_token stop) mutable {
        serve(stop, std::move(port));
    });
    m_port = listeningPort.get();
}

QString LocalFeedServer::address() const {
    return QStringLiteral("http://127.0.0.1:%1/morvel.json").arg(m_port);
}

QByteArray HttpResponse(const QByteArray& status, const QByteArray& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray FeedResponse(const QByteArray& version, const QByteArray& page) {
    return HttpResponse("200 OK", R"({"version": ")" + version + R"(", "url": ")" + page + "\"}");
}

// The sockets live on this thread; those never answered stay open until the server stops.
void LocalFeedServer::serve(const std::stop_token& stop, std::promise<quint16> port) {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        port.set_value(0);
        return;
    }
    port.set_value(server.serverPort());
    std::vector<std::unique_ptr<QTcpSocket>> held;
    while (!stop.stop_requested()) {
        if (!server.waitForNewConnection(kPollMs)) {
            continue;
        }
        while (QTcpSocket* connection = server.nextPendingConnection()) {
            std::unique_ptr<QTcpSocket> socket(connection);
            if (!ReadRequestHeader(*socket, stop)) {
                continue;
            }
            ++m_requests;
            if (m_response.isEmpty()) {
                held.push_back(std::move(socket));
            } else {
                Answer(*socket, m_response);
            }
        }
    }
}

quint16 ClosedLocalPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        return 0;
    }
    return server.serverPort(); // closed when the server goes
}

} // namespace morvel::test
