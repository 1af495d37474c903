/*
 * Builds the updater's parameter tree Ethernet_Update.xml from the update dialog's choice, and
 * names that file and the updater program beside the executable. Ethernet_Update_Tree checks the
 * item, writes the fixed gateway header, then calls Add_Operation once per transfer in send order:
 * firmware, parameter bank, table bank. Write_Ethernet_Update_File serializes that tree without a
 * version comment and writes it.
 */
#include "core/update/updater_parameters.h"

#include "core/base/file_write.h"
#include "core/base/project_error.h"
#include "core/compiler/bank_compiler.h"

#include <QDir>

namespace quillan {

namespace {

// The three transfers the updater can make, with the values that differ between them.
struct Transfer {
    QString File_Name;
    const char16_t* Start_Address;
    const char16_t* Bank_Type;
    const char16_t* Write_CSS;
};

// Appends one Operation whose children always come in the same order. Only the file, start
// address, bank type, CSS flag, read-back flag and the go-to-application flag vary between calls.
void Add_Operation(Xml_Element& operations, const Transfer& transfer, bool read_back, bool go_to_app_after) {
    Xml_Element& operation = operations.Add_Child(QStringLiteral("Operation"));
    // The text defaults to empty, so Ope_Protection_Enabled and Ope_IP_Address are written as
    // empty elements.
    const auto add = [&operation](const char16_t* name, const QString& text = {}) {
        operation.Add_Child(QString::fromUtf16(name), text);
    };
    const auto fixed = [&add](const char16_t* name, const char16_t* text) {
        add(name, QString::fromUtf16(text));
    };
    add(u"Ope_Protection_Enabled");
    fixed(u"Ope_GoToBoot_Before", u"0");
    fixed(u"Ope_GoToApp_Before", u"0");
    add(u"Ope_IP_Address");
    fixed(u"Ope_Port", u"2008");
    fixed(u"Ope_Port_Sec", u"2007");
    fixed(u"Ope_Erase_Memory", u"0");
    // The file name is written with native separators, so on Windows it holds backslashes.
    add(u"Ope_FileName", QDir::toNativeSeparators(transfer.File_Name));
    fixed(u"Ope_Start_Address", transfer.Start_Address);
    fixed(u"Ope_Memory_Type", u"0");
    fixed(u"Ope_Bank_Type", transfer.Bank_Type);
    fixed(u"Ope_Read_Back", read_back ? u"1" : u"0");
    fixed(u"Ope_Write_CSS", transfer.Write_CSS);
    fixed(u"Ope_Address_CSS", u"0x07A00");
    fixed(u"Ope_Command_CSS", u"0x02");
    fixed(u"Ope_Write_Internal_Data", u"0");
    fixed(u"Ope_WID_Address", u"0x07810");
    fixed(u"Ope_WID_Command", u"0x02");
    fixed(u"Ope_WID_Data", u"0x00, 0x00, 0x00, 0x01");
    fixed(u"Ope_GoToApp_After", go_to_app_after ? u"1" : u"0");
}

} // namespace

Xml_Element Ethernet_Update_Tree(const Update_Choice& choice) {
    // The check comes before any element is built, so an item of -1 or 3 throws and leaves nothing
    // half built.
    if (choice.Item < 0 || choice.Item >= Update_Item_Count) {
        throw Project_Error(
            QStringLiteral("Unknown update operation %1: expected 0, 1 or 2.").arg(choice.Item));
    }
    Xml_Element root(QStringLiteral("Ethernet_Update"));
    root.Add_Child(QStringLiteral("Version"), QStringLiteral("1000"));
    root.Add_Child(QStringLiteral("Title"), QStringLiteral("Velmora - KR40217 Ethernet Update"));
    root.Add_Child(QStringLiteral("IP_Address_Dev"), choice.IP_Address_Dev);
    root.Add_Child(QStringLiteral("Application_Port"), QStringLiteral("10000"));
    root.Add_Child(QStringLiteral("Boot_Port"), QStringLiteral("2008"));
    root.Add_Child(QStringLiteral("Boot_Port_Sec"), QStringLiteral("2007"));
    root.Add_Child(QStringLiteral("Address_Protection"), QStringLiteral("0x07800"));
    root.Add_Child(QStringLiteral("Protections"))
        .Add_Child(QStringLiteral("Protection"), QStringLiteral("0x236"));
    Xml_Element& operations = root.Add_Child(QStringLiteral("Operations"));

    const Transfer firmware{QDir(choice.Master_Path).filePath(QStringLiteral("Sim40217.sim")), u"0x8000",
                            u"1", u"1"};
    const Transfer parameter_bank{Bank1_Path(choice.Project_Path), u"0x07000", u"2", u"0"};
    const Transfer table_bank{Bank2_Path(choice.Project_Path), u"0x80000", u"2", u"0"};
    // Item 0 gives firmware (go to application 0), parameter bank (0) and table bank (1). Item 1
    // gives firmware alone (1). Item 2 gives the two banks, with the table bank last (1).
    const bool firmware_only = choice.Item == 1;
    if (choice.Item == 0 || firmware_only) {
        // The gateway goes back to its application after the firmware only when nothing follows it.
        Add_Operation(operations, firmware, choice.Read_Back, firmware_only);
    }
    if (!firmware_only) {
        Add_Operation(operations, parameter_bank, choice.Read_Back, false);
        // The table bank is the last operation whenever it is sent, so it alone sends the gateway
        // back to its application in items 0 and 2.
        Add_Operation(operations, table_bank, choice.Read_Back, true);
    }
    return root;
}

void Write_Ethernet_Update_File(const QString& path, const Update_Choice& choice) {
    // Xml_Comment::None means nothing is written after the root element.
    Write_File(path, Serialize_Xml(Ethernet_Update_Tree(choice), Xml_Comment::None));
}

QString Ethernet_Update_File(const QString& exe_path) {
    return QDir(exe_path).filePath(QStringLiteral("Ethernet_Update.xml"));
}

// exe_path is treated as a folder here, as in Ethernet_Update_File.
QString Updater_Program(const QString& exe_path) {
#ifdef Q_OS_WIN
    return QDir(exe_path).filePath(QStringLiteral("Ethernet_Update.exe"));
#else
    return QDir(exe_path).filePath(QStringLiteral("Ethernet_Update"));
#endif
}

} // namespace quillan
