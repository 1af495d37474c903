// quillan-cli compile PROJECT_DIR: the device update's compile step without the window.

#include "cli_output.h"
#include "core/compiler/bank_compiler.h"
#include "core/compiler/project_input.h"
#include "core/localisation/text_table.h"
#include "core/update/project_row_checks.h"

#include <QDir>
#include <QFileInfo>

namespace quillan::cli {

namespace {

const QString Command = QStringLiteral("compile");

QString Size_Line(const QString& path, qsizetype size) {
    return QStringLiteral("%1 %2 bytes\n").arg(QDir::toNativeSeparators(path)).arg(size);
}

void Warn(const QString& text) {
    Print_Err(QStringLiteral("quillan-cli compile: warning: %1\n").arg(text));
}

} // namespace

// Compiles the project folder into bin/bank1.bin and bin/bank2.bin, as the device update does, and prints
// each file's path and size. What the device update would refuse before it compiles (a row that fails its
// editor's check) and what it lets pass with a warning (a file past its editor's capacity) are printed
// as warnings on standard error; the compile itself takes every row as it always has, so the images and
// the exit status do not depend on them. A project that cannot be compiled raises Project_Error before
// any file is written; main reports it and exits with Exit_Failure. A missing or extra argument, or a
// PROJECT_DIR that is not a folder, is a usage error.
int Run_Compile(const QStringList& args) {
    if (args.size() != 1) {
        return Usage_Error(Command, args.isEmpty() ? QStringLiteral("missing PROJECT_DIR")
                                                   : QStringLiteral("expects exactly one PROJECT_DIR"));
    }
    const QString project = args.front();
    if (!Is_Project_Folder_Argument(Command, project)) {
        return Exit_Usage;
    }
    const Text_Table texts;
    // Each file is parsed once, for the checks and the compile.
    const Project_File_Memo memo;
    for (const Project_File_Findings& file : Check_Project_Rows(project, texts)) {
        if (file.Refused()) {
            Warn(file.Refusal_Text());
        }
        for (const Row_Warning& warning : file.Rows.Warnings) {
            Warn(file.File_Name.toString() + QStringLiteral(": ") + warning.Text);
        }
    }
    const Compiled_Banks banks = Build_Banks(project);
    Save_Banks(project, banks);
    Print_Out(Size_Line(Bank1_Path(project), banks.Bank1.size()));
    Print_Out(Size_Line(Bank2_Path(project), banks.Bank2.size()));
    return Exit_Success;
}

} // namespace quillan::cli
