#pragma once

#include <QStringView>

namespace quillan {

// Files of a project folder that this product reads and writes.
inline constexpr QStringView ParGen_File_Name = u"ParGen.xml";
inline constexpr QStringView MQTT_Set_Topic_File_Name = u"MQTT_Set_Topic.xml";
inline constexpr QStringView NMEA_Rec_Frames_File_Name = u"NMEA_Rec_Frames.xml";
inline constexpr QStringView NMEA_Send_Frames_File_Name = u"NMEA_Send_Frames.xml";
// Subfolder of a project that receives the two device images.
inline constexpr QStringView Project_Bin_Folder_Name = u"bin";
inline constexpr QStringView Bank1_File_Name = u"bank1.bin";
inline constexpr QStringView Bank2_File_Name = u"bank2.bin";

} // namespace quillan
