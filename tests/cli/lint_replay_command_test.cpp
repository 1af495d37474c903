/*
 * Runs the lint and replay subcommands on projects built in temporary folders. Lint reports each
 * warning about the receive rules with file, section and row, as text lines or as JSON, and gives
 * status 1 when there are warnings and 0 otherwise. Replay feeds a recorded bus log through those
 * rules and counts frames and messages per rule, along with the PGNs that no rule takes. Both give
 * status 1 when the project or the log cannot be read, and status 2 for wrong arguments.
 */
#include "support/cli_runner.h"
#include "support/project_fixture.h"
#include "support/test_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillan {
namespace {

using test::Cli_Result;
using test::Fields;
using test::Run_Cli;

// Builds the fields of one receive rule row. TP and Mnemonic are fixed at "N" and "route", so the
// rows in a test differ only in PGN, SA, FP and TP_NByte.
Fields Receive_Row(const char* pgn, const char* sa, const char* fp, const char* bytes) {
    return {{QStringLiteral("PGN"), QString::fromUtf8(pgn)},
            {QStringLiteral("SA"), QString::fromUtf8(sa)},
            {QStringLiteral("TP"), QStringLiteral("N")},
            {QStringLiteral("FP"), QString::fromUtf8(fp)},
            {QStringLiteral("TP_NByte"), QString::fromUtf8(bytes)},
            {QStringLiteral("Mnemonic"), QStringLiteral("route")}};
}

// An empty temporary folder counts as a clean project: lint gives status 0 and prints nothing.
TEST(Cli_Lint, Warnings_Exit_1_With_Text_And_Json_A_Clean_Project_Exits_0) {
    QTemporaryDir project;
    const Cli_Result clean = Run_Cli({QStringLiteral("lint"), project.path()});
    EXPECT_EQ(clean.Exit_Code, 0);
    EXPECT_TRUE(clean.Out.isEmpty());

    // Two identical rows for the unknown PGN 12345 give three warnings, in row order. Row 1 is
    // unknown, row 2 repeats the PGN and source address of row 1, and row 2 is also unknown.
    test::Write_Rec_Frames(project.path(),
                           {Receive_Row("12345", "1", "N", "8"), Receive_Row("12345", "1", "N", "8")});
    const Cli_Result text = Run_Cli({QStringLiteral("lint"), project.path()});
    EXPECT_EQ(text.Exit_Code, 1);
    EXPECT_EQ(
        text.Out,
        QByteArray("NMEA_Rec_Frames.xml, receive rules, row 1: PGN 12345 is unknown to the PGN catalogue\n"
                   "NMEA_Rec_Frames.xml, receive rules, row 2: takes PGN 12345 from source address 1, as "
                   "row 1 does already\n"
                   "NMEA_Rec_Frames.xml, receive rules, row 2: PGN 12345 is unknown to the PGN catalogue\n"));
    const Cli_Result json = Run_Cli({QStringLiteral("lint"), QStringLiteral("--json"), project.path()});
    EXPECT_EQ(json.Exit_Code, 1);
    // In JSON the same three warnings come in the same order, so index 1 is the repeat on row 2,
    // with file, section and row as separate fields.
    const QJsonArray warnings =
        QJsonDocument::fromJson(json.Out).object().value(QStringLiteral("Warnings")).toArray();
    // ASSERT, since at(1) below needs at least two entries.
    ASSERT_EQ(warnings.size(), 3);
    const QJsonObject second = warnings.at(1).toObject();
    EXPECT_EQ(second.value(QStringLiteral("File")).toString(), QStringLiteral("NMEA_Rec_Frames.xml"));
    EXPECT_EQ(second.value(QStringLiteral("Section")).toString(), QStringLiteral("receive rules"));
    EXPECT_EQ(second.value(QStringLiteral("Row")).toInt(), 2);
}

// The rules file holds an unfinished XML tag, so the project cannot be loaded: lint and replay
// then give status 1 and name that file. Wrong arguments give status 2.
TEST(Cli_Lint_Replay, Unloadable_Projects_And_Usage_Errors) {
    QTemporaryDir project;
    test::Write_Test_File(QDir(project.path()).filePath(QStringLiteral("NMEA_Rec_Frames.xml")), "<Receive");
    const QString log = QDir(project.path()).filePath(QStringLiteral("bus.log"));
    // A single frame line in candump log form, so the log itself is readable and only the project
    // fails.
    test::Write_Test_File(log, "(1.0) can0 11FC1063#00\n");
    struct Case {
        QStringList Args;
        int Exit_Code;
        const char* Err_Part;
    };
    const Case cases[] = {
        {{QStringLiteral("lint"), project.path()}, 1, "NMEA_Rec_Frames.xml"},
        {{QStringLiteral("replay"), project.path(), log}, 1, "NMEA_Rec_Frames.xml"},
        {{QStringLiteral("lint")}, 2, "missing PROJECT_DIR"},
        {{QStringLiteral("lint"), QStringLiteral("/no/such/folder")}, 2, "is not a project folder"},
        {{QStringLiteral("replay"), project.path()}, 2, "expects PROJECT_DIR and LOGFILE"},
        {{QStringLiteral("replay"), QStringLiteral("--frob"), project.path(), log}, 2, "unknown option"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Args.join(u' ').toStdString());
        const Cli_Result result = Run_Cli(entry.Args);
        EXPECT_EQ(result.Exit_Code, entry.Exit_Code);
        EXPECT_TRUE(result.Err.contains(entry.Err_Part)) << result.Err.constData();
    }
    // A fresh empty folder loads as a project, so the missing log is the only failure here; it
    // gives status 1 with "cannot read".
    QTemporaryDir empty;
    const Cli_Result missing_log = Run_Cli(
        {QStringLiteral("replay"), empty.path(), QDir(empty.path()).filePath(QStringLiteral("none.log"))});
    EXPECT_EQ(missing_log.Exit_Code, 1);
    EXPECT_TRUE(missing_log.Err.contains("cannot read")) << missing_log.Err.constData();
}

TEST(Cli_Replay, Sample_Recording_In_Text_And_Json) {
    QTemporaryDir project;
    // Row 1 takes PGN 129285 from source address 99, with FP Y and 12 bytes. Row 2 takes PGN
    // 130306, which the recording never carries, as its 0 frames below show.
    test::Write_Rec_Frames(project.path(),
                           {Receive_Row("129285", "99", "Y", "12"), Receive_Row("130306", "1", "N", "8")});
    QByteArray recording = test::Read_Test_File(
        QStringLiteral(QUILLAN_SOURCE_DIR "/tests/data/canboat/actisense-522.candump.log"));
    recording += "not a frame\n";
    const QString log = QDir(project.path()).filePath(QStringLiteral("bus.log"));
    test::Write_Test_File(log, recording);

    const Cli_Result text = Run_Cli({QStringLiteral("replay"), project.path(), log});
    EXPECT_EQ(text.Exit_Code, 0);
    EXPECT_TRUE(
        text.Out.contains("Lines: 107, frames: 106, unreadable lines: 1 (first: 107), duration: 0.003 s\n"))
        << text.Out.constData();
    // Ten frames from the recording make 1 message for row 1, and the 12 bytes shown, 0..11, match
    // the row's TP_NByte of 12.
    EXPECT_TRUE(
        text.Out.contains("  row 1: PGN 129285 SA 99, Navigation - Route/WP Information (Fast) \"route\": 10 "
                          "frames, 1 messages, 340.72/s; bytes 0..11 of the input data array: ff ff 02 00 01 "
                          "00 02 00 e0 08 01 52\n"))
        << text.Out.constData();
    EXPECT_TRUE(
        text.Out.contains("  row 2: PGN 130306 SA 1, Wind Data (Single) \"route\": 0 frames, 0 messages"));
    // PGNs that no rule takes are listed with their frame counts, and 129808 must come first, with
    // 12 frames.
    EXPECT_TRUE(text.Out.contains("PGNs no rule takes:\n  129808 DSC Distress Call Information / DSC Call "
                                  "Information (Fast): 12 frames\n"))
        << text.Out.constData();

    const Cli_Result json =
        Run_Cli({QStringLiteral("replay"), QStringLiteral("--json"), project.path(), log});
    EXPECT_EQ(json.Exit_Code, 0);
    const QJsonObject document = QJsonDocument::fromJson(json.Out).object();
    EXPECT_EQ(document.value(QStringLiteral("Frames")).toInt(), 106);
    EXPECT_EQ(document.value(QStringLiteral("UnreadableLines")).toInt(), 1);
    // Rules follow the rule rows in order, so index 0 is row 1, and its LastBytes equals the bytes
    // in the text output.
    const QJsonObject rule = document.value(QStringLiteral("Rules")).toArray().at(0).toObject();
    EXPECT_EQ(rule.value(QStringLiteral("Messages")).toInt(), 1);
    EXPECT_EQ(rule.value(QStringLiteral("LastBytes")).toString(),
              QStringLiteral("ff ff 02 00 01 00 02 00 e0 08 01 52"));
    const QJsonArray unmatched = document.value(QStringLiteral("UnmatchedPGNs")).toArray();
    ASSERT_FALSE(unmatched.isEmpty());
    EXPECT_EQ(unmatched.at(0).toObject().value(QStringLiteral("PGN")).toInt(), 129808);
}

} // namespace
} // namespace quillan
