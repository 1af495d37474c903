/*
 * Wraps a held-open folder and the files created in it, so that each disk step on a project's
 * files goes through one folder object, with a POSIX build and a Windows build chosen at compile
 * time. On POSIX each name is resolved against the folder's descriptor through the *at calls, with
 * links never followed, while on Windows names are joined to the stored path and used while the
 * folder handle blocks deletion. A caller opens a folder with Open or Open_Sub, makes a New_File
 * with Create, writes and syncs it, then puts it in place with Rename, Exchange or Link and syncs
 * the folder. The writing steps, Set_Mode and Close aside, first call Before, whose hook error
 * replaces the step. Errors come back as std::error_code, except in Open, which throws
 * Project_Error.
 */
#include "core/base/open_folder.h"

#include "core/base/project_error.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <utility>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace quillan {

namespace {

// A function-local static, so the hook is constructed on first use whatever the order of static
// initialization across files; it starts empty.
Folder_Step_Hook& Hook() {
    static Folder_Step_Hook hook;
    return hook;
}

// Yields the hook's error for this step and name, or an empty error_code when no hook is set, so
// callers test the result with if and reach the real system call only when it is empty.
std::error_code Before(Folder_Step step, const QString& name) {
    const Folder_Step_Hook& hook = Hook();
    return hook ? hook(step, name) : std::error_code();
}

#if defined(Q_OS_WIN)
// Windows calls report through GetLastError, read in system_category; it has to run right after
// the failing call, before anything else resets it.
std::error_code Last_Error() {
    return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
}
std::wstring Wide(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}
#else
// Reads errno in generic_category; callers use it right after the failing call, before another
// call such as close can overwrite errno.
std::error_code Last_Error() {
    return std::error_code(errno, std::generic_category());
}
// The file-name encoding Qt uses for local paths, the counterpart of the decodeName call in Names.
QByteArray Local(const QString& name) {
    return QFile::encodeName(name);
}
#endif

} // namespace

// std::exchange installs the new hook and returns the previous one, so a test can restore it by
// passing the returned value back.
Folder_Step_Hook Set_Folder_Step_Hook(Folder_Step_Hook hook) {
    return std::exchange(Hook(), std::move(hook));
}

// Compares identity only, not type or mode. Windows entries leave Device and Inode at zero, so
// there any two entries compare as the same file.
bool Folder_Entry::Same_File(const Folder_Entry& other) const noexcept {
    return Device == other.Device && Inode == other.Inode;
}

// std::error_code::message gives text in the local 8-bit encoding, hence fromLocal8Bit.
QString Error_Text(const std::error_code& error) {
    return QString::fromLocal8Bit(error.message());
}

// Six picks from 62 characters give 62^6, about 5.7e10, different names.
QString Random_Name(const QString& prefix, const QString& suffix) {
    static constexpr char16_t Letters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = prefix;
    for (int i = 0; i < 6; ++i) {
        // std::size counts the terminating null too (63), so bounded gets 62 and each index is 0
        // to 61, never the null.
        name += QChar(Letters[QRandomGenerator::global()->bounded(static_cast<int>(std::size(Letters)) - 1)]);
    }
    return name + suffix;
}

// ---- New_File ----

New_File::~New_File() {
    // Any error Close reports here is dropped; call Close directly to see it.
    Close();
}

// The handle or descriptor already holds its empty default from the member initializer, so the
// assignment's Close does nothing before taking over other's.
New_File::New_File(New_File&& other) noexcept {
    *this = std::move(other);
}

// QDir::filePath joins with '/'; the Windows calls pass the result through Wide, which turns
// separators native.
QString Open_Folder::Path_Of(const QString& name) const {
    return QDir(Path_).filePath(name);
}

#if defined(Q_OS_WIN)

// ---- Windows: names are used by path inside a folder held open without delete sharing ----

New_File& New_File::operator=(New_File&& other) noexcept {
    // Without the self check, Close would shut the handle that is then taken back from itself.
    if (this != &other) {
        Close();
        // other is left with nullptr so its destructor cannot close the handle now owned here.
        Handle_ = std::exchange(other.Handle_, nullptr);
    }
    return *this;
}

