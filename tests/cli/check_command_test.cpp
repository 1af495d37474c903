/*
 * Runs the check command of quillan-cli on projects written into temporary directories, then
 * compares its exit status, standard output and standard error. Each case builds the project files
 * with the fixture writers, and Run_Check adds the command name and decodes both streams as UTF-8.
 * The expected output has one line per project file in a fixed order, followed by any further
 * error or warning lines for a file. Findings go to standard output with status 1, warnings alone
 * keep status 0, and usage mistakes exit with 2 and leave standard output empty.
 */
#include "support/cli_runner.h"
#include "support/project_fixture.h"
#include "support/test_files.h"
#include <functional>

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillan {
namespace {

struct Check_Result {
    int Exit_Code = -1;
    QString Out;
    QString Err;
};

// Adds the command name in front and decodes both captured streams as UTF-8, so they compare
// directly with QString literals.
Check_Result Run_Check(const QStringList& args) {
    const test::Cli_Result result = test::Run_Cli(QStringList{QStringLiteral("check")} + args);
    return {result.Exit_Code, QString::fromUtf8(result.Out), QString::fromUtf8(result.Err)};
}

// A ParGen.xml that passes: every Ethernet octet in range and a poll time.
const test::Fields Good_Parameters = {{QStringLiteral("NTP_Poll_Time"), QStringLiteral("60")},
                                      {QStringLiteral("Ethernet_IP1"), QStringLiteral("10")}};

// Every case expects the same four lines; only the ParGen.xml line and the exit status vary.
TEST(Cli_Check, One_Line_Per_File_In_Order) {
    struct Case {
        const char* Name;
        std::function<void(const QString& project)> Prepare;
        const char* Parameter_Line;
        int Exit_Code;
    };
    // An absent file is reported as not present and is not an error, so an empty project exits
    // with 0.
    const Case cases[] = {
        {"no files", [](const QString&) {}, "not present", 0},
        {"good file", [](const QString& p) { test::Write_ParGen(p, Good_Parameters); }, "OK", 0},
        {"new project's defaults lack a poll time", [](const QString& p) { test::Write_ParGen(p, {}); },
         "Error NTP!! Poll Time must be between 0 and 10000000 seconds", 1},
        {"gateway in use and out of range",
         [](const QString& p) {
             // Starts from the passing parameters and sets Ethernet_EN_GAT so the gateway octets
             // are checked; 256 is one above the 255 limit.
             test::Fields fields = Good_Parameters;
             fields.emplace_back(QStringLiteral("Ethernet_EN_GAT"), QStringLiteral("1"));
             fields.emplace_back(QStringLiteral("Ethernet_GAT2"), QStringLiteral("256"));
             test::Write_ParGen(p, fields);
         },
         "Error Ethernet!! Gateway IP 2 must be between 0 and 255", 1},
    };
    // Each case gets a fresh directory, so no file from an earlier case carries into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir project;
        c.Prepare(project.path());
        const Check_Result result = Run_Check({project.path()});
        EXPECT_EQ(result.Exit_Code, c.Exit_Code) << result.Err.toStdString();
        // These cases never write the three other files, so they always read not present.
        EXPECT_EQ(result.Out, QStringLiteral("ParGen.xml: %1\n"
                                             "MQTT_Set_Topic.xml: not present\n"
                                             "NMEA_Rec_Frames.xml: not present\n"
                                             "NMEA_Send_Frames.xml: not present\n")
                                  .arg(QString::fromUtf8(c.Parameter_Line)));
        // Findings are printed on standard output; standard error stays empty even when the status
        // is 1.
        EXPECT_TRUE(result.Err.isEmpty()) << result.Err.toStdString();
    }
}

TEST(Cli_Check, Malformed_File_Cannot_Be_Loaded_And_Names_Its_Place) {
    QTemporaryDir project;
    test::Write_Test_File(project.filePath(QStringLiteral("ParGen.xml")),
                          "<Par_Gen>\n<NTP_Poll_Time>1</Par_Gen>");
    // An empty topic file passes, which shows that a file that cannot be loaded does not stop the
    // check of the files after it.
    test::Write_Topics(project.path(), {}, {});
    const Check_Result result = Run_Check({project.path()});
    EXPECT_EQ(result.Exit_Code, 1);
    EXPECT_EQ(result.Out, QStringLiteral("ParGen.xml: cannot be loaded\n"
                                         "MQTT_Set_Topic.xml: OK\n"
                                         "NMEA_Rec_Frames.xml: not present\n"
                                         "NMEA_Send_Frames.xml: not present\n"));
    EXPECT_TRUE(result.Err.contains(QStringLiteral("ParGen.xml"))) << result.Err.toStdString();
    EXPECT_TRUE(result.Err.contains(QStringLiteral("line 2"))) << result.Err.toStdString();
}

TEST(Cli_Check, Rule_Files_Are_Checked_As_Their_Editors_Do) {
    QTemporaryDir project;
    test::Write_ParGen(project.path(), Good_Parameters);
    // The one rule carries only a PGN, so it lacks the source address its editor requires.
    test::Write_Rec_Frames(project.path(), {{{QStringLiteral("PGN"), QStringLiteral("127250")}}});
    test::Write_Test_File(project.filePath(QStringLiteral("NMEA_Send_Frames.xml")), "not xml at all");
    const Check_Result result = Run_Check({project.path()});
    EXPECT_EQ(result.Exit_Code, 1);
    // section keeps the first two lines without their final newline, so one is added back before
    // comparing.
    EXPECT_EQ(result.Out.section(u'\n', 0, 1) + u'\n', QStringLiteral("ParGen.xml: OK\n"
                                                                      "MQTT_Set_Topic.xml: not present\n"));
    EXPECT_TRUE(result.Out.endsWith(QStringLiteral("NMEA_Send_Frames.xml: cannot be loaded\n")))
        << result.Out.toStdString();
    EXPECT_FALSE(result.Out.contains(QStringLiteral("NMEA_Rec_Frames.xml: OK")))
        << "a rule with no source address must not pass: " << result.Out.toStdString();
    EXPECT_TRUE(result.Err.contains(QStringLiteral("NMEA_Send_Frames.xml"))) << result.Err.toStdString();
}

// Builds one receive rule with source address 1, FP N and TP_Start 0; the caller sets the PGN, the
// TP flag and the TP_NByte count, which default to N and 8.
test::Fields Receive_Rule(const QString& pgn, const QString& transport = QStringLiteral("N"),
                          const QString& bytes = QStringLiteral("8")) {
    return {{QStringLiteral("PGN"), pgn},
            {QStringLiteral("SA"), QStringLiteral("1")},
            {QStringLiteral("TP"), transport},
            {QStringLiteral("FP"), QStringLiteral("N")},
            {QStringLiteral("TP_Start"), QStringLiteral("0")},
            {QStringLiteral("TP_NByte"), bytes}};
}

// Every row an update would send is checked, however many the file holds; the editors' capacity only
// warns.
TEST(Cli_Check, Every_Row_The_Compile_Takes_Is_Checked_And_Capacity_Only_Warns) {
    // A subscribe topic that passes on its own; 1025 copies are one more than the 1024-row table,
    // which only warns.
    const test::Fields topic = {{QStringLiteral("Topic"), QStringLiteral("t")},
                                {QStringLiteral("Retained"), QStringLiteral("N")},
                                {QStringLiteral("QoS"), QStringLiteral("0")},
                                {QStringLiteral("DataType"), QStringLiteral("String")},
                                {QStringLiteral("Dimension"), QStringLiteral("4")},
                                {QStringLiteral("Position"), QStringLiteral("0")},
                                {QStringLiteral("Mnemonic"), QStringLiteral("m")}};
    struct Case {
        const char* Name;
        std::function<void(const QString&)> Write;
        const char* Lines; // the lines of the file, after the others
        int Exit_Code;
    };
    const Case cases[] = {
        {"empty PGN before a row of 1000 bytes",
         [](const QString& p) {
             test::Write_Rec_Frames(
                 p, {Receive_Rule(QStringLiteral("127250")), Receive_Rule(QString()),
                     Receive_Rule(QStringLiteral("126996"), QStringLiteral("Y"), QStringLiteral("1000"))});
         },
         "NMEA_Rec_Frames.xml: Error in row 2!! The PGN is empty: the editor ends the table at this row and "
         "drops it and every row after it, but an update would send them\n",
         1},
        {"63 rules without a source address",
         [](const QString& p) {
             // 63 rules with only a PGN: the expected text has the row 1 error directly followed
             // by the count warning, since 63 is one over the 62 rows.
             test::Write_Rec_Frames(
                 p, std::vector<test::Fields>(63, {{QStringLiteral("PGN"), QStringLiteral("127250")}}));
         },
         "NMEA_Rec_Frames.xml: Error in row 1!! Source Address must be between 0 and 239\n"
         "NMEA_Rec_Frames.xml: warning: 63 rules, more than the 62 rows of the editor's table: the editor "
         "cannot open this file, but the gateway's table holds 512 and an update sends them all\n",
         1},
        {"100 good rules",
         [](const QString& p) {
             // 100 rules of 8 bytes each take 100 × 8 = 800 data bytes, above the 512 the warning
             // cites, yet with only warnings the status stays 0.
             test::Write_Rec_Frames(p,
                                    std::vector<test::Fields>(100, Receive_Rule(QStringLiteral("127250"))));
         },
         "NMEA_Rec_Frames.xml: OK\n"
         "NMEA_Rec_Frames.xml: warning: 100 rules, more than the 62 rows of the editor's table: the editor "
         "cannot open this file, but the gateway's table holds 512 and an update sends them all\n"
         "NMEA_Rec_Frames.xml: warning: The rules take 800 data bytes, more than the 512 the editor allows: "
         "they still fit the gateway's data offsets, and an update sends them all\n",
         0},
        {"1025 good subscribe topics",
         [topic](const QString& p) { test::Write_Topics(p, {}, std::vector<test::Fields>(1025, topic)); },
         "MQTT_Set_Topic.xml: OK\n"
         "MQTT_Set_Topic.xml: warning: [MQTT Subscribe] 1025 rows, more than the 1024 rows of the editor's "
         "table: the editor cannot open this file, but an update sends them all\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir project;
        // A passing ParGen.xml makes every finding in these cases come from the file the case
        // writes.
        test::Write_ParGen(project.path(), Good_Parameters);
        c.Write(project.path());
        const Check_Result result = Run_Check({project.path()});
        EXPECT_EQ(result.Exit_Code, c.Exit_Code) << result.Err.toStdString();
        // Checked with contains rather than equality, since the lines for the files before this
        // one come first.
        EXPECT_TRUE(result.Out.contains(QString::fromUtf8(c.Lines))) << result.Out.toStdString();
        EXPECT_TRUE(result.Err.isEmpty()) << result.Err.toStdString();
    }
}

// No argument, two arguments, or a path to a regular file instead of a directory each exit with 2
// and name the command on standard error.
TEST(Cli_Check, Usage_Errors) {
    QTemporaryDir project;
    const QString file = project.filePath(QStringLiteral("file"));
    test::Write_Test_File(file, "x");
    const QStringList cases[] = {{}, {project.path(), project.path()}, {file}};
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const Check_Result result = Run_Check(args);
        EXPECT_EQ(result.Exit_Code, 2);
        EXPECT_TRUE(result.Err.contains(QStringLiteral("check"))) << result.Err.toStdString();
        EXPECT_TRUE(result.Out.isEmpty());
    }
}

} // namespace
} // namespace quillan
