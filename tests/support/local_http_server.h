#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <optional>

namespace quillan::test {

// An HTTP server on 127.0.0.1 for the tests of the version check: records every request it receives
// (one per connection, up to the empty line), then sends Answer and closes, or, without an Answer,
// keeps the connection open and says nothing.
// Runs the event loop until done() holds; false when it still does not after a generous bound, so that
// a broken test ends instead of hanging.
template <typename Condition> bool Run_Events_Until(Condition done) {
    const QDeadlineTimer give_up(30'000);
    while (!done()) {
        if (give_up.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

class Local_Http_Server {
public:
    Local_Http_Server() {
        EXPECT_TRUE(Server_.listen(QHostAddress::LocalHost));
        QObject::connect(&Server_, &QTcpServer::newConnection, &Server_, [this] {
            while (QTcpSocket* socket = Server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
            }
        });
    }

    quint16 Port() const { return Server_.serverPort(); }

    // Runs the event loop until n requests have arrived; false when they do not come.
    bool Wait_For_Requests(qsizetype n) {
        return Run_Events_Until([&] { return Requests.size() >= n; });
    }

    std::optional<QByteArray> Answer;
    QList<QByteArray> Requests;

private:
    void Read(QTcpSocket* socket) {
        QByteArray& received = Pending_[socket];
        received += socket->readAll();
        if (!received.contains("\r\n\r\n")) {
            return;
        }
        Requests.append(received);
        received.clear();
        if (Answer) {
            socket->write(*Answer);
            socket->disconnectFromHost();
        }
    }

    QTcpServer Server_;
    QHash<QTcpSocket*, QByteArray> Pending_;
};

} // namespace quillan::test
