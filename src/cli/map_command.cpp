// quillan-cli map PROJECT_DIR [--svg FILE]: where the rules and topics lie in the gateway's data arrays.

#include "cli_output.h"
#include "core/base/project_error.h"
#include "core/base/project_file_write.h"
#include "core/review/data_map.h"

#include <QDir>

namespace quillan::cli {

namespace {

const QString Command = QStringLiteral("map");

} // namespace

// Prints the map as text; with --svg FILE it also writes the drawing there. Exit 0 when the map was
// printed (and written), 1 when a project file cannot be loaded or the drawing cannot be written, 2 for
// a usage error.
int Run_Map(const QStringList& args) {
    QString project;
    QString svg_path;
    bool options_end = false;
    for (qsizetype at = 0; at < args.size(); ++at) {
        const QString& arg = args[at];
        if (!options_end && arg == u"--svg") {
            if (at + 1 >= args.size()) {
                return Usage_Error(Command, QStringLiteral("--svg needs a FILE"));
            }
            svg_path = args[++at];
        } else if (!options_end && arg == u"--") {
            options_end = true;
        } else if (!options_end && arg.startsWith(u'-') && arg.size() > 1) {
            return Usage_Error(Command, QStringLiteral("unknown option '%1'").arg(arg));
        } else if (project.isNull()) {
            project = arg;
        } else {
            return Usage_Error(Command, QStringLiteral("expects exactly one PROJECT_DIR"));
        }
    }
    if (project.isEmpty()) {
        return Usage_Error(Command, QStringLiteral("missing PROJECT_DIR"));
    }
    if (!Is_Project_Folder_Argument(Command, project)) {
        return Exit_Usage;
    }
    try {
        const Data_Map map = Load_Data_Map(project);
        Print_Out(Data_Map_Text(map));
        if (!svg_path.isEmpty()) {
            Write_Project_File(svg_path, Data_Map_Svg(map));
        }
    } catch (const Project_Error& error) {
        Print_Err(QStringLiteral("quillan-cli map: %1\n").arg(error.Message()));
        return Exit_Failure;
    }
    return Exit_Success;
}

} // namespace quillan::cli
