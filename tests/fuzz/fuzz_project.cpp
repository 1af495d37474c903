// The compiler over a project folder built from the input: up to four parts separated by NUL bytes (which
// no XML text can hold) become ParGen.xml, NMEA_Rec_Frames.xml, NMEA_Send_Frames.xml and
// MQTT_Set_Topic.xml; an empty or absent part leaves its file out. Compiling gives both images or a
// Project_Error, never a crash.

#include "core/base/project_error.h"
#include "core/compiler/bank_compiler.h"
#include "fuzz_support.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillan::fuzz::Start_Qt();
    static const QString names[] = {QStringLiteral("ParGen.xml"), QStringLiteral("NMEA_Rec_Frames.xml"),
                                    QStringLiteral("NMEA_Send_Frames.xml"),
                                    QStringLiteral("MQTT_Set_Topic.xml")};
    const QDir project(quillan::fuzz::Scratch_Folder());
    const QList<QByteArray> parts = quillan::fuzz::Input_Bytes(data, size).split('\0');
    for (qsizetype i = 0; i < 4; ++i) {
        const QString path = project.filePath(names[i]);
        if (i < parts.size() && !parts[i].isEmpty()) {
            quillan::fuzz::Write_Scratch_File(path, parts[i]);
        } else {
            QFile::remove(path);
        }
    }
    try {
        const quillan::Compiled_Banks banks = quillan::Build_Banks(project.path());
        if (banks.Bank1.isEmpty()) {
            std::abort();
        }
    } catch (const quillan::Project_Error&) {
    }
    return 0;
}
