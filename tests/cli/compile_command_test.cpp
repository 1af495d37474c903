/*
 * Runs the compile command of quillan-cli on temporary projects and checks what it produces: both
 * bank images under bin in the project, and one line per image with its native path and size. Row
 * findings appear as warnings on standard error with status 0. Nothing is written when a file is
 * malformed or the arguments are wrong.
 */
#include "core/compiler/bank_compiler.h"
#include "support/cli_runner.h"
#include "support/project_fixture.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillan {
namespace {

struct Cli_Result {
    int Exit_Code = -1;
    QString Out;
    QString Err;
};

// Adds the command name in front and decodes both streams as UTF-8.
Cli_Result Run_Compile(const QStringList& args) {
    const test::Cli_Result result = test::Run_Cli(QStringList{QStringLiteral("compile")} + args);
    return {result.Exit_Code, QString::fromUtf8(result.Out), QString::fromUtf8(result.Err)};
}

TEST(Cli_Compile, Writes_Both_Banks_And_Prints_Their_Sizes) {
    QTemporaryDir project;
    test::Write_ParGen(project.path(), {{QStringLiteral("MQTT_Server_URL"), QStringLiteral("192.168.1.50")}});
    test::Write_Rec_Frames(project.path(), {{{QStringLiteral("PGN"), QStringLiteral("127250")}}});
    const Cli_Result result = Run_Compile({project.path()});
    EXPECT_EQ(result.Exit_Code, 0) << result.Err.toStdString();
    // Paths are compared in native form because the command prints them that way.
    const QString bank1 = QDir::toNativeSeparators(project.filePath(QStringLiteral("bin/bank1.bin")));
    const QString bank2 = QDir::toNativeSeparators(project.filePath(QStringLiteral("bin/bank2.bin")));
    EXPECT_EQ(result.Out, QStringLiteral("%1 2048 bytes\n%2 32955 bytes\n").arg(bank1, bank2));
    EXPECT_EQ(QFileInfo(bank1).size(), 2048);
    // 32768 + 187 is the 32955 printed above.
    EXPECT_EQ(QFileInfo(bank2).size(), 32768 + 187);
}

// What an update would refuse or warn about is printed as warnings; the compile takes every row as it
// always has.
TEST(Cli_Compile, Prints_The_Row_Findings_As_Warnings_And_Writes_The_Same_Images) {
    QTemporaryDir project;
    const auto rule = [](const char* pgn) {
        return test::Fields{{QStringLiteral("PGN"), QString::fromUtf8(pgn)},
                            {QStringLiteral("SA"), QStringLiteral("1")},
                            {QStringLiteral("TP_Start"), QStringLiteral("0")},
                            {QStringLiteral("TP_NByte"), QStringLiteral("1")}};
    };
    // 1e3 is not accepted as a PGN, which gives the row 2 warning.
    test::Write_Rec_Frames(project.path(), {rule("127250"), rule("1e3")});
    // Seventy send rules exceed the 62 rows of the editor's table, so they only warn.
    test::Write_Send_Frames(
        project.path(), std::vector<test::Fields>(70, {{QStringLiteral("Priority"), QStringLiteral("3")},
                                                       {QStringLiteral("PGN"), QStringLiteral("127250")},
                                                       {QStringLiteral("SA"), QStringLiteral("1")},
                                                       {QStringLiteral("TP_NByte"), QStringLiteral("1")}}));
    const Cli_Result result = Run_Compile({project.path()});
    EXPECT_EQ(result.Exit_Code, 0) << result.Err.toStdString();
    EXPECT_EQ(
        result.Err,
        QStringLiteral("quillan-cli compile: warning: NMEA_Rec_Frames.xml: Error in row 2!! PGN must be "
                       "between 0x00000 and 0x1FFFF\n"
                       "quillan-cli compile: warning: NMEA_Send_Frames.xml: 70 rules, more than the 62 rows "
                       "of the editor's table: the editor cannot open this file, but the gateway's table "
                       "holds 512 and an update sends them all\n"));
    // The written images match an in-process compile of the same project, so the warnings change
    // none of the output bytes.
    const Compiled_Banks banks = Build_Banks(project.path());
    EXPECT_EQ(test::Read_Test_File(Bank1_Path(project.path())), banks.Bank1);
    EXPECT_EQ(test::Read_Test_File(Bank2_Path(project.path())), banks.Bank2);
}

TEST(Cli_Compile, Malformed_File_Fails_Without_Writing) {
    QTemporaryDir project;
    // The row element is never closed, so the document cannot be parsed.
    test::Write_Test_File(project.filePath(QStringLiteral("NMEA_Send_Frames.xml")),
                          "<Receive_NMEA_2000><row>");
    const Cli_Result result = Run_Compile({project.path()});
    EXPECT_EQ(result.Exit_Code, 1);
    EXPECT_TRUE(result.Err.contains(QStringLiteral("NMEA_Send_Frames.xml"))) << result.Err.toStdString();
    EXPECT_TRUE(result.Out.isEmpty());
    // The bin directory does not exist, so neither image was written.
    EXPECT_FALSE(QFileInfo::exists(project.filePath(QStringLiteral("bin"))));
}

TEST(Cli_Compile, Usage_Errors) {
    QTemporaryDir project;
    const QString file = project.filePath(QStringLiteral("file"));
    test::Write_Test_File(file, "x");
    // No argument, two arguments, a regular file and a path that does not exist are each usage
    // errors with status 2.
    const QStringList cases[] = {
        {}, {project.path(), project.path()}, {file}, {project.filePath(QStringLiteral("none"))}};
    for (const QStringList& args : cases) {
        const Cli_Result result = Run_Compile(args);
        EXPECT_EQ(result.Exit_Code, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(result.Err.contains(QStringLiteral("compile"))) << result.Err.toStdString();
    }
    // None of the failed runs created the output directory.
    EXPECT_FALSE(QFileInfo::exists(project.filePath(QStringLiteral("bin"))));
}

} // namespace
} // namespace quillan
