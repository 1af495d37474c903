#include "core/shell/program_start.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>
extern char** environ;
#endif

namespace quillan {

namespace {

constexpr std::chrono::milliseconds Poll_Interval{10};

} // namespace

#ifdef Q_OS_WIN

namespace {

QString Windows_Error_Text(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    QString text = length > 0 ? QString::fromWCharArray(buffer, static_cast<qsizetype>(length)).trimmed()
                              : QStringLiteral("system error %1").arg(code);
    LocalFree(buffer);
    return text;
}

} // namespace

Program_Run Run_Program(const QString& NomeSW, const QString& Parameter, bool tipo,
                        std::chrono::milliseconds limit, Clock& clock) {
    // CreateProcessW takes one command line: the program path in quotes, then the parameters as given.
    const QString program = QDir::toNativeSeparators(NomeSW);
    QString command_line = QLatin1Char('"') + program + QLatin1Char('"');
    if (!Parameter.isEmpty()) {
        command_line += QLatin1Char(' ') + Parameter;
    }
    std::wstring program_w = program.toStdWString();
    std::wstring command_w = command_line.toStdWString();

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = tipo ? SW_HIDE : SW_SHOWNORMAL;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program_w.c_str(), command_w.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        return {Program_Result::Not_Started, 0, Windows_Error_Text(GetLastError())};
    }
    CloseHandle(info.hThread);
    const std::chrono::milliseconds start = clock.Tick();
    Program_Run run{Program_Result::Time_Limit, 0, {}};
    for (;;) {
        // Waiting on the process handle, rather than reading its exit code, also ends the wait for a
        // program whose exit code happens to be STILL_ACTIVE (259).
        if (WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(info.hProcess, &code);
            run = {Program_Result::Ended, static_cast<int>(code), {}};
            break;
        }
        if (clock.Tick() - start >= limit) {
            break;
        }
        clock.Sleep(Poll_Interval);
    }
    // Closing the handle does not end the program; it keeps running after the limit.
    CloseHandle(info.hProcess);
    return run;
}

#else

namespace {

// Programs left running at their limit; reaped as soon as they end so that none stays a zombie.
std::vector<pid_t>& Pending_Programs() {
    static std::vector<pid_t> pending;
    return pending;
}

void Reap_Pending_Programs() {
    auto& pending = Pending_Programs();
    std::erase_if(pending, [](pid_t pid) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

} // namespace

Program_Run Run_Program(const QString& NomeSW, const QString& Parameter, bool /*tipo*/,
                        std::chrono::milliseconds limit, Clock& clock) {
    Reap_Pending_Programs();
    const QByteArray program = QFile::encodeName(NomeSW);
    std::vector<QByteArray> arguments{program};
    for (const QString& argument : QProcess::splitCommand(Parameter)) {
        arguments.push_back(argument.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (const int error = posix_spawn(&pid, program.constData(), nullptr, nullptr, argv.data(), environ);
        error != 0) {
        return {Program_Result::Not_Started, 0, QString::fromLocal8Bit(std::strerror(error))};
    }
    const std::chrono::milliseconds start = clock.Tick();
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFSIGNALED(status)) {
                const int signal = WTERMSIG(status);
                return {Program_Result::Ended, 128 + signal,
                        QStringLiteral("ended by signal %1 (%2)")
                            .arg(signal)
                            .arg(QString::fromLocal8Bit(strsignal(signal)))};
            }
            return {Program_Result::Ended, WIFEXITED(status) ? WEXITSTATUS(status) : 0, {}};
        }
        if (done < 0 && errno != EINTR) {
            // The child is gone without a status to read (someone else reaped it): not a success.
            return {Program_Result::Ended, -1, QStringLiteral("its exit status could not be read")};
        }
        if (clock.Tick() - start >= limit) {
            Pending_Programs().push_back(pid);
            return {Program_Result::Time_Limit, 0, {}};
        }
        clock.Sleep(Poll_Interval);
    }
}

#endif

} // namespace quillan
