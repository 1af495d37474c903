/*
 * Helpers shared by every fuzz target; the application object and the scratch folder are
 * function-local statics, so they are made on the first call and live until the process ends.
 */
#include "fuzz_support.h"

#include "core/update/update_protocol.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace quillan::fuzz {

void Start_Qt() {
    // argc and argv are static because QCoreApplication keeps referring to them while it lives.
    static int argc = 1;
    static char name[] = "quillan-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

const QString& Scratch_Folder() {
    static QTemporaryDir folder;
    // Without a temporary folder the targets would have nowhere to write, so the run stops.
    static const QString path = folder.isValid() ? folder.path() : (std::abort(), QString());
    return path;
}

void Reseal_Update_Checksum(QByteArray& datagram) {
    // The checksum is written low byte first after the body: a CRC of 0x11223344 becomes 44 33 22
    // 11.
    const qsizetype body = datagram.size() - Update_Checksum_Size;
    if (body < 0) {
        return;
    }
    const std::uint32_t crc = Update_Crc32(datagram.constData(), body);
    for (int i = 0; i < Update_Checksum_Size; ++i) {
        datagram[body + i] = static_cast<char>((crc >> (8 * i)) & 0xFFU);
    }
}

void Write_Scratch_File(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::abort();
    }
}

} // namespace quillan::fuzz
