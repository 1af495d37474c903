#include "fuzz_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace quillan::fuzz {

void Start_Qt() {
    static int argc = 1;
    static char name[] = "quillan-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

const QString& Scratch_Folder() {
    static QTemporaryDir folder;
    static const QString path = folder.isValid() ? folder.path() : (std::abort(), QString());
    return path;
}

void Write_Scratch_File(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::abort();
    }
}

} // namespace quillan::fuzz
