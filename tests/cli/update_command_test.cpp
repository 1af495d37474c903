/*
 * Runs a private copy of quillan-cli's update command against a small project and a shell-script
 * updater placed beside that copy, then checks the exit code, the messages and the parameter file
 * that reached the updater. SetUp builds the app and project folders and a ParGen.xml. Each test
 * then writes the updater with the exit status it wants before calling Update. The script copies
 * Ethernet_Update.xml to seen.xml and records how many arguments it got, so the tests read what
 * the CLI wrote through seen.xml. Tests whose address must answer a ping call Echo_Available first
 * and skip when this system allows no ICMP echo.
 */
#include "core/update/echo_client.h"
#include "core/xml/xml_document.h"
#include "support/cli_runner.h"
#include "support/project_fixture.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillan {
namespace {

using namespace std::chrono_literals;

// A copy of quillan-cli in a folder of its own, so that the parameter file and the stand-in updater
// beside it belong to this test alone.
class Cli_Update : public testing::Test {
protected:
    // A failed ASSERT here is fatal in SetUp, and gtest then does not run the test body, so no
    // test runs against a half-built folder. The project folder's name holds a blank, so every run
    // passes a path with a space to the CLI.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        App = Dir.filePath(QStringLiteral("app"));
        Project = Dir.filePath(QStringLiteral("PROJECTS/Boat 1"));
        ASSERT_TRUE(QDir().mkpath(App));
        ASSERT_TRUE(QDir().mkpath(Project));
        Cli = App + QStringLiteral("/quillan-cli");
        // The updater the CLI starts is looked for beside the program, as the missing-updater
        // message below shows. Copying the program into App therefore makes this test's script the
        // one it finds.
        ASSERT_TRUE(QFile::copy(test::Test_Bin_Dir() + QStringLiteral("/quillan-cli"), Cli));
        // The project gets a ParGen.xml with these two settings and no other XML files, so the
        // compile works with default frame tables and topics.
        test::Write_ParGen(Project, {{QStringLiteral("MQTT_Server_URL"), QStringLiteral("192.168.1.50")},
                                     {QStringLiteral("NTP_Poll_Time"), QStringLiteral("60")}});
    }

    // Skips a test that needs 127.0.0.1 to answer when this system allows no ICMP socket.
    bool Echo_Available() {
        System_Clock clock;
        System_Echo_Client echo(clock);
        const Echo_Reply reply = echo.Ping(QStringLiteral("127.0.0.1"), 3000ms);
        Echo_Problem = reply.Error.toStdString();
        return !reply.Failed && reply.Bytes_Received > 0;
    }

    // A stand-in updater: keeps a copy of the parameter file it finds beside itself and the number of
    // arguments it got, then ends with the given status.
    void Write_Updater(int status) {
        const QString updater = App + QStringLiteral("/Ethernet_Update");
        // The copy happens before the exit, so seen.xml exists even when the updater reports a
        // failure; the second test reads it after a status of 3. With no arguments, "$#" writes
        // "0" and a line break.
        test::Write_Test_File(updater, QStringLiteral("#!/bin/sh\n"
                                                      "here=$(dirname \"$0\")\n"
                                                      "cp \"$here/Ethernet_Update.xml\" \"$here/seen.xml\"\n"
                                                      "echo $# > \"$here/arguments\"\n"
                                                      "exit %1\n")
                                           .arg(status)
                                           .toUtf8());
        // The owner's execute bit lets the CLI start the script directly; its "#!/bin/sh" line
        // picks the shell.
        QFile::setPermissions(updater, QFile::permissions(updater) | QFileDevice::ExeOwner);
    }

    test::Cli_Result Update(QStringList args) {
        // The command name and the project folder always come first, so the tests pass only
        // options; Usage_Errors calls Run_Cli_At itself to vary those leading words.
        return test::Run_Cli_At(Cli, QStringList{QStringLiteral("update"), Project} + args);
    }

    // The updater's copy, read instead of Parameter_File, the path where the CLI writes the file
    // beside the updater.
    QString Seen() const { return App + QStringLiteral("/seen.xml"); }
    QString Parameter_File() const { return App + QStringLiteral("/Ethernet_Update.xml"); }

    QTemporaryDir Dir;
    QString App;
    QString Project;
    QString Cli;
    // Filled by Echo_Available, so the skip message can show why no echo was possible.
    std::string Echo_Problem;
};

