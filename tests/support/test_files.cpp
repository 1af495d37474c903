/*
 * File helpers for tests: writing bytes into new parent folders, reading a whole file, and the
 * build's program folder.
 */
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace quillan::test {

void Write_Test_File(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // On failure the ASSERT returns from this function, so nothing is written and the test fails.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray Read_Test_File(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

QString Test_Bin_Dir() {
#ifdef QUILLAN_BIN_DIR
    return QStringLiteral(QUILLAN_BIN_DIR);
#else
    return {};
#endif
}

} // namespace quillan::test
