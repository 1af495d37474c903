#pragma once

// What the updater is asked to do: the operations of Ethernet_Update.xml with their files loaded.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <cstdint>
#include <vector>

namespace quillan {

struct Update_Operation {
    int Number = 0;                // 1-based, in the order of the file
    QString File_Name;             // as named in the parameter file
    QByteArray Data;               // the whole file
    QHostAddress Device;           // Ope_IP_Address, or IP_Address_Dev when that is empty
    std::uint16_t Port = 0;        // the device's request port (Ope_Port, else Boot_Port)
    std::uint16_t Answer_Port = 0; // the port the device answers from (Ope_Port_Sec, else Boot_Port_Sec)
    std::uint32_t Start_Address = 0;
    bool Read_Back = false;
    bool Go_To_App_After = false;
};

struct Update_Plan {
    QString Title;
    std::vector<Update_Operation> Operations;
};

// Reads the parameter file through the XML reader and loads every file it names. Raises Project_Error
// naming the parameter file and the element (or the named file) for a missing or malformed parameter
// file, a missing or invalid value, no operation at all, and a named file that is missing, empty, cannot
// be read, or runs past the 32-bit address space from its start address.
Update_Plan Read_Update_Plan(const QString& parameter_file);

} // namespace quillan
