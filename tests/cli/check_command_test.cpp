#include "support/cli_runner.h"
#include "support/project_fixture.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillan {
namespace {

struct Check_Result {
    int Exit_Code = -1;
    QString Out;
    QString Err;
};

Check_Result Run_Check(const QStringList& args) {
    const test::Cli_Result result = test::Run_Cli(QStringList{QStringLiteral("check")} + args);
    return {result.Exit_Code, QString::fromUtf8(result.Out), QString::fromUtf8(result.Err)};
}

// A ParGen.xml that passes: every Ethernet octet in range and a poll time.
const test::Fields Good_Parameters = {{QStringLiteral("NTP_Poll_Time"), QStringLiteral("60")},
                                      {QStringLiteral("Ethernet_IP1"), QStringLiteral("10")}};

TEST(Cli_Check, One_Line_Per_File_In_Order) {
    struct Case {
        const char* Name;
        std::function<void(const QString& project)> Prepare;
        const char* Parameter_Line;
        int Exit_Code;
    };
    const Case cases[] = {
        {"no files", [](const QString&) {}, "not present", 0},
        {"good file", [](const QString& p) { test::Write_ParGen(p, Good_Parameters); }, "OK", 0},
        {"new project's defaults lack a poll time", [](const QString& p) { test::Write_ParGen(p, {}); },
         "Error NTP!! Poll Time must be between 0 and 10000000 seconds", 1},
        {"gateway in use and out of range",
         [](const QString& p) {
             test::Fields fields = Good_Parameters;
             fields.emplace_back(QStringLiteral("Ethernet_EN_GAT"), QStringLiteral("1"));
             fields.emplace_back(QStringLiteral("Ethernet_GAT2"), QStringLiteral("256"));
             test::Write_ParGen(p, fields);
         },
         "Error Ethernet!! Gateway IP 2 must be between 0 and 255", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir project;
        c.Prepare(project.path());
        const Check_Result result = Run_Check({project.path()});
        EXPECT_EQ(result.Exit_Code, c.Exit_Code) << result.Err.toStdString();
        EXPECT_EQ(result.Out, QStringLiteral("ParGen.xml: %1\n"
                                             "MQTT_Set_Topic.xml: not present\n"
                                             "NMEA_Rec_Frames.xml: not present\n"
                                             "NMEA_Send_Frames.xml: not present\n")
                                  .arg(QString::fromUtf8(c.Parameter_Line)));
        EXPECT_TRUE(result.Err.isEmpty()) << result.Err.toStdString();
    }
}

TEST(Cli_Check, Malformed_File_Cannot_Be_Loaded_And_Names_Its_Place) {
    QTemporaryDir project;
    test::Write_Test_File(project.filePath(QStringLiteral("ParGen.xml")),
                          "<Par_Gen>\n<NTP_Poll_Time>1</Par_Gen>");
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
    test::Write_Rec_Frames(project.path(), {{{QStringLiteral("PGN"), QStringLiteral("127250")}}});
    test::Write_Test_File(project.filePath(QStringLiteral("NMEA_Send_Frames.xml")), "not xml at all");
    const Check_Result result = Run_Check({project.path()});
    EXPECT_EQ(result.Exit_Code, 1);
    EXPECT_EQ(result.Out.section(u'\n', 0, 1) + u'\n', QStringLiteral("ParGen.xml: OK\n"
                                                                      "MQTT_Set_Topic.xml: not present\n"));
    EXPECT_TRUE(result.Out.endsWith(QStringLiteral("NMEA_Send_Frames.xml: cannot be loaded\n")))
        << result.Out.toStdString();
    EXPECT_FALSE(result.Out.contains(QStringLiteral("NMEA_Rec_Frames.xml: OK")))
        << "a rule with no source address must not pass: " << result.Out.toStdString();
    EXPECT_TRUE(result.Err.contains(QStringLiteral("NMEA_Send_Frames.xml"))) << result.Err.toStdString();
}

TEST(Cli_Check, A_Rule_File_Longer_Than_The_Grid_Cannot_Be_Loaded) {
    QTemporaryDir project;
    std::vector<test::Fields> rules(63, test::Fields{{QStringLiteral("PGN"), QStringLiteral("127250")}});
    test::Write_Rec_Frames(project.path(), rules);
    const Check_Result result = Run_Check({project.path()});
    EXPECT_EQ(result.Exit_Code, 1);
    EXPECT_TRUE(result.Out.contains(QStringLiteral("NMEA_Rec_Frames.xml: cannot be loaded\n")))
        << result.Out.toStdString();
    EXPECT_TRUE(result.Err.contains(QStringLiteral("63"))) << result.Err.toStdString();
}

TEST(Cli_Check, A_Topic_Section_Longer_Than_The_Grid_Cannot_Be_Loaded) {
    QTemporaryDir project;
    const test::Fields row = {{QStringLiteral("Topic"), QStringLiteral("t")},
                              {QStringLiteral("Retained"), QStringLiteral("N")},
                              {QStringLiteral("QoS"), QStringLiteral("0")},
                              {QStringLiteral("Mnemonic"), QStringLiteral("m")}};
    test::Write_Topics(project.path(), {}, std::vector<test::Fields>(1025, row));
    const Check_Result result = Run_Check({project.path()});
    EXPECT_EQ(result.Exit_Code, 1);
    EXPECT_TRUE(result.Out.contains(QStringLiteral("MQTT_Set_Topic.xml: cannot be loaded\n")))
        << result.Out.toStdString();
    EXPECT_TRUE(result.Err.contains(QStringLiteral("1025"))) << result.Err.toStdString();
}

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
