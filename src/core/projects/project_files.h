#pragma once

#include "core/projects/project_file_names.h"
#include "core/shell/application_state.h"

#include <QStringList>

namespace quillan {

// Files of the sibling converter families that share the project layout (Other_Family_Files).
const QStringList& Other_Family_File_Names();

// Recomputes every project file path from Project_Path. While no project is active (Project_Path
// empty) every path is empty, so that nothing can be read or written outside a project folder.
void Set_Files(Application_State& state);

} // namespace quillan
