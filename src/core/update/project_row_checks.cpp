/*
 * Runs the per-file row checks of a project folder and gathers one findings entry for each of four
 * files, in a fixed order, whether the file exists or not; Refusal_Text then turns an entry into
 * the message the user sees.
 */
#include "core/update/project_row_checks.h"

#include "core/base/project_error.h"
#include "core/localisation/text_table.h"
#include "core/nmea/frame_rules.h"
#include "core/parameters/parameter_file.h"
#include "core/projects/project_file_names.h"
#include "core/topics/topic_tables.h"

#include <QDir>
#include <QFileInfo>

namespace quillan {

// A load error comes first and is returned as it stands; otherwise the row refusal gets the file
// name in front, and an entry with neither gives an empty string.
QString Project_File_Findings::Refusal_Text() const {
    if (Load_Error) {
        return *Load_Error;
    }
    return Rows.Refusal ? File_Name.toString() + QStringLiteral(": ") + *Rows.Refusal : QString();
}

std::vector<Project_File_Findings> Check_Project_Rows(const QString& project_path, const Text_Table& texts) {
    using Check = Row_Findings (*)(const QString&, const Text_Table&);
    struct File_Check {
        QStringView File_Name;
        Check Run;
    };
    // Captureless lambdas convert to the common function pointer, adapting each file's checker to
    // one signature; the parameter file's result fills only the first member of Row_Findings, and
    // the second stays default-constructed.
    static const File_Check checks[] = {
        {ParGen_File_Name,
         [](const QString& path, const Text_Table& table) {
             return Row_Findings{Check_Parameter_File(path, table), {}};
         }},
        {MQTT_Set_Topic_File_Name,
         [](const QString& path, const Text_Table& table) { return Check_Topic_File_Rows(path, table); }},
        {NMEA_Rec_Frames_File_Name,
         [](const QString& path, const Text_Table& table) {
             return Check_Rule_File_Rows(Receive_Rule_Format(), path, table);
         }},
        {NMEA_Send_Frames_File_Name,
         [](const QString& path, const Text_Table& table) {
             return Check_Rule_File_Rows(Send_Rule_Format(), path, table);
         }},
    };
    std::vector<Project_File_Findings> findings;
    for (const File_Check& check : checks) {
        Project_File_Findings& file = findings.emplace_back();
        file.File_Name = check.File_Name;
        const QString path = QDir(project_path).filePath(check.File_Name.toString());
        const QFileInfo info(path);
        // isSymLink catches a link whose target is missing, which exists() reports as absent, so
        // such a link is still checked instead of passing as a missing file.
        file.Present = info.exists() || info.isSymLink();
        if (!file.Present) {
            continue;
        }
        // Only Project_Error becomes a load error; any other exception leaves this function.
        try {
            file.Rows = check.Run(path, texts);
        } catch (const Project_Error& error) {
            file.Load_Error = error.Message();
        }
    }
    return findings;
}

} // namespace quillan
