#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace quillan {

// Writes a whole file atomically: the data goes to a temporary file beside the target, which replaces
// the target only when every byte was written. An interrupted or failed write leaves the old file as it
// was. Throws Project_Error naming the path and the reason.
void Write_File_Atomically(const QString& path, const QByteArray& data);

// Writes data to an open device and throws Project_Error (naming path and reason) unless every byte was
// taken. Write_File_Atomically uses it; tests hand it a device that refuses writes.
void Write_All(QIODevice& device, const QByteArray& data, const QString& path);

} // namespace quillan
