#pragma once

// The updater's parameter file Ethernet_Update.xml and the updater program, both beside the executable.

#include "core/xml/xml_document.h"

#include <QString>

namespace quillan {

// What the update dialog chose; the rest of the file is fixed by the gateway.
struct Update_Choice {
    QString IP_Address_Dev; // the four octets joined with ".", exactly as typed
    int Item = 0;           // 0 firmware + configuration, 1 firmware, 2 configuration
    bool Read_Back = true;  // the updater reads the written data back to check it
    QString Master_Path;    // folder of the firmware file Sim40217.sim
    QString Project_Path;   // folder of the active project, whose bin folder holds the two banks
};

inline constexpr int Update_Item_Count = 3;
// The item that sends the firmware alone, and neither image.
inline constexpr int Update_Item_Firmware = 1;

// The element tree of Ethernet_Update.xml for the choice. Paths are written with native separators.
// Raises Project_Error for an item outside 0 to 2.
Xml_Element Ethernet_Update_Tree(const Update_Choice& choice);

// Rebuilds the file from scratch and replaces the old one atomically; raises Project_Error naming the
// path and the reason when it cannot be written.
void Write_Ethernet_Update_File(const QString& path, const Update_Choice& choice);

// exe_path + "/Ethernet_Update.xml".
QString Ethernet_Update_File(const QString& exe_path);
// The updater program beside the executable: Ethernet_Update, or Ethernet_Update.exe on Windows.
QString Updater_Program(const QString& exe_path);

} // namespace quillan
