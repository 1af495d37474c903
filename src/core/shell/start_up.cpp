/*
 * Prepares the application state before any window exists. It derives the folder paths from the
 * executable's folder, loads the settings, then the text table in the language the settings name,
 * then picks the active project and fills the file paths. Each step uses what the one before it
 * set, so the order matters.
 */
#include "core/shell/start_up.h"

#include "core/base/project_error.h"
#include "core/projects/project_files.h"
#include "core/projects/project_folders.h"
#include "core/shell/settings_file.h"

#include <QDir>
#include <QFileInfo>

namespace quillan {

QString Start_Application(Application_State& state, const QString& exe_path) {
    state.Exe_Path = QDir::cleanPath(exe_path);
    const QDir exe_dir(state.Exe_Path);
    state.Master_Path = exe_dir.filePath(Master_Folder_Name.toString());
    state.Projects_Path = exe_dir.filePath(Projects_Folder_Name.toString());
    state.Language_Path = exe_dir.filePath(Language_Folder_Name.toString());
    for (const QString& folder : {state.Master_Path, state.Projects_Path, state.Language_Path}) {
        QDir().mkdir(folder);
    }

    state.Project_Name.clear();
    state.Project_Path.clear();
    state.Update_Read_Back = true;
    // This must run before Load_Language, which takes Language_Name from the settings.
    QString notice = Load_Settings(state);

    state.SW_Title = Product_SW_Title.toString();
    state.SW_Code = Product_SW_Code.toString();
    state.SW_Desc = Product_SW_Desc.toString();

    try {
        state.Language_Name = Load_Language(state.Lang_Text, state.Language_Path, state.Language_Name);
    } catch (const Project_Error& error) {
        state.Lang_Text.Fill_Default_Texts();
        // A language failure is appended to any settings notice with a blank line between them, so
        // the user sees both.
        notice += (notice.isEmpty() ? QString() : QStringLiteral("\n\n")) + error.Message();
    }

    // A remembered name that could leave PROJECTS (edited settings file) never becomes active.
    if (!state.Project_Name.isEmpty() && Is_Project_Folder_Name(state.Project_Name) &&
        QFileInfo(Project_Folder(state, state.Project_Name)).isDir()) {
        state.Project_Path = Project_Folder(state, state.Project_Name);
    }
    // Runs after Project_Path is decided; Project_Path stays empty when no remembered project
    // qualifies.
    Set_Files(state);
    return notice;
}

} // namespace quillan
