#pragma once

// A folder held open while the program works in it. Every name is looked up, created, renamed and
// removed relative to the open folder (openat, renameat, unlinkat on POSIX), never through the folder's
// path again: a folder that another program replaces by a link after it was opened changes nothing, the
// work goes on in the folder that was opened. On Windows the folder is held open without delete sharing,
// so that it cannot be renamed or replaced while it is held, and names are used by path.
//
// Every step that changes the disk passes a hook first; tests set it to make a step fail with a given
// error, or to act (swap a folder, stop the process) at a chosen step.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <system_error>

namespace quillan {

// The steps of writing that a test can make fail.
enum class Folder_Step {
    Make_Folder, // creating a folder
    Create,      // creating a new file exclusively
    Write,       // writing its bytes
    Sync,        // storing a file on the disk
    Sync_Folder, // storing a folder's names on the disk
    Rename,      // putting a name in place of another
    Exchange,    // swapping two names in one step
    Link,        // giving a file a second name
    Remove,      // removing a name
};

// Called before each step with the step and the name it works on. Returning an error makes the step fail
// with it, as the system would have; an empty error lets the step run. Programs never set it.
using Folder_Step_Hook = std::function<std::error_code(Folder_Step step, const QString& name)>;
// Sets the hook (an empty function removes it) and returns the one it replaces.
Folder_Step_Hook Set_Folder_Step_Hook(Folder_Step_Hook hook);

// What is at a name inside a folder, never following a link.
struct Folder_Entry {
    enum class Kind { Missing, Regular, Folder, Link, Other };
    Kind Type = Kind::Missing;
    std::error_code Error; // why the name could not be looked at (Type is then Missing)
    quint64 Device = 0;
    quint64 Inode = 0;
    unsigned Mode = 0;

    // Whether both name the same file (always true where the system gives no file identities).
    bool Same_File(const Folder_Entry& other) const noexcept;
};

// A file created exclusively inside an Open_Folder and being written. Closed when it goes.
class New_File {
public:
    New_File() = default;
    ~New_File();
    New_File(New_File&& other) noexcept;
    New_File& operator=(New_File&& other) noexcept;
    New_File(const New_File&) = delete;
    New_File& operator=(const New_File&) = delete;

    // Writes every byte (a short write goes on until the system refuses).
    std::error_code Write(const QByteArray& data);
    // Stores the file's data on the disk.
    std::error_code Sync();
    // Gives the file a mode (POSIX permission bits); ignored where there are none.
    void Set_Mode(unsigned mode);
    std::error_code Close();

private:
    friend class Open_Folder;
#if defined(Q_OS_WIN)
    void* Handle_ = nullptr;
#else
    int Descriptor_ = -1;
#endif
};

class Open_Folder {
public:
    // Opens path as a folder. With follow_link false a link at path itself is refused (a link in an
    // earlier part of the path is the system's to follow). Throws Project_Error "Cannot write the file
    // FOR_FILE: ..." naming the folder and the reason.
    static Open_Folder Open(const QString& path, bool follow_link, const QString& for_file);
    // Opens the folder at name inside this one, never through a link. Errors as the system gives them
    // (a link: too many levels of links, or not a folder).
    std::error_code Open_Sub(const QString& name, Open_Folder& folder) const;

    Open_Folder() = default;
    ~Open_Folder();
    Open_Folder(Open_Folder&& other) noexcept;
    Open_Folder& operator=(Open_Folder&& other) noexcept;
    Open_Folder(const Open_Folder&) = delete;
    Open_Folder& operator=(const Open_Folder&) = delete;

    const QString& Path() const noexcept { return Path_; }
    // The path of a name inside the folder, for messages.
    QString Path_Of(const QString& name) const;

    // The folder itself, and the entry at name without following a link.
    Folder_Entry Self() const;
    Folder_Entry Entry(const QString& name) const;
    // The names in the folder, without "." and "..".
    QStringList Names() const;

    std::error_code Make_Folder(const QString& name) const;
    // Creates name exclusively: an existing name, a link included, fails with file_exists.
    std::error_code Create(const QString& name, New_File& file) const;
    // Puts from (in this folder) in place of to (in folder to_folder), replacing a file there.
    std::error_code Rename(const QString& from, const Open_Folder& to_folder, const QString& to) const;
    // Swaps the names a and b of this folder in one step. Fails with function_not_supported where the
    // system or the file system cannot.
    std::error_code Exchange(const QString& a, const QString& b) const;
    // Gives the file at from in from_folder the second name to in this folder (a hard link).
    std::error_code Link(const Open_Folder& from_folder, const QString& from, const QString& to) const;
    std::error_code Remove(const QString& name) const;
    std::error_code Remove_Folder(const QString& name) const;
    // Stores the folder's names on the disk.
    std::error_code Sync() const;
    void Set_Mode(unsigned mode) const;
    // Reads at most max_bytes bytes of the regular file at name (never through a link, never waiting on
    // a pipe). too_large is set when the file holds more.
    std::error_code Read_At_Most(const QString& name, qint64 max_bytes, QByteArray& data,
                                 bool& too_large) const;

private:
    QString Path_;
#if defined(Q_OS_WIN)
    void* Handle_ = nullptr;
#else
    int Descriptor_ = -1;
#endif
};

// The text of an error for a message ("Permission denied").
QString Error_Text(const std::error_code& error);

// A name with six random letters and digits: prefix + "XXXXXX" + suffix.
QString Random_Name(const QString& prefix, const QString& suffix);

} // namespace quillan
