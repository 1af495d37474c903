/*
 * Writes files through a temporary sibling that is renamed over the target, all through an
 * Open_Folder. Check_File_Target decides from the folder entry whether the name may be written.
 * Write_Temporary_File creates, fills, syncs and closes the temporary, and Write_File_In then
 * renames it into place and syncs the folder. Is_Temporary_Of and Remove_Temporaries_Of recognise
 * and clear the temporaries that interrupted writes leave behind.
 */
#include "core/base/file_write.h"

#include "core/base/project_error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace quillan {

namespace {

const QString Temporary_Suffix = QStringLiteral(".tmp");

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

void Throw_Write_Error(const QString& path, const QString& reason) {
    throw Project_Error(QStringLiteral("Cannot write the file %1: %2").arg(Native(path), reason));
}

void Check_File_Target(const Open_Folder& folder, const QString& name, Write_Place place) {
    const Folder_Entry entry = folder.Entry(name);
    const QString path = folder.Path_Of(name);
    // A failed look-up of the entry is raised before its kind is considered.
    if (entry.Error) {
        Throw_Write_Error(path, Error_Text(entry.Error));
    }
    switch (entry.Type) {
    case Folder_Entry::Kind::Missing:
    case Folder_Entry::Kind::Regular:
        return;
    case Folder_Entry::Kind::Link:
        // Throw_Write_Error never returns, so no case falls through into the next.
        Throw_Write_Error(path, place == Write_Place::Project
                                    ? QStringLiteral("it is a symbolic link. A project's files are written "
                                                     "only as regular files, never through a link; remove "
                                                     "the link.")
                                    : QStringLiteral("it is a symbolic link. The program writes its files "
                                                     "only as regular files, never through a link; remove "
                                                     "the link."));
    case Folder_Entry::Kind::Folder:
    case Folder_Entry::Kind::Other:
        Throw_Write_Error(path, QStringLiteral("it exists and is not a regular file (it is a folder, a "
                                               "device or a pipe)."));
    }
}

QString Write_Temporary_File(const Open_Folder& folder, const QString& name, const QByteArray& data,
                             unsigned mode) {
    const QString path = folder.Path_Of(name);
    New_File file;
    QString temporary;
    std::error_code error;
    // Up to 16 random names are tried, and only a name clash leads to another try. Any other error
    // stops at once; if all 16 clash, that file_exists error is raised.
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = Random_Name(name + u'.', Temporary_Suffix);
        error = folder.Create(temporary, file);
        if (error != std::errc::file_exists) {
            break;
        }
    }
    if (error) {
        Throw_Write_Error(path, Error_Text(error));
    }
    // From here the temporary exists, so each failure closes and removes it before raising, and
    // the target is left untouched.
    const auto fail = [&](const QString& reason) {
        file.Close();
        folder.Remove(temporary);
        Throw_Write_Error(path, reason);
    };
    // Mode 0 keeps whatever mode Create gave the file; Write_File_In passes the mode of the
    // regular file being replaced.
    if (mode != 0) {
        file.Set_Mode(mode);
    }
    if ((error = file.Write(data))) {
        fail(Error_Text(error));
    }
    if ((error = file.Sync())) {
        fail(QStringLiteral("the data could not be stored on the disk: %1").arg(Error_Text(error)));
    }
    if ((error = file.Close())) {
        fail(Error_Text(error));
    }
    return temporary;
}

void Write_File_In(const Open_Folder& folder, const QString& name, const QByteArray& data,
                   Write_Place place) {
    Check_File_Target(folder, name, place);
    // The entry is read again after the check to take the mode of an existing regular file.
    const Folder_Entry old = folder.Entry(name);
    const QString temporary =
        Write_Temporary_File(folder, name, data, old.Type == Folder_Entry::Kind::Regular ? old.Mode : 0);
    const QString path = folder.Path_Of(name);
    // A rename within the same folder replaces the target in one step. On failure the temporary is
    // removed and the old file stays.
    if (const std::error_code error = folder.Rename(temporary, folder, name)) {
        folder.Remove(temporary);
        Throw_Write_Error(path, Error_Text(error));
    }
    // Syncing the folder stores the rename itself; a failure here is raised even though the new
    // content is already in place.
    if (const std::error_code error = folder.Sync()) {
        Throw_Write_Error(path, QStringLiteral("the file was replaced, but its folder could not be stored on "
                                               "the disk: %1")
                                    .arg(Error_Text(error)));
    }
}

void Write_File(const QString& path, const QByteArray& data) {
    const QFileInfo info(path);
    const Open_Folder folder = Open_Folder::Open(info.absolutePath(), true, path);
    Write_File_In(folder, info.fileName(), data, Write_Place::Anywhere);
}

bool Is_Temporary_Of(const QString& name, const QString& entry) {
    static const QRegularExpression random_part(QStringLiteral("^[A-Za-z0-9]{6}$"));
    // Example: name a.xml (5 characters) matches entries of 5 + 1 + 6 + 4 = 16 characters, such as
    // a.xml.Ab3dE9.tmp, and middle is the 6 characters between the dot and .tmp. The size test
    // comes first, so mid is never reached with a negative middle.
    const qsizetype middle = entry.size() - name.size() - 1 - Temporary_Suffix.size();
    return entry.size() == name.size() + 1 + 6 + Temporary_Suffix.size() && entry.startsWith(name + u'.') &&
           entry.endsWith(Temporary_Suffix) &&
           random_part.match(entry.mid(name.size() + 1, middle)).hasMatch();
}

void Remove_Temporaries_Of(const Open_Folder& folder, const QString& name) {
    for (const QString& entry : folder.Names()) {
        // An entry named like a temporary that is a folder is left alone; a link or any other
        // entry is removed as a name.
        if (Is_Temporary_Of(name, entry) && folder.Entry(entry).Type != Folder_Entry::Kind::Folder) {
            folder.Remove(entry);
        }
    }
}

} // namespace quillan
