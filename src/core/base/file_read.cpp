#include "core/base/file_read.h"

#include "core/base/project_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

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
    return QStringLiteral("something other than a file");
}
#endif

QString Not_Regular_Reason(const QString& path, const QString& kind) {
    const QFileInfo link(path);
    if (link.isSymLink()) {
        return QStringLiteral("it is a symbolic link to %1 (%2), not a regular file")
            .arg(kind, QDir::toNativeSeparators(link.symLinkTarget()));
    }
    return QStringLiteral("it is %1, not a regular file").arg(kind);
}

} // namespace

File_Read Try_Read_Regular_File(const QString& path, qint64 max_bytes) {
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::stat(native.constData(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return Refused(File_Read_Status::Missing, QStringLiteral("it does not exist"));
        }
        return Refused(File_Read_Status::Failed, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!S_ISREG(status.st_mode)) {
        return Refused(File_Read_Status::Not_Regular, Not_Regular_Reason(path, Kind_Of(status.st_mode)));
    }
    if (status.st_size > max_bytes) {
        return Refused(File_Read_Status::Too_Large, Too_Large_Reason(max_bytes));
    }
    // The path may have been replaced since: open without waiting for a writer, and check what was opened.
    const int descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return Refused(File_Read_Status::Failed, QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(descriptor);
        return Refused(File_Read_Status::Not_Regular,
                       Not_Regular_Reason(path, QStringLiteral("something other than a file")));
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    const qint64 expected = opened.st_size;
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return Refused(File_Read_Status::Failed, file.errorString());
    }
#else
    const QFileInfo info(path);
    if (!info.exists()) {
        return Refused(File_Read_Status::Missing, QStringLiteral("it does not exist"));
    }
    if (!info.isFile()) {
        return Refused(File_Read_Status::Not_Regular,
                       Not_Regular_Reason(path, info.isDir()
                                                    ? QStringLiteral("a folder")
                                                    : QStringLiteral("something other than a file")));
    }
    if (info.size() > max_bytes) {
        return Refused(File_Read_Status::Too_Large, Too_Large_Reason(max_bytes));
    }
    const qint64 expected = info.size();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return Refused(File_Read_Status::Failed, file.errorString());
    }
#endif
    // The file may change while it is read: never take more than one byte past the limit.
    QByteArray data(std::min(expected, max_bytes) + 1, Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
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
    data.truncate(filled);
    return File_Read{File_Read_Status::Read, std::move(data), {}};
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
