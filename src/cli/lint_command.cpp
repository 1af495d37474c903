// quillan-cli lint PROJECT_DIR [--json]: the warnings about a project that its editors let pass.

#include "cli_output.h"
#include "core/base/project_error.h"
#include "core/nmea/pgn_catalogue.h"
#include "core/nmea/project_lint.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quillan::cli {

namespace {

const QString Command = QStringLiteral("lint");

} // namespace

// Prints one line per warning (file, section, row and what is wrong), or a JSON document with them.
// Exit 0 without warnings, 1 with warnings or when a file cannot be loaded (the error on standard error),
// 2 for a usage error.
int Run_Lint(const QStringList& args) {
    const Json_Command_Arguments split = Split_Json_Arguments(args);
    if (split.Words.size() > 1) {
        return Usage_Error(Command, QStringLiteral("expects exactly one PROJECT_DIR"));
    }
    if (!split.Unknown_Option.isNull()) {
        return Usage_Error(Command, QStringLiteral("unknown option '%1'").arg(split.Unknown_Option));
    }
    const bool json = split.Json;
    const QString project = split.Words.value(0);
    if (project.isEmpty()) {
        return Usage_Error(Command, QStringLiteral("missing PROJECT_DIR"));
    }
    if (!Is_Project_Folder_Argument(Command, project)) {
        return Exit_Usage;
    }
    std::vector<Lint_Warning> warnings;
    try {
        warnings = Lint_Project(project, Pgn_Catalogue::Shipped());
    } catch (const Project_Error& error) {
        Print_Err(QStringLiteral("quillan-cli lint: %1\n").arg(error.Message()));
        return Exit_Failure;
    }
    if (json) {
        QJsonArray array;
        for (const Lint_Warning& warning : warnings) {
            QJsonObject object;
            object.insert(QStringLiteral("File"), warning.File);
            object.insert(QStringLiteral("Section"), warning.Section);
            object.insert(QStringLiteral("Row"), warning.Row);
            object.insert(QStringLiteral("Message"), warning.Message);
            array.append(object);
        }
        QJsonObject document;
        document.insert(QStringLiteral("Project"), QDir::toNativeSeparators(project));
        document.insert(QStringLiteral("Warnings"), array);
        Print_Out(QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented)));
    } else {
        for (const Lint_Warning& warning : warnings) {
            Print_Out(warning.Text() + u'\n');
        }
    }
    return warnings.empty() ? Exit_Success : Exit_Failure;
}

} // namespace quillan::cli
