#include "core/update/ping_command.h"

#include "core/update/echo_client.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

namespace quillan {

namespace {

// The ping's own deadline, and how much longer it may take before it is ended.
constexpr int Ping_Deadline_Seconds = 5;
constexpr qint64 Ping_Grace_Ms = 3000;

QString Dotted(std::uint32_t address) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

// The last line the program wrote, where it says what went wrong.
QString Last_Line(const QByteArray& output) {
    const QStringList lines = QString::fromLocal8Bit(output).split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.back().trimmed();
}

} // namespace

QStringList System_Ping_Arguments(std::uint32_t address) {
#ifdef Q_OS_WIN
    // Windows: -n count, -l data bytes, -w wait for each reply in milliseconds.
    return {QStringLiteral("-n"), QString::number(Ping_Successes),
            QStringLiteral("-l"), QString::number(Echo_Data_Size),
            QStringLiteral("-w"), QString::number(Ping_Deadline_Seconds * 1000 / Ping_Successes),
            Dotted(address)};
#else
    // iputils: -c count, -s data bytes, -w deadline of the whole run in seconds.
    return {QStringLiteral("-c"), QString::number(Ping_Successes),
            QStringLiteral("-s"), QString::number(Echo_Data_Size),
            QStringLiteral("-w"), QString::number(Ping_Deadline_Seconds),
            Dotted(address)};
#endif
}

Ping_Run System_Ping_Command::Run(std::uint32_t address, Clock& clock) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ping"));
    if (program.isEmpty()) {
        return {Ping_Outcome::Failed, QStringLiteral("no ping program on PATH")};
    }
    QProcess ping;
    ping.setProgram(program);
    ping.setArguments(System_Ping_Arguments(address));
    ping.setProcessChannelMode(QProcess::MergedChannels);
    ping.setStandardInputFile(QProcess::nullDevice());
    ping.start(QIODevice::ReadOnly);
    if (!ping.waitForStarted()) {
        return {Ping_Outcome::Failed, ping.errorString()};
    }
    QElapsedTimer elapsed;
    elapsed.start();
    QByteArray output;
    while (!ping.waitForFinished(10)) {
        output += ping.readAll();
        if (ping.state() == QProcess::NotRunning) {
            break;
        }
        if (elapsed.elapsed() > Ping_Deadline_Seconds * 1000 + Ping_Grace_Ms) {
            ping.kill();
            ping.waitForFinished();
            return {Ping_Outcome::Failed, QStringLiteral("%1 did not end").arg(program)};
        }
        clock.Sleep(std::chrono::milliseconds(0));
    }
    output += ping.readAll();
    if (ping.exitStatus() != QProcess::NormalExit) {
        return {Ping_Outcome::Failed, QStringLiteral("%1 ended abnormally").arg(program)};
    }
    // 0: every echo answered; 1: the program ran and not every answer came; anything else: it could not
    // do its work (no right to send, for one).
    switch (ping.exitCode()) {
    case 0:
        return {Ping_Outcome::Answered, {}};
    case 1:
        return {Ping_Outcome::Silent, {}};
    default: {
        const QString line = Last_Line(output);
        return {Ping_Outcome::Failed,
                line.isEmpty() ? QStringLiteral("%1 ended with status %2").arg(program).arg(ping.exitCode())
                               : line};
    }
    }
}

} // namespace quillan
