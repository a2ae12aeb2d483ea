// A small HTTP server on 127.0.0.1 inside the test process: it records each request and
// answers with a chosen status and body, never answers at all, or trickles the body.
#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class LoopbackHttpServer final : public QObject {
public:
    LoopbackHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    quint16 port() const { return m_server.serverPort(); }
    std::string url(const std::string& path = "/update-info/fiskalo2.txt") const
    {
        return "http://127.0.0.1:" + std::to_string(port()) + path;
    }

    int status = 200;
    QByteArray body;
    // When set, sent as the Content-Encoding of the body (which must be encoded so already).
    QByteArray contentEncoding;
    bool answer = true;
    // When set, a request for any other path is sent there with a 302.
    std::string redirectTo;
    std::vector<std::string> requests; // request line and headers of each request
    // When set, the body goes out one byte at a time at this interval.
    std::chrono::milliseconds trickleEvery{0};
    // Called when a request has arrived, before the answer.
    std::function<void()> onRequest;

private:
    void accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            auto* received = new QByteArray;
            QObject::connect(socket, &QObject::destroyed, [received] { delete received; });
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
                received->append(socket->readAll());
                const qsizetype end = received->indexOf("\r\n\r\n");
                if (end < 0) {
                    return;
                }
                requests.push_back(received->left(end).toStdString());
                received->clear();
                if (onRequest) {
                    onRequest();
                }
                if (!answer) {
                    return; // holds the connection open without a word
                }
                const std::string requestLine =
                    requests.back().substr(0, requests.back().find("\r\n"));
                if (!redirectTo.empty() &&
                    requestLine.find(" " + redirectTo + " ") == std::string::npos) {
                    socket->write(QByteArray("HTTP/1.1 302 Found\r\nLocation: ") +
                                  QByteArray::fromStdString(redirectTo) +
                                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                    return;
                }
                const QByteArray head =
                    "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n" +
                    "Content-Type: text/plain\r\nContent-Length: " +
                    QByteArray::number(body.size()) +
                    (contentEncoding.isEmpty() ? QByteArray()
                                               : "\r\nContent-Encoding: " + contentEncoding) +
                    "\r\nConnection: close\r\n\r\n";
                if (trickleEvery.count() > 0) {
                    socket->write(head);
                    auto* trickle = new QTimer(socket);
                    QObject::connect(trickle, &QTimer::timeout, socket,
                                     [socket, rest = body]() mutable {
                                         if (!rest.isEmpty()) {
                                             socket->write(rest.left(1));
                                             rest.remove(0, 1);
                                         }
                                     });
                    trickle->start(trickleEvery);
                    return;
                }
                socket->write(head + body);
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer m_server;
};
