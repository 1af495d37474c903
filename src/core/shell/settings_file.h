#pragma once

#include "core/shell/application_state.h"
#include "core/xml/xml_document.h"

#include <QString>

namespace quillan {

inline constexpr QStringView Settings_File_Name = u"Quillan.xml";
// A settings file that cannot be read is copied to this name beside it before the defaults take over,
// so that the next save does not destroy the user's file without a trace.
inline constexpr QStringView Broken_Settings_File_Name = u"Quillan.xml.bad";

// Exe_Path/Quillan.xml.
QString Settings_File_Path(const Application_State& state);

// Sets every user option to its default: no remembered project, 192.168.2.205, English, all flags off.
void Reset_Settings(Application_State& state);

// Takes the user options from a settings document. Each value is read by its own element path; a
// missing element leaves only that value at its default. A flag is set only by the exact text "1".
void Read_Settings(Application_State& state, const Xml_Element& root);

// The settings document: Conf_Settings with its four groups and seven values in fixed order.
Xml_Element Settings_Xml(const Application_State& state);

// Loads Exe_Path/Quillan.xml into the state. A missing file gives the defaults. A file that cannot be
// read or is not well-formed also gives the defaults: it is copied to Quillan.xml.bad and the returned
// text tells the user so. Returns an empty text when nothing needs telling.
QString Load_Settings(Application_State& state);

// Writes Exe_Path/Quillan.xml atomically (Save_Setting). Throws Project_Error when it cannot.
void Save_Setting(const Application_State& state);

} // namespace quillan
