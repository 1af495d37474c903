#pragma once

// Writing the files of a project. A file the program writes into a project is a regular file inside
// it: a symbolic link, a device, a pipe or a folder in its place is refused, never followed, and so is a
// folder that is itself a link. Every save of a project file goes through this header.

#include <QByteArray>
#include <QString>

namespace quillan {

// Raises Project_Error naming the path unless path may be written as a project file: its folder is a
// folder and not a symbolic link, and path is either absent or a regular file that is not a link.
void Check_Project_File_Target(const QString& path);

// Removes the temporary files that an interrupted save of target left beside it.
void Remove_Staged_Leftovers(const QString& target);

// Writes a project file through the one writer (file_write.h), inside its folder opened without
// following a link. Raises Project_Error naming the path and the reason; on any failure the old file
// stays as it was.
void Write_Project_File(const QString& path, const QByteArray& data);

} // namespace quillan
