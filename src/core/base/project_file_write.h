#pragma once

// Writing the files of a project. A file the program writes into a project is a regular file inside
// it: a symbolic link, a device, a pipe or a folder in its place is refused, never followed, and so is a
// folder that is itself a link. Every save of a project file goes through this header.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace quillan {

// Raises Project_Error naming the path unless path may be written as a project file: its folder is a
// folder and not a symbolic link, and path is either absent or a regular file that is not a link.
void Check_Project_File_Target(const QString& path);

// A file written in full under a temporary name beside its target (target.XXXXXX.tmp), which then
// replaces the target by one rename. The rename replaces whatever name is there; it never writes through
// a link. A staged file that is not put in place is removed when the object goes.
class Staged_File {
public:
    // Checks the target (Check_Project_File_Target) and creates the temporary file.
    explicit Staged_File(const QString& target);
    ~Staged_File();
    Staged_File(const Staged_File&) = delete;
    Staged_File& operator=(const Staged_File&) = delete;

    // Writes every byte, then flushes and syncs the file to the disk.
    void Write(const QByteArray& data);
    // Puts the written file in place of the target.
    void Replace();
    // Puts two written files in place of their targets by two renames that follow each other with
    // nothing between them: both files are closed first, and the files they replace are held open until
    // both renames are done, so that neither rename also has to release the old file's data.
    static void Replace_Together(Staged_File& first, Staged_File& second);

    const QString& Temporary_Path() const noexcept { return Temporary_Path_; }
    // Whether the file is in place of its target.
    bool Replaced() const noexcept { return Replaced_; }

private:
    void Close();
    void Rename();

    QString Target_;
    QString Temporary_Path_;
    QFile File_;
    bool Replaced_ = false;
};

// Removes the temporary files that an interrupted save of target left beside it.
void Remove_Staged_Leftovers(const QString& target);

// Writes a project file atomically and only as a regular file inside its folder (see Staged_File).
// Raises Project_Error naming the path and the reason; on any failure the old file stays as it was.
void Write_Project_File(const QString& path, const QByteArray& data);

} // namespace quillan
