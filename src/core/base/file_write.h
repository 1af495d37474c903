#pragma once

// The one writer of every file the programs write. A file is written in full under a temporary name
// created exclusively beside it, synced to the disk, and then put in place of the target by one rename,
// all relative to its folder held open (see Open_Folder). The target is never followed: a symbolic link
// there is refused, and so is a folder, a device or a pipe. A failed or interrupted write leaves the old
// file as it was. Every failure raises Project_Error naming the path and the reason.

#include "core/base/open_folder.h"

#include <QByteArray>
#include <QString>

namespace quillan {

// Where a file is written: a project's file also refuses a folder that is itself a link.
enum class Write_Place { Anywhere, Project };

[[noreturn]] void Throw_Write_Error(const QString& path, const QString& reason);

// Raises Project_Error naming the path unless name in folder is absent or a regular file (not a link).
void Check_File_Target(const Open_Folder& folder, const QString& name, Write_Place place);

// Writes data to a new temporary file beside name (name.XXXXXX.tmp), synced and closed, and returns its
// name. Nothing is put in place; the temporary file is removed when a step fails.
QString Write_Temporary_File(const Open_Folder& folder, const QString& name, const QByteArray& data,
                             unsigned mode = 0);

// Checks name (Check_File_Target), writes it through a temporary file and renames that into place.
void Write_File_In(const Open_Folder& folder, const QString& name, const QByteArray& data, Write_Place place);

// Writes the file at path; its folder is opened as the system finds it (a link on the way is followed,
// the file's own name never is).
void Write_File(const QString& path, const QByteArray& data);

// Whether entry is a temporary file that a write of name leaves until its rename.
bool Is_Temporary_Of(const QString& name, const QString& entry);

// Removes the temporary files that interrupted writes of name left in folder. A link is removed as a
// name; what it points to is never touched, and a folder is never removed.
void Remove_Temporaries_Of(const Open_Folder& folder, const QString& name);

} // namespace quillan
