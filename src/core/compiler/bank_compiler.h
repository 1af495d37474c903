#pragma once

// The configuration image compiler: turns a project folder into the gateway's parameter bank
// (bin/bank1.bin) and table bank (bin/bank2.bin).

#include <QByteArray>
#include <QString>

namespace quillan {

struct Compiled_Banks {
    QByteArray Bank1; // parameter bank, always 2048 bytes
    QByteArray Bank2; // frame tables and MQTT configuration block
};

// Reads ParGen.xml, NMEA_Rec_Frames.xml, NMEA_Send_Frames.xml and MQTT_Set_Topic.xml of the project
// folder (a missing file keeps its defaults) and builds both images. Everything is local to the call.
// Raises Project_Error for a file that is not well-formed, a row the gateway cannot use, more rows than
// a frame table holds, or a table bank larger than the gateway's window.
Compiled_Banks Build_Banks(const QString& project_path);

// Writes bank1.bin and bank2.bin into the project's bin folder, creating the folder when it is missing.
// A bin that is a symbolic link or not a folder, and a bank path that is anything but a regular file
// (a link, a device, a pipe, a folder), are refused before anything is written: nothing outside the
// project's bin folder is ever written. Both images are written in full under temporary names before
// two renames put them in place one after the other; temporary files an interrupted compile left are
// removed first. When bank2.bin cannot be put in place, bank1.bin is put back as it was, so the folder
// never pairs a new parameter bank with an old table bank. Raises Project_Error naming the path and the
// reason.
void Save_Banks(const QString& project_path, const Compiled_Banks& banks);

// Paths of the two image files of a project.
QString Bank1_Path(const QString& project_path);
QString Bank2_Path(const QString& project_path);

} // namespace quillan