TEST_F(Cli_Update, Compiles_Checks_Writes_The_Parameter_File_And_Runs_The_Updater) {
    if (!Echo_Available()) {
        GTEST_SKIP() << "no ICMP echo on this system: " << Echo_Problem;
    }
    Write_Updater(0);
    const test::Cli_Result result =
        Update({QStringLiteral("--ip"), QStringLiteral("127.0.0.1"), QStringLiteral("--item"),
                QStringLiteral("2"), QStringLiteral("--read-back")});
    EXPECT_EQ(result.Exit_Code, 0) << result.Err.toStdString();
    // The ping result comes on stdout before the update starts, and the updater's status is the
    // last line printed.
    EXPECT_TRUE(result.Out.contains("127.0.0.1 answers")) << result.Out.toStdString();
    EXPECT_TRUE(result.Out.endsWith("The updater ended with status 0\n")) << result.Out.toStdString();

    // The updater found the file beside itself and got no arguments.
    EXPECT_EQ(test::Read_Test_File(App + QStringLiteral("/arguments")), QByteArray("0\n"));
    const Xml_Element root = Read_Xml_File(Seen());
    EXPECT_EQ(root.Child(u"IP_Address_Dev")->Text, QStringLiteral("127.0.0.1"));
    const Xml_Element* operations = root.Child(u"Operations");
    ASSERT_NE(operations, nullptr);
    ASSERT_EQ(operations->Children.size(), 2u); // item 2: the two banks
    const QString banks[] = {QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")};
    for (std::size_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const Xml_Element& operation = operations->Children[index];
        // The expected path is in native form because the parameter file carries the bank files'
        // names with native separators.
        const QString file =
            QDir::toNativeSeparators(QDir(Project).filePath(QStringLiteral("bin/") + banks[index]));
        EXPECT_EQ(operation.Child(u"Ope_FileName")->Text, file);
        // By the time the updater runs, the compile has put both bank images into the project's
        // bin folder.
        EXPECT_TRUE(QFileInfo(file).isFile());
        EXPECT_EQ(operation.Child(u"Ope_Read_Back")->Text, QStringLiteral("1"));
    }
}

TEST_F(Cli_Update, A_Failing_Or_Missing_Updater_Fails_With_The_Reason) {
    if (!Echo_Available()) {
        GTEST_SKIP() << "no ICMP echo on this system: " << Echo_Problem;
    }
    Write_Updater(3);
    // The address keeps its leading zeros; the checks below show it is accepted and written into
    // the parameter file exactly as typed.
    const test::Cli_Result failed = Update({QStringLiteral("--ip"), QStringLiteral("127.000.000.001")});
    // Failures after the arguments were accepted end with status 1, unlike the status 2 that
    // Usage_Errors expects.
    EXPECT_EQ(failed.Exit_Code, 1);
    EXPECT_TRUE(failed.Err.contains("failed with status 3")) << failed.Err.toStdString();
    // The defaults: firmware and configuration, no read-back; the address as typed.
    const Xml_Element root = Read_Xml_File(Seen());
    EXPECT_EQ(root.Child(u"IP_Address_Dev")->Text, QStringLiteral("127.000.000.001"));
    // Without --item there are three operations, and only the first one's read-back flag is
    // checked.
    EXPECT_EQ(root.Child(u"Operations")->Children.size(), 3u);
    EXPECT_EQ(root.Child(u"Operations")->Children.front().Child(u"Ope_Read_Back")->Text, QStringLiteral("0"));

    // With the script gone there is nothing to start. The error must say so and name the updater's
    // native path.
    ASSERT_TRUE(QFile::remove(App + QStringLiteral("/Ethernet_Update")));
    const test::Cli_Result missing = Update({QStringLiteral("--ip"), QStringLiteral("127.0.0.1")});
    EXPECT_EQ(missing.Exit_Code, 1);
    const QByteArray updater = QDir::toNativeSeparators(App + QStringLiteral("/Ethernet_Update")).toUtf8();
    EXPECT_TRUE(missing.Err.contains("could not be started")) << missing.Err.toStdString();
    EXPECT_TRUE(missing.Err.contains(updater)) << missing.Err.toStdString();
}

// No echo check here, because both runs must stop on the address or on the project before the
// updater is needed.
TEST_F(Cli_Update, A_Bad_Address_Or_Project_Stops_Before_Anything_Is_Written_Or_Run) {
    Write_Updater(0);
    // The last octet, 400, does not fit in a byte.
    const test::Cli_Result address = Update({QStringLiteral("--ip"), QStringLiteral("1.2.3.400")});
    EXPECT_EQ(address.Exit_Code, 1);
    EXPECT_TRUE(address.Err.contains("Error!!! Check the Ip Address")) << address.Err.toStdString();

    // An unterminated element makes this file unreadable as XML, so the compile must fail and name
    // it.
    test::Write_Test_File(Project + QStringLiteral("/NMEA_Rec_Frames.xml"), "<Receive_NMEA_2000><row>");
    const test::Cli_Result project = Update({QStringLiteral("--ip"), QStringLiteral("127.0.0.1")});
    EXPECT_EQ(project.Exit_Code, 1);
    EXPECT_TRUE(project.Err.contains("NMEA_Rec_Frames.xml")) << project.Err.toStdString();

    // Neither failure left a parameter file beside the updater, and the updater never ran to make
    // seen.xml.
    EXPECT_FALSE(QFileInfo::exists(Parameter_File()));
    EXPECT_FALSE(QFileInfo::exists(Seen()));
}

TEST_F(Cli_Update, Usage_Errors) {
    const QString ip = QStringLiteral("--ip");
    const QString address = QStringLiteral("127.0.0.1");
    // In order, the cases are: no project, no --ip, --ip without a value, item number 3, --item
    // without a value, an unknown option, the project named twice, and a project folder that does
    // not exist.
    const std::vector<QStringList> cases = {
        {QStringLiteral("update")},
        {QStringLiteral("update"), Project},
        {QStringLiteral("update"), Project, ip},
        {QStringLiteral("update"), Project, ip, address, QStringLiteral("--item"), QStringLiteral("3")},
        {QStringLiteral("update"), Project, ip, address, QStringLiteral("--item")},
        {QStringLiteral("update"), Project, ip, address, QStringLiteral("--force")},
        {QStringLiteral("update"), Project, Project, ip, address},
        {QStringLiteral("update"), Dir.filePath(QStringLiteral("none")), ip, address},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const test::Cli_Result result = test::Run_Cli_At(Cli, args);
        // Every usage error ends with status 2, the command's prefix on stderr and nothing on
        // stdout.
        EXPECT_EQ(result.Exit_Code, 2);
        EXPECT_TRUE(result.Err.contains("quillan-cli update:")) << result.Err.toStdString();
        EXPECT_TRUE(result.Out.isEmpty());
    }
    // No bin folder exists, so none of these runs reached the compile.
    EXPECT_FALSE(QFileInfo::exists(Project + QStringLiteral("/bin")));
}

} // namespace
} // namespace quillan
