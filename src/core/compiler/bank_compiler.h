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
// The project folder and bin are opened without following a link and every write is relative to them, so
// nothing outside the project is ever written, even when a folder is swapped for a link meanwhile. A bin
// that is a link or not a folder, and a bank that is anything but a regular file (a link, a device, a
// pipe, a folder), are refused before anything is written. Both images are written into a fresh folder
// beside bin, which is then exchanged with bin in one step (other files of bin are kept): bin holds both
// old images or both new ones at every moment, a killed compile included. Where the file system cannot
// exchange two names, two renames follow each other and a failed second rename puts the old bank1.bin
// back. What an interrupted compile left is tidied up first. Raises Project_Error naming the path and
// the reason.
void Save_Banks(const QString& project_path, const Compiled_Banks& banks);

// Paths of the two image files of a project.
QString Bank1_Path(const QString& project_path);
QString Bank2_Path(const QString& project_path);

} // namespace quillan
