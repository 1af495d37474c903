/*
 * Turns the active project folder into the full path of each project file that Application_State
 * keeps. The paths are stored, not worked out when read, so Set_Files must run again after every
 * change of Project_Path, or the stored paths keep pointing at the previous folder.
 */
#include "core/projects/project_files.h"

#include <QDir>

namespace quillan {

// Built once on the first call and handed out by reference. Set_Files appends one path per name in
// this order, so each position in Other_Family_Files matches the same position in this list.
const QStringList& Other_Family_File_Names() {
    static const QStringList names = {
        QStringLiteral("M_Bus.xml"),
        QStringLiteral("ModbusM_SetAccess.xml"),
        QStringLiteral("ModbusTCPM_SetAccess.xml"),
        QStringLiteral("MQTT_Set_Access.xml"),
        QStringLiteral("CAN_Rec_Frames.xml"),
        QStringLiteral("CAN_Send_Frames.xml"),
        QStringLiteral("SDO_Server_CANopen.xml"),
        QStringLiteral("SDO_Client_CANopen.xml"),
        QStringLiteral("PDO_CANopen.xml"),
        QStringLiteral("DNETM_Net.xml"),
        QStringLiteral("DNETM_DefOff.xml"),
        QStringLiteral("J1939_Rec_Frames.xml"),
        QStringLiteral("J1939_Send_Frames.xml"),
        QStringLiteral("DMX_Default_Values.xml"),
        QStringLiteral("KNX_SetAccess.xml"),
        QStringLiteral("SNMP_Trap.xml"),
        QStringLiteral("SNMP_Manager.xml"),
        QStringLiteral("BACnet_Slave_SetAccess.xml"),
        QStringLiteral("DALI_Access.xml"),
        QStringLiteral("BACnet_Master_Access.xml"),
    };
    return names;
}

void Set_Files(Application_State& state) {
    // Joins a file name to the project folder, or gives an empty path when no project is active.
    // For example, Project_Path "C:/PROJECTS/Boat" and "ParGen.xml" give
    // "C:/PROJECTS/Boat/ParGen.xml".
    const auto in_project = [&state](QStringView name) {
        return state.Project_Path.isEmpty() ? QString() : QDir(state.Project_Path).filePath(name.toString());
    };
    state.ParGen_File = in_project(ParGen_File_Name);
    state.MQTT_Set_Topic_File = in_project(MQTT_Set_Topic_File_Name);
    state.NMEA_Rec_Frames_File = in_project(NMEA_Rec_Frames_File_Name);
    state.NMEA_Send_Frames_File = in_project(NMEA_Send_Frames_File_Name);
    // Cleared first so that a repeated call replaces the list instead of growing it by another
    // full set of paths.
    state.Other_Family_Files.clear();
    for (const QString& name : Other_Family_File_Names()) {
        state.Other_Family_Files.append(in_project(name));
    }
}

} // namespace quillan
