/*
 * Gives whole-path entry points for project files: each opens the file's parent folder, refusing a
 * link at the folder itself, and hands that folder with the bare file name to the file_write
 * helpers. A folder that cannot be opened throws Project_Error naming the file.
 */
#include "core/base/project_file_write.h"

#include "core/base/file_write.h"
#include "core/base/open_folder.h"

#include <QFileInfo>

namespace quillan {

namespace {

Open_Folder Open_Folder_Of(const QFileInfo& file) {
    return Open_Folder::Open(file.absolutePath(), false, file.filePath());
}

} // namespace

void Check_Project_File_Target(const QString& path) {
    const QFileInfo file(path);
    Check_File_Target(Open_Folder_Of(file), file.fileName(), Write_Place::Project);
}

void Remove_Staged_Leftovers(const QString& target) {
    const QFileInfo file(target);
    Remove_Temporaries_Of(Open_Folder_Of(file), file.fileName());
}

void Write_Project_File(const QString& path, const QByteArray& data) {
    const QFileInfo file(path);
    Write_File_In(Open_Folder_Of(file), file.fileName(), data, Write_Place::Project);
}

} // namespace quillan
