#include "core/shell/program_start.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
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

Program_Result Start_Program(const QString& NomeSW, const QString& Parameter, bool tipo,
                             std::chrono::milliseconds limit) {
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
        return Program_Result::Not_Started;
    }
    CloseHandle(info.hThread);
    const auto start = std::chrono::steady_clock::now();
    Program_Result result = Program_Result::Time_Limit;
    for (;;) {
        // Waiting on the process handle, rather than reading its exit code, also ends the wait for a
        // program whose exit code happens to be STILL_ACTIVE (259).
        if (WaitForSingleObject(info.hProcess, static_cast<DWORD>(Poll_Interval.count())) == WAIT_OBJECT_0) {
            result = Program_Result::Ended;
            break;
        }
        if (std::chrono::steady_clock::now() - start >= limit) {
            break;
        }
    }
    // Closing the handle does not end the program; it keeps running after the limit.
    CloseHandle(info.hProcess);
    return result;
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

Program_Result Start_Program(const QString& NomeSW, const QString& Parameter, bool /*tipo*/,
                             std::chrono::milliseconds limit) {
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
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv.data(), environ) != 0) {
        return Program_Result::Not_Started;
    }
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            return Program_Result::Ended;
        }
        if (std::chrono::steady_clock::now() - start >= limit) {
            Pending_Programs().push_back(pid);
            return Program_Result::Time_Limit;
        }
        std::this_thread::sleep_for(Poll_Interval);
    }
}

#endif

} // namespace quillan
