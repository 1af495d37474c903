#include "core/base/file_write.h"

#include "core/base/project_error.h"

#include <QDir>
#include <QSaveFile>

namespace quillan {

namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

void Write_All(QIODevice& device, const QByteArray& data, const QString& path) {
    const qint64 written = device.write(data);
    if (written != data.size()) {
        const QString reason = device.errorString().isEmpty() ? QStringLiteral("not every byte was written")
                                                              : device.errorString();
        throw Project_Error(QStringLiteral("Cannot write the file %1: %2").arg(Native(path), reason));
    }
}

void Write_File_Atomically(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw Project_Error(
            QStringLiteral("Cannot write the file %1: %2").arg(Native(path), file.errorString()));
    }
    Write_All(file, data, path);
    if (!file.commit()) {
        throw Project_Error(
            QStringLiteral("Cannot write the file %1: %2").arg(Native(path), file.errorString()));
    }
}

} // namespace quillan
