// quillan-cli check PROJECT_DIR: what each editor would say on OK about every row of its project file that
// an update would send, without a window.

#include "cli_output.h"
#include "core/localisation/text_table.h"
#include "core/update/project_row_checks.h"

namespace quillan::cli {

namespace {

const QString Command = QStringLiteral("check");

// A message on one line: backslash and line breaks written as escapes.
QString One_Line(const QString& message) {
    QString line = message;
    line.replace(u'\\', QStringLiteral("\\\\"));
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    line.replace(u'\n', QStringLiteral("\\n"));
    line.replace(u'\r', QStringLiteral("\\n"));
    return line;
}

} // namespace

// Prints one line per project file: its name, ": ", then "not present", "OK", the message of the first
// failing row (every row of the file in file order, as the compile takes them), or "cannot be loaded"
// (the reason on standard error). A file past its editor's capacity (more rows than the grid, more data
// bytes than the editor allows) is checked row by row like any other, and each such finding follows as
// a line "NAME: warning: ...". Exit 0 when every file passes, warnings or not; 1 when one fails or cannot
// be loaded; 2 for a usage error.
int Run_Check(const QStringList& args) {
    if (args.size() != 1) {
        return Usage_Error(Command, args.isEmpty() ? QStringLiteral("missing PROJECT_DIR")
                                                   : QStringLiteral("expects exactly one PROJECT_DIR"));
    }
    const QString project = args.front();
    if (!Is_Project_Folder_Argument(Command, project)) {
        return Exit_Usage;
    }
    const Text_Table texts; // the English texts, as the editors show them by default
    int status = Exit_Success;
    for (const Project_File_Findings& file : Check_Project_Rows(project, texts)) {
        QString verdict;
        if (!file.Present) {
            verdict = QStringLiteral("not present");
        } else if (file.Load_Error) {
            Print_Err(QStringLiteral("quillan-cli: %1\n").arg(*file.Load_Error));
            verdict = QStringLiteral("cannot be loaded");
        } else {
            verdict = file.Rows.Refusal ? One_Line(*file.Rows.Refusal) : QStringLiteral("OK");
        }
        if (file.Refused()) {
            status = Exit_Failure;
        }
        Print_Out(QStringLiteral("%1: %2\n").arg(file.File_Name, verdict));
        for (const Row_Warning& warning : file.Rows.Warnings) {
            Print_Out(QStringLiteral("%1: warning: %2\n").arg(file.File_Name, One_Line(warning.Text)));
        }
    }
    return status;
}

} // namespace quillan::cli
