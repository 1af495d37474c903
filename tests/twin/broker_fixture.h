#pragma once

// A mosquitto broker that a test starts on a free loopback port, the mosquitto clients, and the twin as
// a process. Tests skip when mosquitto is not installed.

#include "support/test_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace quillan::twin::test {

inline QString Find_Program(const QString& name) {
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) {
        path = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    }
    return path;
}

inline int Free_Port() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        return 0;
    }
    return server.serverPort();
}

// Waits for a process's standard output to hold text; everything read so far is kept in output.
inline bool Wait_For_Output(QProcess& process, QByteArray& output, const QByteArray& text, int timeout_ms) {
    QElapsedTimer timer;
    timer.start();
    while (!output.contains(text)) {
        if (timer.elapsed() > timeout_ms) {
            return false;
        }
        process.waitForReadyRead(50);
        output += process.readAllStandardOutput();
        if (process.state() == QProcess::NotRunning) {
            output += process.readAllStandardOutput();
            return output.contains(text);
        }
    }
    return true;
}

class Broker {
public:
    // Extra lines for mosquitto.conf after the listener (TLS, for instance).
    bool Start(const QStringList& extra = {}) {
        Program_ = Find_Program(QStringLiteral("mosquitto"));
        if (Program_.isEmpty()) {
            return false;
        }
        Port_ = Free_Port();
        const QString conf = Dir_.filePath(QStringLiteral("mosquitto.conf"));
        QStringList lines = {QStringLiteral("listener %1 127.0.0.1").arg(Port_),
                             QStringLiteral("allow_anonymous true"), QStringLiteral("persistence false"),
                             QStringLiteral("log_dest file ") +
                                 Dir_.filePath(QStringLiteral("mosquitto.log")),
                             QStringLiteral("max_queued_messages 0"),
                             // Started by root (as in CI), mosquitto would read the test's certificates as
                             // the user mosquitto, which cannot enter the test's private folder.
                             QStringLiteral("user root")};
        lines += extra;
        quillan::test::Write_Test_File(conf, lines.join(u'\n').toUtf8() + '\n');
        Process_.setStandardOutputFile(QProcess::nullDevice());
        Process_.setStandardErrorFile(Dir_.filePath(QStringLiteral("mosquitto.err")));
        Process_.start(Program_, {QStringLiteral("-c"), conf});
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 5000) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(Port_));
            if (probe.waitForConnected(200)) {
                return true;
            }
            QThread::msleep(50);
        }
        ADD_FAILURE()
            << "mosquitto did not listen on port " << Port_ << ":\n"
            << quillan::test::Read_Test_File(Dir_.filePath(QStringLiteral("mosquitto.log"))).toStdString()
            << quillan::test::Read_Test_File(Dir_.filePath(QStringLiteral("mosquitto.err"))).toStdString();
        return false;
    }
    ~Broker() {
        if (Process_.state() != QProcess::NotRunning) {
            Process_.terminate();
            if (!Process_.waitForFinished(3000)) {
                Process_.kill();
                Process_.waitForFinished(3000);
            }
        }
    }
    int Port() const { return Port_; }
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(Port_); }

private:
    QTemporaryDir Dir_;
    QString Program_;
    QProcess Process_;
    int Port_ = 0;
};

// mosquitto_sub printing each message as "MSG TOPIC HEXPAYLOAD" on one line.
class Subscriber {
public:
    // Starts subscribing to topic with extra options and waits until the broker has confirmed.
    bool Start(const Broker& broker, const QString& topic, int count, int timeout_s,
               const QStringList& extra = {}) {
        QStringList args = {
            QStringLiteral("-h"),           QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
            QString::number(broker.Port()), QStringLiteral("-t"),        topic,
            QStringLiteral("-d"),           QStringLiteral("-F"),        QStringLiteral("MSG %t %x"),
            QStringLiteral("-C"),           QString::number(count),      QStringLiteral("-W"),
            QString::number(timeout_s)};
        args += extra;
        Process_.setProcessChannelMode(QProcess::MergedChannels);
        // Its debug lines (the SUBACK awaited below) are flushed only line by line through stdbuf.
        const QString stdbuf = Find_Program(QStringLiteral("stdbuf"));
        if (stdbuf.isEmpty()) {
            Process_.start(Find_Program(QStringLiteral("mosquitto_sub")), args);
        } else {
            Process_.start(stdbuf,
                           QStringList{QStringLiteral("-oL"), Find_Program(QStringLiteral("mosquitto_sub"))} +
                               args);
        }
        if (stdbuf.isEmpty()) {
            QThread::msleep(500);
            return true;
        }
        return Wait_For_Output(Process_, Output_, "SUBACK", 5000);
    }
    // The payloads received by the time the subscriber ends (count reached or its time-out).
    QList<QByteArray> Payloads(QList<QByteArray>* topics = nullptr) {
        Process_.waitForFinished(30000);
        Output_ += Process_.readAllStandardOutput();
        QList<QByteArray> payloads;
        for (const QByteArray& line : Output_.split('\n')) {
            if (line.startsWith("MSG ")) {
                const QList<QByteArray> parts = line.split(' ');
                if (topics) {
                    topics->append(parts.value(1));
                }
                payloads.append(QByteArray::fromHex(parts.value(2)));
            }
        }
        return payloads;
    }
    ~Subscriber() {
        if (Process_.state() != QProcess::NotRunning) {
            Process_.kill();
            Process_.waitForFinished(3000);
        }
    }

private:
    QProcess Process_;
    QByteArray Output_;
};

inline bool Mosquitto_Pub(const Broker& broker, const QString& topic, const QByteArray& payload,
                          const QStringList& extra = {}) {
    QStringList args = {QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                        QStringLiteral("-p"), QString::number(broker.Port()),
                        QStringLiteral("-t"), topic,
                        QStringLiteral("-m"), QString::fromUtf8(payload),
                        QStringLiteral("-q"), QStringLiteral("1")};
    args += extra;
    QProcess process;
    process.start(Find_Program(QStringLiteral("mosquitto_pub")), args);
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

inline QString Twin_Program() {
    return quillan::test::Test_Bin_Dir() + QStringLiteral("/quillan-twin");
}

// Skips the test when mosquitto and its clients are not installed.
#define QUILLAN_NEED_MOSQUITTO()                                                                             \
    do {                                                                                                     \
        if (Find_Program(QStringLiteral("mosquitto")).isEmpty() ||                                           \
            Find_Program(QStringLiteral("mosquitto_sub")).isEmpty() ||                                       \
            Find_Program(QStringLiteral("mosquitto_pub")).isEmpty()) {                                       \
            GTEST_SKIP() << "mosquitto and mosquitto-clients are not installed";                             \
        }                                                                                                    \
    } while (false)

} // namespace quillan::twin::test
