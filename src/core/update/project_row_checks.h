#pragma once

// The editors' checks over every row that an update would send: the parameter file, the topics and both
// rule files of a project folder, each read the way the compile reads it.

#include "core/tables/row_findings.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace quillan {

class Text_Table;

struct Project_File_Findings {
    QStringView File_Name;
    bool Present = false;
    // The file cannot be read as its editor reads it: the reason, naming the file.
    std::optional<QString> Load_Error;
    // The first failing row (or value), and the capacity warnings.
    Row_Findings Rows;

    bool Refused() const { return Load_Error.has_value() || Rows.Refusal.has_value(); }
    // The refusal as the user sees it: the file's name, then the editor's message (a load error names the
    // file itself).
    QString Refusal_Text() const;
};

// ParGen.xml, MQTT_Set_Topic.xml, NMEA_Rec_Frames.xml and NMEA_Send_Frames.xml of the project, in this
// order; a missing file passes. Messages come from texts.
std::vector<Project_File_Findings> Check_Project_Rows(const QString& project_path, const Text_Table& texts);

} // namespace quillan
