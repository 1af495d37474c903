/*
 * Runs the inspect subcommand of the command-line tool as a separate process on images written
 * into a fresh temporary folder, and checks its exit status and both output streams. Images that
 * decode give status 0 in text or JSON form. Images that decode only in part give status 1, with
 * the problem named in both forms. Files that cannot be read or are too large give status 1, and
 * wrong arguments give status 2.
 */
#include "support/cli_runner.h"
#include "support/image_inspector_test_images.h"
#include "support/test_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace quillan {
namespace {

using test::Cli_Result;

// Puts the inspect subcommand in front of args, so each case lists only its own options and file.
// Only the "--" case sets working_dir, so that a bare file name resolves inside the fixture's
// folder.
Cli_Result Run_Inspect(const QStringList& args, const QString& working_dir = {}) {
    return test::Run_Cli(QStringList{QStringLiteral("inspect")} + args, working_dir);
}

class Inspect_Command : public testing::Test {
protected:
    // Writes bytes under name inside the fixture's temporary folder and returns the full path for
    // the tool. gtest builds a new fixture for each test, so names such as bank1.bin never clash
    // between tests.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = Dir.filePath(name);
        test::Write_Test_File(path, bytes);
        return path;
    }
    QTemporaryDir Dir;
};

// The parameter bank is checked as text and the table bank as JSON, so one test covers both image
// kinds and both output forms.
TEST_F(Inspect_Command, Decodes_Both_Images_As_Text_And_Json) {
    const QString bank1 = Write(QStringLiteral("bank1.bin"), test::Empty_Parameter_Bank());
    const Cli_Result text = Run_Inspect({bank1});
    EXPECT_EQ(text.Exit_Code, 0) << text.Err.toStdString();
    EXPECT_TRUE(text.Out.contains("Image: parameter bank\n")) << text.Out.toStdString();
    EXPECT_TRUE(text.Out.contains("Ethernet_IP: 192.168.2.205\n"));
    EXPECT_TRUE(
        text.Out.contains("Checksum: stored 3674 (0x00000E5A), computed 3674 (0x00000E5A): matches\n"));
    EXPECT_TRUE(text.Out.contains("Problems: none\n"));
    EXPECT_TRUE(text.Err.isEmpty());

    const QString bank2 = Write(QStringLiteral("bank2.bin"), test::Sample_Table_Bank());
    const Cli_Result json = Run_Inspect({QStringLiteral("--json"), bank2});
    EXPECT_EQ(json.Exit_Code, 0) << json.Err.toStdString();
    QJsonParseError error;
    const QJsonObject document = QJsonDocument::fromJson(json.Out, &error).object();
    // ASSERT rather than EXPECT: once the output is not JSON, every field check below would fail
    // as well.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.Out.toStdString();
    EXPECT_EQ(document[u"Image"].toString(), u"table bank");
    EXPECT_TRUE(document[u"File"].toString().endsWith(u"bank2.bin"));
    const QJsonObject block = document[u"Table_Bank"][u"MQTT_Block"].toObject();
    EXPECT_EQ(block[u"Publish_Topics"][0][u"Topic"][u"Text"].toString(), u"nav/heading");
    EXPECT_EQ(block[u"Subscribe_Topics"][0][u"Data_Type"].toString(), u"FLOAT");
}

