#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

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

// Whether nothing at all is at path: no file, no folder, and no symbolic link either (a link that leads
// nowhere, or round in a loop, is something that is there and is refused when read).
bool Nothing_At_Path(const QString& path);

// Reads a whole regular file (or a symbolic link to one) of at most max_bytes bytes. A missing path, a
// folder, a named pipe, a device or a socket, a link that leads nowhere or round in a loop, a larger file
// and a failed read are reported in the result.
File_Read Try_Read_Regular_File(const QString& path, qint64 max_bytes);

// Reads a regular file as Try_Read_Regular_File does, but hands it to take in pieces of at most
// piece_bytes instead of keeping it, so that memory stays the same whatever the file's size. Only the
// bytes the file had when it was opened are read: a file that another program keeps writing ends there,
// and Grew in the result tells so. The result's Data stays empty.
struct File_Stream_Read {
    File_Read_Status Status = File_Read_Status::Failed;
    QString Reason;
    qint64 Bytes = 0;  // handed to take
    bool Grew = false; // the file held more at the end than when it was opened
    bool Ok() const noexcept { return Status == File_Read_Status::Read; }
};
File_Stream_Read Stream_Regular_File(const QString& path, qint64 max_bytes, qint64 piece_bytes,
                                     const std::function<void(const char* data, qint64 size)>& take);

// The same, raising Project_Error "Cannot read the file PATH: REASON." for every refusal.
QByteArray Read_Regular_File(const QString& path, qint64 max_bytes);

} // namespace quillan
