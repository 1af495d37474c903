/*
 * Writes UTF-8 text to the standard streams and remembers the first failed write to standard
 * output. Finish_Output, called last, turns a short write or a failed flush into Exit_Failure and
 * names the reason on standard error. Split_Json_Arguments, Is_Project_Folder_Argument and
 * Usage_Error give every command the same argument splitting and usage reporting.
 */
#include "cli_output.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quillan::cli {

namespace {

// Zero means no failure so far. Only the first reason is kept, and later failures never overwrite
// it.
int Stdout_Error = 0; // the reason of the first failed write to standard output

void Write(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // errno is cleared first so a value left over from an earlier call is not taken as this
    // write's reason.
    errno = 0;
    const std::size_t written =
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    // Only standard output records a reason here. A failed write to standard error is caught later
    // by ferror in Finish_Output. When fwrite sets no errno, EIO is recorded instead.
    if (stream == stdout && written != static_cast<std::size_t>(bytes.size()) && Stdout_Error == 0) {
        Stdout_Error = errno != 0 ? errno : EIO;
    }
}

} // namespace

void Print_Out(const QString& text) {
    Write(stdout, text);
}

void Print_Err(const QString& text) {
    Write(stderr, text);
}

int Finish_Output(int status) {
    // Standard output is buffered when it is a file or a pipe: a full disk may show only at the flush.
    errno = 0;
    if (std::fflush(stdout) != 0 && Stdout_Error == 0) {
        Stdout_Error = errno != 0 ? errno : EIO;
    }
    // ferror also catches an error flag set by an earlier write whose failure did not show in the
    // count fwrite returned.
    if (std::ferror(stdout) != 0 || Stdout_Error != 0) {
        Print_Err(QStringLiteral("quillan-cli: cannot write to standard output: %1\n")
                      .arg(QString::fromLocal8Bit(std::strerror(Stdout_Error != 0 ? Stdout_Error : EIO))));
        status = Exit_Failure;
    }
    if (std::fflush(stderr) != 0 || std::ferror(stderr) != 0) {
        status = Exit_Failure;
    }
    return status;
}

Json_Command_Arguments Split_Json_Arguments(const QStringList& args, QStringView option_prefix) {
    Json_Command_Arguments split;
    bool options_end = false;
    for (const QString& arg : args) {
        // Options are recognised only before "--". "--json" may appear anywhere before that and
        // may be repeated.
        if (!options_end && arg == u"--json") {
            split.Json = true;
        } else if (!options_end && arg == u"--") {
            options_end = true;
        } else if (!options_end && arg.startsWith(option_prefix) && arg.size() > 1) {
            split.Unknown_Option = arg;
            // Splitting stops here, so the arguments after the unknown option are never examined.
            break;
        } else {
            split.Words.push_back(arg);
        }
    }
    return split;
}

bool Is_Project_Folder_Argument(const QString& command, const QString& project) {
    if (QFileInfo(project).isDir()) {
        return true;
    }
    Usage_Error(command, QStringLiteral("%1 is not a project folder").arg(QDir::toNativeSeparators(project)));
    return false;
}

int Usage_Error(const QString& command, const QString& message) {
    Print_Err(QStringLiteral("quillan-cli %1: %2\nTry 'quillan-cli --help'.\n").arg(command, message));
    return Exit_Usage;
}

} // namespace quillan::cli
