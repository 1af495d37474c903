#pragma once

#include "core/localisation/text_table.h"

#include <QString>
#include <QStringList>

namespace quillan {

// Identity of this product of the converter family.
inline constexpr QStringView Product_SW_Title = u"Velmora - Configurator KR40217 - NMEA 2000 / MQTT ";
inline constexpr QStringView Product_SW_Code = u"KR40217";
inline constexpr QStringView Product_SW_Desc = u"NMEA 2000 / MQTT - Converter";

inline constexpr QStringView Default_IP_Address = u"192.168.2.205";
inline constexpr QStringView Default_Language_Name = u"English";

// The application-wide state every window reads: folders, active project and its file paths, product
// identity, user options, the text table and the row clipboard. One instance lives for the whole run.
// Paths use "/" inside the program; they are shown with native separators.
struct Application_State {
    // Folder of the executable, without trailing separator, and the three folders beside it.
    QString Exe_Path;
    QString Master_Path;
    QString Projects_Path;
    QString Language_Path;

    // Remembered or active project; Project_Path empty means that no project is active.
    QString Project_Name;
    QString Project_Path;

    // Files of the active project (Set_Files); empty while no project is active.
    QString ParGen_File;
    QString MQTT_Set_Topic_File;
    QString NMEA_Rec_Frames_File;
    QString NMEA_Send_Frames_File;
    // The files of the sibling converter families that share the project layout, in the order of
    // Other_Family_File_Names; this product never opens them.
    QStringList Other_Family_Files;

    QString SW_Title;
    QString SW_Code;
    QString SW_Desc;

    // User options and remembered choices; the settings file holds the first six.
    QString Last_IP_Address = Default_IP_Address.toString();
    QString Language_Name = Default_Language_Name.toString();
    bool Enable_Internet = false;
    bool Enable_Update = false;
    bool Enable_Jump_Field_Tables = false;
    bool Double_Click_Auto_Size = false;
    int Update_Option_Index = 0;
    bool Update_Read_Back = true;

    Text_Table Lang_Text;
    // Rows copied by the table editors, one text per cell.
    QStringList Row_Clipboard;
};

} // namespace quillan
