// quillan-cli check PROJECT_DIR: what each editor would say on OK about its project file, without a window.

#include "cli_output.h"
#include "core/base/project_error.h"
#include "core/localisation/text_table.h"
#include "core/nmea/frame_rules.h"
#include "core/parameters/parameter_file.h"
#include "core/projects/project_file_names.h"
#include "core/topics/topic_tables.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <optional>

namespace quillan::cli {

namespace {

const QString Command = QStringLiteral("check");

// The check of one project file: the message its editor shows on OK after loading the file unchanged, or
// nothing when the file passes. A file that cannot be loaded raises Project_Error.
using File_Check = std::function<std::optional<QString>(const QString& path, const Text_Table& texts)>;

struct Project_File_Check {
    QStringView File_Name;
    File_Check Check; // empty: the file's editor has no check here yet
};

// The topic and rule files' checks give "OK" when the file passes.
template <QString (*Check)(const QString&, const Text_Table&)>
std::optional<QString> Table_File_Check(const QString& path, const Text_Table& texts) {
    QString message = Check(path, texts);
    if (message == u"OK") {
        return std::nullopt;
    }
    return message;
}

// The project files in the order they are reported.
const Project_File_Check Checks[] = {
    {ParGen_File_Name, Check_Parameter_File},
    {MQTT_Set_Topic_File_Name, Table_File_Check<Check_Topics_File>},
    {NMEA_Rec_Frames_File_Name, Table_File_Check<Check_Receive_Rules_File>},
    {NMEA_Send_Frames_File_Name, Table_File_Check<Check_Send_Rules_File>},
};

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
// failing check, "cannot be loaded" (the reason on standard error) or "not checked yet". Exit 0 when every
// checked file passes, 1 when one fails or cannot be loaded, 2 for a usage error.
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
    for (const Project_File_Check& check : Checks) {
        const QString path = QDir(project).filePath(check.File_Name.toString());
        const QFileInfo info(path);
        QString verdict;
        if (!info.exists() && !info.isSymLink()) {
            verdict = QStringLiteral("not present");
        } else if (!check.Check) {
            verdict = QStringLiteral("not checked yet");
        } else {
            try {
                const std::optional<QString> message = check.Check(path, texts);
                verdict = message ? One_Line(*message) : QStringLiteral("OK");
                if (message) {
                    status = Exit_Failure;
                }
            } catch (const Project_Error& error) {
                Print_Err(QStringLiteral("quillan-cli: %1\n").arg(error.Message()));
                verdict = QStringLiteral("cannot be loaded");
                status = Exit_Failure;
            }
        }
        Print_Out(QStringLiteral("%1: %2\n").arg(check.File_Name, verdict));
    }
    return status;
}

} // namespace quillan::cli