std::error_code New_File::Write(const QByteArray& data) {
    // A New_File holds no name, so the hook gets an empty one.
    if (const std::error_code fault = Before(Folder_Step::Write, QString())) {
        return fault;
    }
    qsizetype done = 0;
    while (done < data.size()) {
        // Each call writes at most 1 << 20 bytes (1 MiB) so the count fits a DWORD: 2.5 MiB goes
        // as 1 MiB, 1 MiB, then 0.5 MiB, and a short write resumes from done.
        const DWORD part = static_cast<DWORD>(std::min<qsizetype>(data.size() - done, 1 << 20));
        DWORD written = 0;
        if (!::WriteFile(Handle_, data.constData() + done, part, &written, nullptr)) {
            return Last_Error();
        }
        done += written;
    }
    return {};
}

std::error_code New_File::Sync() {
    if (const std::error_code fault = Before(Folder_Step::Sync, QString())) {
        return fault;
    }
    return ::FlushFileBuffers(Handle_) ? std::error_code() : Last_Error();
}

// Windows files carry no POSIX permission bits, so the mode is dropped.
void New_File::Set_Mode(unsigned) {}

std::error_code New_File::Close() {
    if (Handle_ == nullptr) {
        return {};
    }
    // Handle_ is cleared before the result is checked, so a failed CloseHandle is not retried and
    // a second Close returns empty.
    const bool closed = ::CloseHandle(std::exchange(Handle_, nullptr));
    return closed ? std::error_code() : Last_Error();
}

Open_Folder Open_Folder::Open(const QString& path, bool follow_link, const QString& for_file) {
    Open_Folder folder;
    folder.Path_ = path;
    // Without FILE_SHARE_DELETE nobody can rename, replace or remove the folder while it is held.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow_link ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    // FILE_READ_ATTRIBUTES suffices for GetFileInformationByHandle; FILE_FLAG_BACKUP_SEMANTICS is
    // needed to open a folder at all.
    HANDLE handle = ::CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
    // Each refusal throws, so the later checks run only on a handle that opened.
    const auto refuse = [&](const QString& reason) {
        throw Project_Error(
            QStringLiteral("Cannot write the file %1: its folder %2 %3")
                .arg(QDir::toNativeSeparators(for_file), QDir::toNativeSeparators(path), reason));
    };
    if (handle == INVALID_HANDLE_VALUE) {
        refuse(QStringLiteral("does not exist or is not a folder."));
    }
    // Stored before the checks so that a thrown refusal still closes the handle when folder is
    // destroyed during unwinding.
    folder.Handle_ = handle;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        refuse(QStringLiteral("cannot be opened: %1").arg(Error_Text(Last_Error())));
    }
    // With follow_link the handle is the link's target, so a reparse point is refused only when
    // the link itself was opened.
    if (!follow_link && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        refuse(QStringLiteral("is a symbolic link. A project's files are written only inside the project."));
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        refuse(QStringLiteral("does not exist or is not a folder."));
    }
    return folder;
}

std::error_code Open_Folder::Open_Sub(const QString& name, Open_Folder& folder) const {
    const QString path = Path_Of(name);
    // FILE_FLAG_OPEN_REPARSE_POINT is always set: a link at name is opened as itself and refused
    // below, never followed.
    HANDLE handle =
        ::CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return Last_Error();
    }
    // opened owns the handle from here, so every early return closes it; folder is replaced only
    // once all checks pass.
    Open_Folder opened;
    opened.Path_ = path;
    opened.Handle_ = handle;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        return Last_Error();
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // The same codes POSIX gives for a link under O_NOFOLLOW (ELOOP) and a non-folder under
        // O_DIRECTORY (ENOTDIR), so callers see one set of errors.
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    folder = std::move(opened);
    return {};
}

Open_Folder::~Open_Folder() {
    if (Handle_ != nullptr) {
        ::CloseHandle(Handle_);
    }
}

// Closes any handle already held before taking other's; Path_ moves along so path and handle stay
// paired.
Open_Folder& Open_Folder::operator=(Open_Folder&& other) noexcept {
    if (this != &other) {
        if (Handle_ != nullptr) {
            ::CloseHandle(Handle_);
        }
        Handle_ = std::exchange(other.Handle_, nullptr);
        Path_ = std::move(other.Path_);
    }
    return *this;
}

namespace {

Folder_Entry Entry_Of_Path(const QString& path) {
    Folder_Entry entry;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // The attributes of a link are those of the link itself, never of its target.
    if (!::GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) {
        // A missing file or missing parent folder gives Kind::Missing with no Error, as ENOENT
        // does on POSIX; any other failure sets Error and leaves Type Missing.
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            entry.Error = std::error_code(static_cast<int>(error), std::system_category());
        }
        return entry;
    }
    // Checked first because a link to a folder carries both the reparse-point and the directory
    // bit, and must report as Link.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        entry.Type = Folder_Entry::Kind::Link;
    } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        entry.Type = Folder_Entry::Kind::Folder;
    } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        entry.Type = Folder_Entry::Kind::Other;
    } else {
        entry.Type = Folder_Entry::Kind::Regular;
    }
    return entry;
}

} // namespace

