#include "core/base/project_file_write.h"

#include "core/base/file_write.h"
#include "core/base/project_error.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <filesystem>
#include <system_error>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace quillan {

namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

std::filesystem::path Filesystem_Path(const QString& path) {
#if defined(Q_OS_WIN)
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

[[noreturn]] void Throw_Write_Error(const QString& path, const QString& reason) {
    throw Project_Error(QStringLiteral("Cannot write the file %1: %2").arg(Native(path), reason));
}

constexpr int Random_Length = 6;
const QString Temporary_Suffix = QStringLiteral(".tmp");

QString Random_Part() {
    static constexpr char16_t Letters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString part;
    for (int i = 0; i < Random_Length; ++i) {
        part += QChar(Letters[QRandomGenerator::global()->bounded(static_cast<int>(std::size(Letters)) - 1)]);
    }
    return part;
}

} // namespace

void Check_Project_File_Target(const QString& path) {
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (folder.isSymLink()) {
        throw Project_Error(QStringLiteral("Cannot write the file %1: its folder %2 is a symbolic link. A "
                                           "project's files are written only inside the project.")
                                .arg(Native(path), Native(folder.filePath())));
    }
    if (!folder.isDir()) {
        throw Project_Error(QStringLiteral("Cannot write the file %1: its folder %2 does not exist or is not "
                                           "a folder.")
                                .arg(Native(path), Native(folder.filePath())));
    }
    if (target.isSymLink()) {
        Throw_Write_Error(path, QStringLiteral("it is a symbolic link. A project's files are written only "
                                               "as regular files, never through a link; remove the link."));
    }
    if (target.exists() && !target.isFile()) {
        Throw_Write_Error(path, QStringLiteral("it exists and is not a regular file (it is a folder, a "
                                               "device or a pipe)."));
    }
}

Staged_File::Staged_File(const QString& target) : Target_(target) {
    Check_Project_File_Target(target);
    // A new name opened exclusively: never an existing file, never through a link.
    for (int attempt = 0; attempt < 16; ++attempt) {
        Temporary_Path_ = target + u'.' + Random_Part() + Temporary_Suffix;
        File_.setFileName(Temporary_Path_);
        if (File_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            return;
        }
    }
    Throw_Write_Error(target, File_.errorString());
}

Staged_File::~Staged_File() {
    if (!Replaced_) {
        File_.close();
        QFile::remove(Temporary_Path_);
    }
}

void Staged_File::Write(const QByteArray& data) {
    Write_All(File_, data, Target_);
    if (!File_.flush()) {
        Throw_Write_Error(Target_, File_.errorString());
    }
#if defined(Q_OS_UNIX)
    const bool synced = ::fsync(File_.handle()) == 0;
#elif defined(Q_OS_WIN)
    const bool synced = ::_commit(File_.handle()) == 0;
#else
    const bool synced = true;
#endif
    if (!synced) {
        Throw_Write_Error(Target_, QStringLiteral("the data could not be stored on the disk."));
    }
}

void Staged_File::Close() {
    if (!File_.isOpen()) {
        return;
    }
    File_.close();
    if (File_.error() != QFileDevice::NoError) {
        Throw_Write_Error(Target_, File_.errorString());
    }
}

void Staged_File::Rename() {
    std::error_code error;
    std::filesystem::rename(Filesystem_Path(Temporary_Path_), Filesystem_Path(Target_), error);
    if (error) {
        Throw_Write_Error(Target_, QString::fromStdString(error.message()));
    }
    Replaced_ = true;
}

void Staged_File::Replace() {
    Close();
    Rename();
}

namespace {

// Holds the file at a path open for reading (without following a link or waiting on a pipe), so that
// replacing its name does not release its data on the spot.
class Held_File {
public:
    explicit Held_File([[maybe_unused]] const QString& path) {
#if defined(Q_OS_UNIX)
        Descriptor_ =
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
#endif
    }
    ~Held_File() {
#if defined(Q_OS_UNIX)
        if (Descriptor_ >= 0) {
            ::close(Descriptor_);
        }
#endif
    }
    Held_File(const Held_File&) = delete;
    Held_File& operator=(const Held_File&) = delete;

private:
    int Descriptor_ = -1;
};

} // namespace

void Staged_File::Replace_Together(Staged_File& first, Staged_File& second) {
    first.Close();
    second.Close();
    const Held_File old_first(first.Target_);
    const Held_File old_second(second.Target_);
    first.Rename();
    second.Rename();
}

void Remove_Staged_Leftovers(const QString& target) {
    const QFileInfo info(target);
    const QRegularExpression pattern(QStringLiteral("^%1\\.[A-Za-z0-9]{%2}%3$")
                                         .arg(QRegularExpression::escape(info.fileName()))
                                         .arg(Random_Length)
                                         .arg(QRegularExpression::escape(Temporary_Suffix)));
    const QDir folder(info.absolutePath());
    const QFileInfoList entries =
        folder.entryInfoList({info.fileName() + QStringLiteral(".*") + Temporary_Suffix},
                             QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A link is removed as a name; what it points to is never touched.
        if (pattern.match(entry.fileName()).hasMatch() && (entry.isSymLink() || !entry.isDir())) {
            QFile::remove(entry.filePath());
        }
    }
}

void Write_Project_File(const QString& path, const QByteArray& data) {
    Staged_File file(path);
    file.Write(data);
    file.Replace();
}

} // namespace quillan
