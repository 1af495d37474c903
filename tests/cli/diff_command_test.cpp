/*
 * Runs the diff command of quillan-cli on bank images compiled in-process from two projects that
 * differ only in the output template of their one publish topic. The exit status tells same (0),
 * differ (1) or not comparable (2). A difference is listed with its place and its old and new
 * values, and --json reports the same result as a JSON object.
 */
#include "core/compiler/bank_compiler.h"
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

// Dir lasts for the whole test and holds the kept images, while each project directory lives only
// inside Compile.
class Diff_Command : public testing::Test {
protected:
    // Compiles a project whose one publish topic has the template, and keeps its images as name1.bin
    // and name2.bin.
    void Compile(const QString& name, const QString& templ) {
        QTemporaryDir project;
        test::Write_ParGen(project.path(),
                           {{QStringLiteral("MQTT_Server_URL"), QStringLiteral("broker.local")}});
        test::Write_Topics(project.path(),
                           {{{QStringLiteral("Topic"), QStringLiteral("boat/wind")},
                             {QStringLiteral("Retained"), QStringLiteral("N")},
                             {QStringLiteral("QoS"), QStringLiteral("0")},
                             {QStringLiteral("Mnemonic"), QStringLiteral("Wind")},
                             {QStringLiteral("Template"), templ}}},
                           {});
        const Compiled_Banks banks = Build_Banks(project.path());
        // Name a gives a1.bin for bank 1 and a2.bin for bank 2.
        test::Write_Test_File(Path(name + u'1'), banks.Bank1);
        test::Write_Test_File(Path(name + u'2'), banks.Bank2);
    }
    QString Path(const QString& name) const { return Dir.filePath(name + QStringLiteral(".bin")); }
    QTemporaryDir Dir;
};

TEST_F(Diff_Command, Exit_Status_Says_Same_Differ_Or_Not_Comparable) {
    Compile(QStringLiteral("a"), QStringLiteral("$VALUE$"));
    Compile(QStringLiteral("b"), QStringLiteral("wind $VALUE$"));
    // Bank 1 against bank 2 counts as not comparable, as do a missing file and a single argument.
    const struct Case {
        const char* Name;
        QStringList Args;
        int Exit_Code;
        const char* Out; // expected in standard output
    } cases[] = {
        {"same", {Path(QStringLiteral("a2")), Path(QStringLiteral("a2"))}, 0, "The images are the same.\n"},
        {"template changed",
         {Path(QStringLiteral("a2")), Path(QStringLiteral("b2"))},
         1,
         "Publish topic 0, Output_Template: \"$VALUE$\" -> \"wind $VALUE$\"\n1 change(s).\n"},
        {"kinds mixed", {Path(QStringLiteral("a1")), Path(QStringLiteral("b2"))}, 2, ""},
        {"missing file", {Path(QStringLiteral("a1")), Path(QStringLiteral("none"))}, 2, ""},
        {"one file only", {Path(QStringLiteral("a1"))}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Cli_Result result = test::Run_Cli(QStringList{QStringLiteral("diff")} + c.Args);
        EXPECT_EQ(result.Exit_Code, c.Exit_Code) << result.Err.toStdString();
        EXPECT_EQ(result.Out, QByteArray(c.Out));
        // Standard error holds text exactly when the status is 2.
        EXPECT_EQ(result.Err.isEmpty(), c.Exit_Code != 2) << result.Err.toStdString();
    }
}

TEST_F(Diff_Command, Json_Names_The_Change) {
    Compile(QStringLiteral("a"), QStringLiteral("$VALUE$"));
    Compile(QStringLiteral("b"), QStringLiteral("wind $VALUE$"));
    const Cli_Result result = test::Run_Cli({QStringLiteral("diff"), QStringLiteral("--json"),
                                             Path(QStringLiteral("a2")), Path(QStringLiteral("b2"))});
    EXPECT_EQ(result.Exit_Code, 1);
    // Output that is not JSON yields an empty object here, so the checks below fail rather than
    // crash.
    const QJsonObject document = QJsonDocument::fromJson(result.Out).object();
    EXPECT_EQ(document[u"Result"].toString(), u"differ");
    const QJsonArray changes = document[u"Changes"].toArray();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][u"Where"].toString(), u"Publish topic 0");
    // New holds the value in quotes, as the text output shows it.
    EXPECT_EQ(changes[0][u"New"].toString(), u"\"wind $VALUE$\"");

    // Both banks of one project are still not comparable, and JSON mode reports that on standard
    // output with status 2.
    const Cli_Result mixed = test::Run_Cli({QStringLiteral("diff"), QStringLiteral("--json"),
                                            Path(QStringLiteral("a1")), Path(QStringLiteral("a2"))});
    EXPECT_EQ(mixed.Exit_Code, 2);
    EXPECT_EQ(QJsonDocument::fromJson(mixed.Out).object()[u"Result"].toString(), u"not comparable");
}

} // namespace
} // namespace quillan
