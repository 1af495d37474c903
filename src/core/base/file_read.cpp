/*
 * Reads regular files in three ways: whole into memory with a status, in pieces handed to a
 * callback, or whole with a Project_Error on refusal. All three go through Open_Regular_File,
 * which checks the path's kind and size before opening and, on Unix, checks them again on the
 * opened descriptor. It returns an Opened_File that owns the QFile. The readers then bound what
 * they take, by max_bytes or by the size seen at opening. Reasons are built as sentence endings,
 * which Read_Regular_File places after the path.
 */
#include "core/base/file_read.h"

#include "core/base/project_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillan {

namespace {

File_Read Refused(File_Read_Status status, QString reason) {
    return File_Read{status, {}, std::move(reason)};
}

QString Too_Large_Reason(qint64 max_bytes) {
    return QStringLiteral("it is larger than %1 bytes, more than any file of its kind can be").arg(max_bytes);
}

#ifdef Q_OS_UNIX
// What a path that is not a regular file leads to, from its file mode.
QString Kind_Of(mode_t mode) {
    if (S_ISDIR(mode)) {
        return QStringLiteral("a folder");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("a named pipe");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QStringLiteral("a device");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("a socket");
    }
    // Reached for any mode the tests above do not name; callers pass the mode from stat, which
    // follows links, so a link's own mode never arrives here.
    return QStringLiteral("something other than a file");
}
#endif

QString Not_Regular_Reason(const QString& path, const QString& kind) {
    const QFileInfo link(path);
    // The link test is made on the path itself, while the kind given describes what the caller's
    // stat found after following it.
    if (link.isSymLink()) {
        return QStringLiteral("it is a symbolic link to %1 (%2), not a regular file")
            .arg(kind, QDir::toNativeSeparators(link.symLinkTarget()));
    }
    return QStringLiteral("it is %1, not a regular file").arg(kind);
}

// A symbolic link whose target cannot be reached: it leads nowhere, or round in a loop of links.
QString Unreachable_Link_Reason(const QString& path, bool loop) {
    return Not_Regular_Reason(path, loop ? QStringLiteral("itself through a loop of links")
                                         : QStringLiteral("a path where nothing is"));
}

// A file opened for reading, or why it was not.
struct Opened_File {
    File_Read_Status Status = File_Read_Status::Failed;
    QString Reason;
    qint64 Size = 0; // when it was opened
    std::unique_ptr<QFile> File;
};

Opened_File Not_Opened(File_Read_Status status, QString reason) {
    return Opened_File{status, std::move(reason), 0, nullptr};
}

// Opens a regular file of at most max_bytes bytes; every refusal happens before it is opened, so that a
// named pipe without a writer never blocks.
Opened_File Open_Regular_File(const QString& path, qint64 max_bytes) {
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    // stat follows links. When it fails, lstat tells whether the path itself is a link whose
    // target cannot be reached, so such a link is reported as Not_Regular rather than Missing.
    if (::stat(native.constData(), &status) != 0) {
        const int error = errno;
        struct stat link {};
        if (::lstat(native.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
            // ENOENT or ENOTDIR mean the target is absent, and ELOOP that the links go round; any
            // other error on a link, such as a permission error, falls through to Failed.
            if (error == ENOENT || error == ENOTDIR || error == ELOOP) {
                return Not_Opened(File_Read_Status::Not_Regular,
                                  Unreachable_Link_Reason(path, error == ELOOP));
            }
        } else if (error == ENOENT || error == ENOTDIR) {
            return Not_Opened(File_Read_Status::Missing, QStringLiteral("it does not exist"));
        }
        return Not_Opened(File_Read_Status::Failed, QString::fromLocal8Bit(std::strerror(error)));
    }
    if (!S_ISREG(status.st_mode)) {
        return Not_Opened(File_Read_Status::Not_Regular, Not_Regular_Reason(path, Kind_Of(status.st_mode)));
    }
    if (status.st_size > max_bytes) {
        return Not_Opened(File_Read_Status::Too_Large, Too_Large_Reason(max_bytes));
    }
    // The path may have been replaced since: open without waiting for a writer, and check what was opened.
    const int descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return Not_Opened(File_Read_Status::Failed, QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat opened {};
    // fstat describes what was actually opened, so a path swapped for a pipe or a larger file
    // between stat and open is caught here.
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(descriptor);
        return Not_Opened(File_Read_Status::Not_Regular,
                          Not_Regular_Reason(path, QStringLiteral("something other than a file")));
    }
    if (opened.st_size > max_bytes) {
        ::close(descriptor);
        return Not_Opened(File_Read_Status::Too_Large, Too_Large_Reason(max_bytes));
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // The non-blocking flag was cleared just above, so reads on the regular file wait for data as
    // usual. AutoCloseHandle makes the QFile close the descriptor; only a failed open still needs
    // the close below.
    auto file = std::make_unique<QFile>();
    if (!file->open(descriptor, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return Not_Opened(File_Read_Status::Failed, file->errorString());
    }
    // Size is the size at opening; the streaming reader treats it as the end of the file.
    return Opened_File{File_Read_Status::Read, {}, static_cast<qint64>(opened.st_size), std::move(file)};
#else
    // Without a descriptor to check, the path is judged by QFileInfo alone, which follows links. A
    // link that leads nowhere is reported as such, and a loop is not told apart from it.
    const QFileInfo info(path);
    if (!info.exists()) {
        if (info.isSymLink()) {
            return Not_Opened(File_Read_Status::Not_Regular, Unreachable_Link_Reason(path, false));
        }
        return Not_Opened(File_Read_Status::Missing, QStringLiteral("it does not exist"));
    }
    if (!info.isFile()) {
        return Not_Opened(File_Read_Status::Not_Regular,
                          Not_Regular_Reason(path, info.isDir()
                                                       ? QStringLiteral("a folder")
                                                       : QStringLiteral("something other than a file")));
    }
    if (info.size() > max_bytes) {
        return Not_Opened(File_Read_Status::Too_Large, Too_Large_Reason(max_bytes));
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return Not_Opened(File_Read_Status::Failed, file->errorString());
    }
    return Opened_File{File_Read_Status::Read, {}, info.size(), std::move(file)};
#endif
}

} // namespace

bool Nothing_At_Path(const QString& path) {
#ifdef Q_OS_UNIX
    // lstat does not follow a final link, so a dangling link still counts as something there. Only
    // ENOENT or ENOTDIR answer true; any other failure, such as a permission error, answers false.
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) != 0 &&
           (errno == ENOENT || errno == ENOTDIR);
#else
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
#endif
}

File_Read Try_Read_Regular_File(const QString& path, qint64 max_bytes) {
    Opened_File opened = Open_Regular_File(path, max_bytes);
    if (opened.Status != File_Read_Status::Read) {
        // The refusal's status and reason pass through unchanged, with no data.
        return Refused(opened.Status, std::move(opened.Reason));
    }
    QFile& file = *opened.File;
    // The file may change while it is read: never take more than one byte past the limit.
    QByteArray data(std::min(opened.Size, max_bytes) + 1, Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        // The buffer starts one byte past the opened size, so a file that kept its size fills it
        // only partly and ends on a read of 0. Example, max 100 and size 40: buffer 41, read 40,
        // then 0. If the file grew, 41 fills, the buffer doubles to 82, then grows to min(101,
        // 164) = 101, and a full 101 exceeds the limit and is refused.
        if (filled == data.size()) {
            if (filled > max_bytes) {
                return Refused(File_Read_Status::Too_Large, Too_Large_Reason(max_bytes));
            }
            data.resize(std::min(max_bytes + 1, 2 * filled));
        }
        const qint64 got = file.read(data.data() + filled, data.size() - filled);
        if (got < 0) {
            return Refused(File_Read_Status::Failed, file.errorString());
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    // Cut to what was read, since the file may also have shrunk after it was opened.
    data.truncate(filled);
    return File_Read{File_Read_Status::Read, std::move(data), {}};
}

File_Stream_Read Stream_Regular_File(const QString& path, qint64 max_bytes, qint64 piece_bytes,
                                     const std::function<void(const char* data, qint64 size)>& take) {
    File_Stream_Read result;
    Opened_File opened = Open_Regular_File(path, max_bytes);
    if (opened.Status != File_Read_Status::Read) {
        result.Status = opened.Status;
        result.Reason = std::move(opened.Reason);
        return result;
    }
    QFile& file = *opened.File;
    // The piece is at least one byte even for an empty file, and no larger than the opened size.
    QByteArray piece(std::max<qint64>(1, std::min(piece_bytes, opened.Size)), Qt::Uninitialized);
    // Reading stops at the size seen at opening, so bytes added meanwhile are never handed to
    // take.
    while (result.Bytes < opened.Size) {
        const qint64 got =
            file.read(piece.data(), std::min<qint64>(piece.size(), opened.Size - result.Bytes));
        if (got < 0) {
            result.Status = File_Read_Status::Failed;
            result.Reason = file.errorString();
            return result;
        }
        if (got == 0) {
            break; // cut short since it was opened
        }
        take(piece.constData(), got);
        result.Bytes += got;
    }
    char more = 0;
    // One more byte is tried only when the whole opened size was read; after a short read Grew
    // stays false. The probed byte is dropped.
    result.Grew = result.Bytes == opened.Size && file.read(&more, 1) > 0;
    result.Status = File_Read_Status::Read;
    return result;
}

QByteArray Read_Regular_File(const QString& path, qint64 max_bytes) {
    File_Read read = Try_Read_Regular_File(path, max_bytes);
    if (!read.Ok()) {
        throw Project_Error(
            QStringLiteral("Cannot read the file %1: %2.").arg(QDir::toNativeSeparators(path), read.Reason));
    }
    return std::move(read.Data);
}

} // namespace quillan
