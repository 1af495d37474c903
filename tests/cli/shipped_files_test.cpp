/*
 * Checks the build step that copies the shipped language files into the LANGUAGE folder beside the
 * program. Each missing file is copied byte for byte, a file already there is left as it was, and
 * running the step again changes nothing.
 */
#include "support/test_files.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillan::test {
namespace {

// Runs the build's copy step from the shipped LANGUAGE folder into dest.
void Place_Shipped_Languages(const QString& dest) {
    // Runs cmake in script mode (-P) on copy_if_missing.cmake, with the source and destination
    // folders passed as -D variables. ASSERT here ends only this helper, not the test.
    QProcess cmake;
    const QString app = QStringLiteral(QUILLAN_SOURCE_DIR "/src/app");
    cmake.start(QStringLiteral(QUILLAN_CMAKE_COMMAND),
                {QStringLiteral("-DSOURCE_DIR=") + app + QStringLiteral("/LANGUAGE"),
                 QStringLiteral("-DDEST_DIR=") + dest, QStringLiteral("-P"),
                 app + QStringLiteral("/copy_if_missing.cmake")});
    ASSERT_TRUE(cmake.waitForFinished(60000));
    EXPECT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();
}

TEST(Shipped_Files, Are_Placed_Beside_The_Program_And_Never_Replace_A_File_There) {
    QTemporaryDir dir;
    const QString dest = dir.filePath(QStringLiteral("LANGUAGE"));
    const QString own_german = dest + QStringLiteral("/Deutsch.lng");
    // This file stands for one the user changed, and it must survive both runs unchanged.
    Write_Test_File(own_german, "STR15 =Meine eigene Konfiguration\r\n");

    Place_Shipped_Languages(dest);
    const QString shipped = QStringLiteral(QUILLAN_SOURCE_DIR "/src/app/LANGUAGE");
    for (const QString& file : QDir(shipped).entryList(QDir::Files)) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(Read_Test_File(dest + u'/' + file),
                  file == u"Deutsch.lng" ? QByteArray("STR15 =Meine eigene Konfiguration\r\n")
                                         : Read_Test_File(shipped + u'/' + file));
    }
    // A second build changes nothing either.
    Place_Shipped_Languages(dest);
    EXPECT_EQ(Read_Test_File(own_german), QByteArray("STR15 =Meine eigene Konfiguration\r\n"));
}

} // namespace
} // namespace quillan::test
