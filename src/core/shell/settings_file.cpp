/*
 * Reads and writes the user options of Application_State as a small XML document in the program
 * folder. Load_Settings resets the state, parses the file and hands the root to Read_Settings,
 * which takes each value by its group and element name. Settings_Xml builds a document with the
 * same names, so Save_Setting writes what Load_Settings reads back. When a file cannot be read or
 * parsed, the defaults stay in place, the file is copied aside when possible, and the returned
 * text tells the user what happened.
 */
#include "core/shell/settings_file.h"

#include "core/base/file_read.h"
#include "core/base/file_write.h"
#include "core/base/project_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillan {

namespace {

// The text of the element at root/group/name, or nullptr when an element on that path is missing.
const QString* Value_At(const Xml_Element& root, QStringView group, QStringView name) {
    const Xml_Element* group_element = root.Child(group);
    if (group_element == nullptr) {
        return nullptr;
    }
    const Xml_Element* value = group_element->Child(name);
    return value == nullptr ? nullptr : &value->Text;
}

// Leaves target unchanged when the element is missing, so the default set by Reset_Settings stays.
void Read_Text(const Xml_Element& root, QStringView group, QStringView name, QString& target) {
    if (const QString* value = Value_At(root, group, name)) {
        target = *value;
    }
}

void Read_Flag(const Xml_Element& root, QStringView name, bool& target) {
    // All four flags sit in the lastinternet group. Any text other than exactly "1", such as
    // "true" or " 1", sets the flag to false.
    if (const QString* value = Value_At(root, u"lastinternet", name)) {
        target = *value == u"1";
    }
}

QString Flag_Text(bool flag) {
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString Settings_File_Path(const Application_State& state) {
    return QDir(state.Exe_Path).filePath(Settings_File_Name.toString());
}

void Reset_Settings(Application_State& state) {
    state.Project_Name.clear();
    state.Last_IP_Address = Default_IP_Address.toString();
    state.Language_Name = Default_Language_Name.toString();
    state.Enable_Internet = false;
    state.Enable_Update = false;
    state.Enable_Jump_Field_Tables = false;
    state.Double_Click_Auto_Size = false;
}

void Read_Settings(Application_State& state, const Xml_Element& root) {
    // Resetting first means that a value the document lacks takes its default, not whatever the
    // state held before.
    Reset_Settings(state);
    Read_Text(root, u"lastproj", u"projectname", state.Project_Name);
    Read_Text(root, u"lastipadd", u"ipaddress", state.Last_IP_Address);
    Read_Text(root, u"lastlang", u"language", state.Language_Name);
    Read_Flag(root, u"enable_internet", state.Enable_Internet);
    Read_Flag(root, u"enable_update", state.Enable_Update);
    Read_Flag(root, u"enable_jump_field_tables", state.Enable_Jump_Field_Tables);
    Read_Flag(root, u"Double_Click_Auto_Size", state.Double_Click_Auto_Size);
}

Xml_Element Settings_Xml(const Application_State& state) {
    Xml_Element root(QStringLiteral("Conf_Settings"));
    // These group and element names must match those in Read_Settings, or a saved value would read
    // back as its default.
    root.Add_Child(QStringLiteral("lastproj")).Add_Child(QStringLiteral("projectname"), state.Project_Name);
    root.Add_Child(QStringLiteral("lastipadd")).Add_Child(QStringLiteral("ipaddress"), state.Last_IP_Address);
    root.Add_Child(QStringLiteral("lastlang")).Add_Child(QStringLiteral("language"), state.Language_Name);
    Xml_Element& flags = root.Add_Child(QStringLiteral("lastinternet"));
    flags.Add_Child(QStringLiteral("enable_internet"), Flag_Text(state.Enable_Internet));
    flags.Add_Child(QStringLiteral("enable_update"), Flag_Text(state.Enable_Update));
    flags.Add_Child(QStringLiteral("enable_jump_field_tables"), Flag_Text(state.Enable_Jump_Field_Tables));
    flags.Add_Child(QStringLiteral("Double_Click_Auto_Size"), Flag_Text(state.Double_Click_Auto_Size));
    return root;
}

QString Load_Settings(Application_State& state) {
    // Reset comes before the existence test, so a missing file yields the defaults with an empty
    // notice.
    Reset_Settings(state);
    const QString path = Settings_File_Path(state);
    if (!QFileInfo::exists(path)) {
        return {};
    }
    try {
        Read_Settings(state, Read_Xml_File(path));
        return {};
    } catch (const Project_Error& error) {
        // Whatever was read before the throw is dropped, and the session runs on the defaults.
        Reset_Settings(state);
        const QString copy = QDir(state.Exe_Path).filePath(Broken_Settings_File_Name.toString());
        // An older copy from an earlier failure is removed first, so it is not taken for a copy of
        // this file.
        QFile::remove(copy);
        // Only a regular file of a readable size is copied: copying a named pipe would wait for a writer.
        bool kept = false;
        const File_Read old = Try_Read_Regular_File(path, Max_Xml_File_Bytes);
        if (old.Ok()) {
            try {
                Write_File(copy, old.Data);
                kept = true;
            } catch (const Project_Error&) {
                // The notice says the file will be replaced instead.
            }
        }
        // Example: for an error message M and a successful copy, the notice is M, a blank line,
        // "The default settings are used. A copy of the file was kept as", then the copy's path in
        // native separators.
        QString notice = error.Message() + QStringLiteral("\n\nThe default settings are used. ");
        if (kept) {
            notice +=
                QStringLiteral("A copy of the file was kept as %1.").arg(QDir::toNativeSeparators(copy));
        } else {
            notice += QStringLiteral("The file will be replaced when the program closes.");
        }
        return notice;
    }
}

void Save_Setting(const Application_State& state) {
    Write_File(Settings_File_Path(state), Serialize_Xml(Settings_Xml(state), Xml_Comment::None));
}

} // namespace quillan
