// A small HTTP server on 127.0.0.1 inside the test process: it records each request and
// answers with a chosen status and body, or never answers at all.
#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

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
    bool answer = true;
    std::vector<std::string> requests; // request line and headers of each request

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
                if (!answer) {
                    return; // holds the connection open without a word
                }
                QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n" +
                                      "Content-Type: text/plain\r\nContent-Length: " +
                                      QByteArray::number(body.size()) +
                                      "\r\nConnection: close\r\n\r\n" + body;
                socket->write(response);
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer m_server;
};