// Looks the folder up again by its stored path, while the POSIX build reads the open descriptor.
Folder_Entry Open_Folder::Self() const {
    return Entry_Of_Path(Path_);
}

Folder_Entry Open_Folder::Entry(const QString& name) const {
    return Entry_Of_Path(Path_Of(name));
}

QStringList Open_Folder::Names() const {
    // System and Hidden bring in entries Windows hides by default; NoDotAndDotDot drops the two
    // self entries.
    return QDir(Path_).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

std::error_code Open_Folder::Make_Folder(const QString& name) const {
    if (const std::error_code fault = Before(Folder_Step::Make_Folder, name)) {
        return fault;
    }
    return ::CreateDirectoryW(Wide(Path_Of(name)).c_str(), nullptr) ? std::error_code() : Last_Error();
}

std::error_code Open_Folder::Create(const QString& name, New_File& file) const {
    if (const std::error_code fault = Before(Folder_Step::Create, name)) {
        return fault;
    }
    // CREATE_NEW fails on any existing name, a link included, so nothing is opened through a link.
    HANDLE handle = ::CreateFileW(Wide(Path_Of(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return Last_Error();
    }
    // Assigning a fresh New_File first closes any file the caller's object still held.
    file = New_File();
    file.Handle_ = handle;
    return {};
}

std::error_code Open_Folder::Rename(const QString& from, const Open_Folder& to_folder,
                                    const QString& to) const {
    if (const std::error_code fault = Before(Folder_Step::Rename, from)) {
        return fault;
    }
    // A link at the target is replaced as a name; what it points to is not touched.
    const bool moved = ::MoveFileExW(Wide(Path_Of(from)).c_str(), Wide(to_folder.Path_Of(to)).c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    return moved ? std::error_code() : Last_Error();
}

// Fails with function_not_supported once the hook lets it run; a hook error takes its place, so
// tests can still pick the failure.
std::error_code Open_Folder::Exchange(const QString& a, const QString&) const {
    if (const std::error_code fault = Before(Folder_Step::Exchange, a)) {
        return fault;
    }
    return std::make_error_code(std::errc::function_not_supported);
}

std::error_code Open_Folder::Link(const Open_Folder& from_folder, const QString& from,
                                  const QString& to) const {
    // The hook is told the new name to, while Rename passes from.
    if (const std::error_code fault = Before(Folder_Step::Link, to)) {
        return fault;
    }
    const bool linked =
        ::CreateHardLinkW(Wide(Path_Of(to)).c_str(), Wide(from_folder.Path_Of(from)).c_str(), nullptr);
    return linked ? std::error_code() : Last_Error();
}

std::error_code Open_Folder::Remove(const QString& name) const {
    if (const std::error_code fault = Before(Folder_Step::Remove, name)) {
        return fault;
    }
    return ::DeleteFileW(Wide(Path_Of(name)).c_str()) ? std::error_code() : Last_Error();
}

std::error_code Open_Folder::Remove_Folder(const QString& name) const {
    // Shares Folder_Step::Remove with Remove, so a hook on that step hits files and folders alike;
    // RemoveDirectoryW removes only an empty folder.
    if (const std::error_code fault = Before(Folder_Step::Remove, name)) {
        return fault;
    }
    return ::RemoveDirectoryW(Wide(Path_Of(name)).c_str()) ? std::error_code() : Last_Error();
}

std::error_code Open_Folder::Sync() const {
    // MOVEFILE_WRITE_THROUGH stores each rename before it returns; a folder has no handle to flush.
    return Before(Folder_Step::Sync_Folder, Path_);
}

void Open_Folder::Set_Mode(unsigned) const {}

std::error_code Open_Folder::Read_At_Most(const QString& name, qint64 max_bytes, QByteArray& data,
                                          bool& too_large) const {
    data.clear();
    too_large = false;
    // Sharing FILE_SHARE_READ only, so the open fails while another handle has the file open for
    // writing.
    HANDLE handle = ::CreateFileW(Wide(Path_Of(name)).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return Last_Error();
    }
    // One byte past the limit is requested to tell an oversize file without a size query: with
    // max_bytes 100, a 150-byte file fills 101 bytes, too_large is set and data is cut to 100; a
    // 100-byte file stops at 100 and too_large stays false.
    data.resize(max_bytes + 1);
    DWORD total = 0;
    std::error_code error;
    while (total < static_cast<DWORD>(max_bytes + 1)) {
        DWORD got = 0;
        if (!::ReadFile(handle, data.data() + total, static_cast<DWORD>(max_bytes + 1) - total, &got,
                        nullptr)) {
            error = Last_Error();
            break;
        }
        // A read of zero bytes marks the end of the file.
        if (got == 0) {
            break;
        }
        total += got;
    }
    ::CloseHandle(handle);
    too_large = total > max_bytes;
    // On a read error data keeps the bytes read before it, at most max_bytes.
    data.resize(std::min<qint64>(total, max_bytes));
    return error;
}

#else

// ---- POSIX: every name relative to the folder's descriptor ----

namespace {

// Repeats the call while it fails with EINTR, an interrupting signal; errno is read right after
// the last try.
std::error_code Retrying(const std::function<int()>& call) {
    int result = 0;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result < 0 ? Last_Error() : std::error_code();
}

Folder_Entry Entry_From(const struct stat& info) {
    Folder_Entry entry;
    entry.Device = static_cast<quint64>(info.st_dev);
    entry.Inode = static_cast<quint64>(info.st_ino);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits,
    // which Type carries instead.
    entry.Mode = static_cast<unsigned>(info.st_mode & 07777);
    // A link shows up only through fstatat with AT_SYMLINK_NOFOLLOW; fstat on the open folder
    // never sees one.
    if (S_ISLNK(info.st_mode)) {
        entry.Type = Folder_Entry::Kind::Link;
    } else if (S_ISREG(info.st_mode)) {
        entry.Type = Folder_Entry::Kind::Regular;
    } else if (S_ISDIR(info.st_mode)) {
        entry.Type = Folder_Entry::Kind::Folder;
    } else {
        entry.Type = Folder_Entry::Kind::Other;
    }
    return entry;
}

} // namespace

New_File& New_File::operator=(New_File&& other) noexcept {
    if (this != &other) {
        Close();
        Descriptor_ = std::exchange(other.Descriptor_, -1);
    }
    return *this;
}

std::error_code New_File::Write(const QByteArray& data) {
    if (const std::error_code fault = Before(Folder_Step::Write, QString())) {
        return fault;
    }
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t written =
            ::write(Descriptor_, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (written < 0) {
            // Interrupted before writing anything, the call is tried again rather than failing the
            // write.
            if (errno == EINTR) {
                continue;
            }
            return Last_Error();
        }
        done += written;
    }
    return {};
}

std::error_code New_File::Sync() {
    if (const std::error_code fault = Before(Folder_Step::Sync, QString())) {
        return fault;
    }
    return Retrying([this] { return ::fsync(Descriptor_); });
}

void New_File::Set_Mode(unsigned mode) {
    // fchmod's result is dropped; Set_Mode reports nothing.
    static_cast<void>(::fchmod(Descriptor_, static_cast<mode_t>(mode)));
}

std::error_code New_File::Close() {
    if (Descriptor_ < 0) {
        return {};
    }
    // close is not retried: the descriptor is gone whatever it returns.
    return ::close(std::exchange(Descriptor_, -1)) == 0 || errno == EINTR ? std::error_code() : Last_Error();
}

Open_Folder Open_Folder::Open(const QString& path, bool follow_link, const QString& for_file) {
    Open_Folder folder;
    folder.Path_ = path;
    // O_DIRECTORY makes a non-folder fail, O_NOFOLLOW makes a link at the last part of path fail,
    // and O_CLOEXEC keeps the descriptor out of programs started later.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow_link ? 0 : O_NOFOLLOW);
    folder.Descriptor_ = ::open(Local(path).constData(), flags);
    if (folder.Descriptor_ < 0) {
        // Saved at once because lstat below may overwrite errno.
        const int error = errno;
        QString reason;
        struct stat info {};
        // ENOTDIR is also what a plain file gives, so lstat checks that path really is a link
        // before the message says so.
        const bool is_link = !follow_link && (error == ELOOP || error == ENOTDIR) &&
                             ::lstat(Local(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
        if (is_link) {
            reason =
                QStringLiteral("is a symbolic link. A project's files are written only inside the project.");
        } else if (error == ENOENT || error == ENOTDIR) {
            reason = QStringLiteral("does not exist or is not a folder.");
        } else {
            reason = QStringLiteral("cannot be opened: %1")
                         .arg(Error_Text(std::error_code(error, std::generic_category())));
        }
        throw Project_Error(
            QStringLiteral("Cannot write the file %1: its folder %2 %3")
                .arg(QDir::toNativeSeparators(for_file), QDir::toNativeSeparators(path), reason));
    }
    return folder;
}

std::error_code Open_Folder::Open_Sub(const QString& name, Open_Folder& folder) const {
    // A link at name fails with ELOOP and a non-folder with ENOTDIR; on failure folder is left as
    // it was.
    const int descriptor =
        ::openat(Descriptor_, Local(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return Last_Error();
    }
    Open_Folder opened;
    // Path_ serves only messages and Path_Of; the work goes through the descriptor.
    opened.Path_ = Path_Of(name);
    opened.Descriptor_ = descriptor;
    folder = std::move(opened);
    return {};
}

Open_Folder::~Open_Folder() {
    if (Descriptor_ >= 0) {
        ::close(Descriptor_);
    }
}

// Descriptor_ starts at -1, so the assignment closes nothing of its own.
Open_Folder::Open_Folder(Open_Folder&& other) noexcept {
    *this = std::move(other);
}

Open_Folder& Open_Folder::operator=(Open_Folder&& other) noexcept {
    if (this != &other) {
        if (Descriptor_ >= 0) {
            ::close(Descriptor_);
        }
        Descriptor_ = std::exchange(other.Descriptor_, -1);
        Path_ = std::move(other.Path_);
    }
    return *this;
}

Folder_Entry Open_Folder::Self() const {
    struct stat info {};
    // fstat reads the open descriptor, so this describes the folder that was opened even if its
    // path now names something else.
    if (::fstat(Descriptor_, &info) != 0) {
        Folder_Entry entry;
        entry.Error = Last_Error();
        return entry;
    }
    return Entry_From(info);
}

Folder_Entry Open_Folder::Entry(const QString& name) const {
    struct stat info {};
    if (::fstatat(Descriptor_, Local(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        Folder_Entry entry;
        // A missing name is Kind::Missing with no Error; only other failures, such as a permission
        // error, set Error.
        if (errno != ENOENT) {
            entry.Error = Last_Error();
        }
        return entry;
    }
    return Entry_From(info);
}

QStringList Open_Folder::Names() const {
    QStringList names;
    // A second descriptor for the same folder, since fdopendir takes ownership of the one it gets
    // and closedir closes it; Descriptor_ itself must stay open.
    const int copy = ::openat(Descriptor_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) {
        // On failure the list is simply empty.
        return names;
    }
    DIR* listing = ::fdopendir(copy);
    if (listing == nullptr) {
        ::close(copy);
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") {
            names.append(QFile::decodeName(name));
        }
    }
    ::closedir(listing);
    // readdir's order depends on the file system; sorting gives a stable one.
    names.sort();
    return names;
}

std::error_code Open_Folder::Make_Folder(const QString& name) const {
    if (const std::error_code fault = Before(Folder_Step::Make_Folder, name)) {
        return fault;
    }
    // 0777 is reduced by the process umask.
    return Retrying([&] { return ::mkdirat(Descriptor_, Local(name).constData(), 0777); });
}

std::error_code Open_Folder::Create(const QString& name, New_File& file) const {
    if (const std::error_code fault = Before(Folder_Step::Create, name)) {
        return fault;
    }
    // O_EXCL fails on any existing name, a dangling link included, so nothing is opened through a link.
    const int descriptor = ::openat(Descriptor_, Local(name).constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return Last_Error();
    }
    file = New_File();
    file.Descriptor_ = descriptor;
    return {};
}

std::error_code Open_Folder::Rename(const QString& from, const Open_Folder& to_folder,
                                    const QString& to) const {
    if (const std::error_code fault = Before(Folder_Step::Rename, from)) {
        return fault;
    }
    // A link at the target is replaced as a name; what it points to is not touched.
    return Retrying([&] {
        // renameat replaces an existing to in one step; across folders both have to be on the same
        // file system, or it fails.
        return ::renameat(Descriptor_, Local(from).constData(), to_folder.Descriptor_, Local(to).constData());
    });
}

std::error_code Open_Folder::Exchange(const QString& a, const QString& b) const {
    if (const std::error_code fault = Before(Folder_Step::Exchange, a)) {
        return fault;
    }
#if defined(Q_OS_LINUX) && defined(SYS_renameat2)
    constexpr unsigned Rename_Exchange = 2; // RENAME_EXCHANGE
    // With RENAME_EXCHANGE both names must exist and are swapped in one step; the call goes
    // through syscall, which needs no libc wrapper.
    const std::error_code error = Retrying([&] {
        return static_cast<int>(::syscall(SYS_renameat2, Descriptor_, Local(a).constData(), Descriptor_,
                                          Local(b).constData(), Rename_Exchange));
    });
    // EINVAL, ENOSYS and EOPNOTSUPP all mean the kernel or file system cannot exchange, and merge
    // into function_not_supported, the one code the header names for that case.
    if (error == std::errc::invalid_argument || error == std::errc::function_not_supported ||
        error == std::errc::operation_not_supported) {
        return std::make_error_code(std::errc::function_not_supported);
    }
    return error;
#else
    // b goes unused without renameat2; the cast keeps the compiler quiet.
    static_cast<void>(b);
    return std::make_error_code(std::errc::function_not_supported);
#endif
}

std::error_code Open_Folder::Link(const Open_Folder& from_folder, const QString& from,
                                  const QString& to) const {
    if (const std::error_code fault = Before(Folder_Step::Link, to)) {
        return fault;
    }
    // Without AT_SYMLINK_FOLLOW a link is linked as itself.
    return Retrying([&] {
        return ::linkat(from_folder.Descriptor_, Local(from).constData(), Descriptor_, Local(to).constData(),
                        0);
    });
}

std::error_code Open_Folder::Remove(const QString& name) const {
    if (const std::error_code fault = Before(Folder_Step::Remove, name)) {
        return fault;
    }
    // With flag 0 unlinkat removes only a non-folder; AT_REMOVEDIR below removes only an empty
    // folder.
    return Retrying([&] { return ::unlinkat(Descriptor_, Local(name).constData(), 0); });
}

std::error_code Open_Folder::Remove_Folder(const QString& name) const {
    if (const std::error_code fault = Before(Folder_Step::Remove, name)) {
        return fault;
    }
    return Retrying([&] { return ::unlinkat(Descriptor_, Local(name).constData(), AT_REMOVEDIR); });
}

std::error_code Open_Folder::Sync() const {
    // The hook gets the folder's path as its name.
    if (const std::error_code fault = Before(Folder_Step::Sync_Folder, Path_)) {
        return fault;
    }
    // fsync on the folder's descriptor stores its entries, so creates and renames in it survive a
    // crash.
    const std::error_code error = Retrying([this] { return ::fsync(Descriptor_); });
    // Some file systems cannot sync a folder; their renames are as durable as they get.
    if (error == std::errc::invalid_argument || error == std::errc::operation_not_supported) {
        return {};
    }
    return error;
}

void Open_Folder::Set_Mode(unsigned mode) const {
    static_cast<void>(::fchmod(Descriptor_, static_cast<mode_t>(mode)));
}

std::error_code Open_Folder::Read_At_Most(const QString& name, qint64 max_bytes, QByteArray& data,
                                          bool& too_large) const {
    data.clear();
    too_large = false;
    const int descriptor =
        ::openat(Descriptor_, Local(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return Last_Error();
    }
    struct stat info {};
    // Anything that is not a regular file, a FIFO or device included, is refused with
    // invalid_argument.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return std::make_error_code(std::errc::invalid_argument);
    }
    // As on Windows, one byte past max_bytes is requested to tell a file of exactly max_bytes from
    // a longer one.
    data.resize(max_bytes + 1);
    qint64 total = 0;
    std::error_code error;
    while (total < max_bytes + 1) {
        const ssize_t got =
            ::read(descriptor, data.data() + total, static_cast<size_t>(max_bytes + 1 - total));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = Last_Error();
            break;
        }
        if (got == 0) {
            break;
        }
        total += got;
    }
    ::close(descriptor);
    too_large = total > max_bytes;
    // data is cut back to at most max_bytes, also when a read error stopped the loop early.
    data.resize(std::min(total, max_bytes));
    return error;
}

#endif

#if defined(Q_OS_WIN)
// Handle_ starts at nullptr, so the assignment closes nothing of its own.
Open_Folder::Open_Folder(Open_Folder&& other) noexcept {
    *this = std::move(other);
}
#endif

} // namespace quillan
