#pragma once

// What every fuzz target shares: a Qt application object, a scratch folder that lives as long as the
// process, and the input as Qt bytes.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace quillan::fuzz {

// Creates the application object once (the readers use Qt's file and text services).
void Start_Qt();

// A fresh empty folder for this process, removed when it ends.
const QString& Scratch_Folder();

inline QByteArray Input_Bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Replaces the last four bytes of an update-protocol datagram with the checksum of the bytes before them
// (nothing when it is shorter than the checksum).
void Reseal_Update_Checksum(QByteArray& datagram);

// Writes bytes to a file, replacing it; aborts when it cannot (the fuzz run is then meaningless).
void Write_Scratch_File(const QString& path, const QByteArray& bytes);

} // namespace quillan::fuzz