TEST_F(Inspect_Command, Images_That_Do_Not_Decode_Exit_With_1) {
    QByteArray altered = test::Empty_Parameter_Bank();
    // One byte at offset 0x100 is set to 7. The image still holds the stored checksum 3674, and
    // the test expects the computed one to be 3681, which is 7 higher.
    test::Put_U8(altered, 0x100, 7);
    QByteArray cut = test::Sample_Table_Bank();
    // Dropping the last 3 bytes leaves a text in the final block without its closing 0 byte, as
    // the expected problem says.
    cut.chop(3);
    const struct Case {
        const char* Name;
        QByteArray Bytes;
        const char* Expected; // in the output's problems
    } cases[] = {
        {"altered.bin", altered, "Checksum: stored 3674 (0x00000E5A), computed 3681"},
        {"cut.bin", cut, "has no 0 byte before the end of the block"},
        {"short.bin", QByteArray(100, 'x'), "The file has 100 bytes, the size of neither image"},
        {"empty.bin", QByteArray(), "The file has 0 bytes"},
        {"appended.bin", test::Sample_Table_Bank() + QByteArrayLiteral("xyz"),
         "The table bank goes on for 3 bytes after the end of its MQTT block"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = Write(QString::fromUtf8(c.Name), c.Bytes);
        const Cli_Result text = Run_Inspect({path});
        EXPECT_EQ(text.Exit_Code, 1) << c.Name;
        EXPECT_TRUE(text.Out.contains(c.Expected)) << c.Name << "\n" << text.Out.toStdString();
        EXPECT_TRUE(text.Err.contains("does not decode fully")) << c.Name << "\n" << text.Err.toStdString();

        // Here --json comes after the file, so this also checks that the order of options and file
        // does not matter.
        const Cli_Result json = Run_Inspect({path, QStringLiteral("--json")});
        EXPECT_EQ(json.Exit_Code, 1) << c.Name;
        QJsonParseError error;
        const QJsonObject document = QJsonDocument::fromJson(json.Out, &error).object();
        // EXPECT rather than ASSERT, so that bad JSON in one case does not end the loop before the
        // remaining cases.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << json.Out.toStdString();
        EXPECT_FALSE(document[u"Decodes_Fully"].toBool()) << c.Name;
        const QJsonArray problems = document[u"Problems"].toArray();
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&c](const QJsonValue& problem) {
            return problem.toString().contains(QString::fromUtf8(c.Expected));
        })) << c.Name;
    }
}

// None of these reach decoding. A missing path and a folder both give "cannot read", and an
// oversized file is refused with only an error.
TEST_F(Inspect_Command, Unreadable_And_Oversized_Files_Exit_With_1) {
    const QString missing = Dir.filePath(QStringLiteral("missing.bin"));
    const Cli_Result absent = Run_Inspect({missing});
    EXPECT_EQ(absent.Exit_Code, 1);
    EXPECT_TRUE(absent.Err.contains("cannot read")) << absent.Err.toStdString();
    EXPECT_TRUE(absent.Out.isEmpty());

    const Cli_Result folder = Run_Inspect({Dir.path()});
    EXPECT_EQ(folder.Exit_Code, 1);
    EXPECT_TRUE(folder.Err.contains("cannot read")) << folder.Err.toStdString();

    // 600000 bytes is above the 524288-byte limit that the message names. --json is given to show
    // that the limit also holds in that form.
    const QString big = Write(QStringLiteral("big.bin"), QByteArray(600000, '\0'));
    const Cli_Result oversized = Run_Inspect({big, QStringLiteral("--json")});
    EXPECT_EQ(oversized.Exit_Code, 1);
    EXPECT_TRUE(oversized.Err.contains("is larger than 524288 bytes")) << oversized.Err.toStdString();
    EXPECT_TRUE(oversized.Out.isEmpty());
}

// Each wrong argument list gives status 2, an explanation on standard error and nothing on
// standard output.
TEST_F(Inspect_Command, Usage_Errors_Exit_With_2) {
    const QString bank1 = Write(QStringLiteral("bank1.bin"), test::Empty_Parameter_Bank());
    const struct Case {
        QStringList Args;
        const char* Expected;
    } cases[] = {
        {{}, "missing FILE"},
        {{QStringLiteral("--json")}, "missing FILE"},
        {{bank1, QStringLiteral("--xml")}, "unknown option '--xml'"},
        {{QStringLiteral("-j"), bank1}, "unknown option '-j'"},
        {{bank1, bank1}, "more than one FILE"},
    };
    for (const Case& c : cases) {
        const Cli_Result result = Run_Inspect(c.Args);
        EXPECT_EQ(result.Exit_Code, 2) << c.Expected;
        EXPECT_TRUE(result.Err.contains(c.Expected)) << result.Err.toStdString();
        EXPECT_TRUE(result.Out.isEmpty());
    }
    // "--" ends the options: a file may be named like one.
    Write(QStringLiteral("--json"), test::Empty_Parameter_Bank());
    // A file named --json is written and the tool runs inside Dir, so the bare name after -- must
    // be taken as a file, not as the option. The text output proves that it was.
    const Cli_Result result = Run_Inspect({QStringLiteral("--"), QStringLiteral("--json")}, Dir.path());
    EXPECT_EQ(result.Exit_Code, 0) << result.Err.toStdString();
    EXPECT_TRUE(result.Out.contains("Image: parameter bank"));
}

} // namespace
} // namespace quillan
