#pragma once

#include "core/shell/application_state.h"

#include <QStringList>

namespace quillan {

inline constexpr QStringView ParGen_File_Name = u"ParGen.xml";
inline constexpr QStringView MQTT_Set_Topic_File_Name = u"MQTT_Set_Topic.xml";
inline constexpr QStringView NMEA_Rec_Frames_File_Name = u"NMEA_Rec_Frames.xml";
inline constexpr QStringView NMEA_Send_Frames_File_Name = u"NMEA_Send_Frames.xml";
// Subfolder of a project that receives bank1.bin and bank2.bin.
inline constexpr QStringView Project_Bin_Folder_Name = u"bin";

// Files of the sibling converter families that share the project layout (Other_Family_Files).
const QStringList& Other_Family_File_Names();

// Recomputes every project file path from Project_Path. While no project is active (Project_Path
// empty) every path is empty, so that nothing can be read or written outside a project folder.
void Set_Files(Application_State& state);

} // namespace quillan
