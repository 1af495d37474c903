#pragma once

#include <QString>
#include <QStringList>

namespace quillan::cli {

// Exit statuses of quillan-cli.
inline constexpr int Exit_Success = 0;
inline constexpr int Exit_Failure = 1; // a refused or failed operation
inline constexpr int Exit_Usage = 2;   // a usage error

// Write UTF-8 text to standard output or standard error, unchanged.
void Print_Out(const QString& text);
void Print_Err(const QString& text);

// Flushes both streams and returns status, or Exit_Failure when anything written to standard output or
// standard error did not arrive (a full disk, a closed pipe); a failed standard output is named on
// standard error.
int Finish_Output(int status);

// Reports a usage error for a command on standard error and returns Exit_Usage.
int Usage_Error(const QString& command, const QString& message);

// The arguments of a command that takes words and the --json flag; "--" ends the options.
struct Json_Command_Arguments {
    QStringList Words;
    bool Json = false;
    // The first argument that looks like an option and is not one; splitting stops there.
    QString Unknown_Option;
};
// option_prefix starts an option: "-", or "--" where a word may start with a minus sign.
Json_Command_Arguments Split_Json_Arguments(const QStringList& args, QStringView option_prefix = u"-");

// Whether project is a folder; otherwise reports the usage error "<project> is not a project folder".
bool Is_Project_Folder_Argument(const QString& command, const QString& project);

// Each command takes the arguments after its name and returns an exit status. Project_Error and other
// failures may escape; main reports them and exits with Exit_Failure.
int Run_Texts(const QStringList& args);
int Run_Compile(const QStringList& args);
int Run_Inspect(const QStringList& args);
int Run_Update(const QStringList& args);
int Run_Check(const QStringList& args);
int Run_Pgn(const QStringList& args);
int Run_Lint(const QStringList& args);
int Run_Replay(const QStringList& args);
int Run_Diff(const QStringList& args);
int Run_Map(const QStringList& args);

} // namespace quillan::cli
