#pragma once

#include <QByteArray>
#include <QString>

namespace quillan {

// What became of reading a file. Every refusal happens before a byte is read; a path that is not a
// regular file is refused before it is opened, so a named pipe without a writer never blocks the reader.
enum class File_Read_Status { Read, Missing, Not_Regular, Too_Large, Failed };

struct File_Read {
    File_Read_Status Status = File_Read_Status::Failed;
    QByteArray Data;
    // Why the file was not read, as the end of a sentence ("it is a folder, not a regular file"); empty
    // when it was.
    QString Reason;

    bool Ok() const noexcept { return Status == File_Read_Status::Read; }
};

// Reads a whole regular file (or a symbolic link to one) of at most max_bytes bytes. A missing path, a
// folder, a named pipe, a device or a socket, a larger file and a failed read are reported in the result.
File_Read Try_Read_Regular_File(const QString& path, qint64 max_bytes);

// The same, raising Project_Error "Cannot read the file PATH: REASON." for every refusal.
QByteArray Read_Regular_File(const QString& path, qint64 max_bytes);

} // namespace quillan
