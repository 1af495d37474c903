#pragma once

#include "core/shell/application_state.h"

#include <QString>

namespace quillan {

inline constexpr QStringView Master_Folder_Name = u"MASTER";
inline constexpr QStringView Projects_Folder_Name = u"PROJECTS";
inline constexpr QStringView Language_Folder_Name = u"LANGUAGE";

// The start-up work of the main window that needs no window, in order: the folders MASTER, PROJECTS and
// LANGUAGE beside exe_path (created when missing; a failure is not reported), the settings file, the
// product identity, the text table in the remembered language, the remembered project (active only
// when its folder exists; Project_Name is kept either way) and the project file paths.
// Never throws for a bad settings file: returns a notice for the user then, otherwise an empty text.
QString Start_Application(Application_State& state, const QString& exe_path);

} // namespace quillan
