#pragma once

#include "core/shell/application_state.h"

#include <QStringList>
#include <optional>

namespace quillan {

// Whether a name can only denote a folder directly inside PROJECTS: not ".", not "..", and without a
// path separator ("/" or "\") or a NUL character. Blanks and every other character are left to the
// file system.
bool Is_Project_Folder_Name(const QString& name);

// Projects_Path/name.
QString Project_Folder(const Application_State& state, const QString& name);

// Creates the project folder with its empty bin subfolder and makes the project active (Project_Name,
// Project_Path, Set_Files). The name is taken as typed. On failure nothing changes and the result is
// the text-table entry of the message to show: 107 for an empty name, 106 when the folder exists,
// 105 when the name is not a plain folder name or the file system refuses the folder.
std::optional<int> Create_Project(Application_State& state, const QString& name);

// The project names: every folder directly inside projects_path except hidden ones, in the order the
// file system enumerates them. Files are ignored.
QStringList List_Projects(const QString& projects_path);

// Index of the first entry equal to name when the letters a to z are taken as capitals; -1 if none.
int Search_Open_Conf(const QStringList& names, const QString& name);

// Name of the active project as the part of Project_Path after Projects_Path; empty when none is active.
QString Active_Project_Folder_Name(const Application_State& state);

// Makes the named project active; an empty name leaves no project active. Nothing inside the folder is
// checked.
void Open_Project(Application_State& state, const QString& name);

} // namespace quillan
