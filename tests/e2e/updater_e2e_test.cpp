// The updater against the gateway simulator on loopback: a project compiled through core travels into
// the simulated device memory, byte for byte.

#include "core/base/clock.h"
#include "core/compiler/bank_compiler.h"
#include "core/localisation/text_table.h"
#include "core/projects/project_folders.h"
#include "core/review/update_review.h"
#include "core/shell/application_state.h"
#include "core/shell/program_start.h"
#include "core/update/echo_client.h"
#include "core/update/ping_command.h"
#include "core/update/update_sequence.h"
#include "core/update/updater_parameters.h"
#include "support/cli_runner.h"
#include "support/project_fixture.h"
#include "support/scripted_echo.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillan {
namespace {

// Exit_Code stays -1 until a finished process sets it; Out and Err hold the process's standard
// output and standard error.
struct Run_Result {
    int Exit_Code = -1;
    QString Out;
    QString Err;
};

// Each test gets a fresh temporary folder laid out as an installation. It has exe/ with a copy of
// the updater, exe/MASTER with the sample firmware and exe/PROJECTS/Boat with compiled banks. The
// simulator saves what it receives under memory/.
class Updater_E2E : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir_.isValid());
        Exe_ = Dir_.filePath(QStringLiteral("exe"));
        Memory_ = Dir_.filePath(QStringLiteral("memory"));
        // A copy of the updater finds its parameter file beside itself.
        ASSERT_TRUE(QDir().mkpath(Exe_));
        ASSERT_TRUE(QFile::copy(Updater_Program(test::Test_Bin_Dir()), Updater_Program(Exe_)));
        Master_ = QDir(Exe_).filePath(QStringLiteral("MASTER"));
        ASSERT_TRUE(QDir().mkpath(Master_));
        Firmware_ = QDir(Master_).filePath(QStringLiteral("Sim40217.sim"));
        ASSERT_TRUE(QFile::copy(test::Test_Bin_Dir() + QStringLiteral("/MASTER/Sim40217.sim"), Firmware_))
            << "the build places the sample firmware in MASTER";

        // The test expects Create_Project to return no value, and then reads the new project's
        // folder from state.Project_Path.
        Application_State state;
        state.Exe_Path = Exe_;
        state.Projects_Path = QDir(Exe_).filePath(QStringLiteral("PROJECTS"));
        ASSERT_TRUE(QDir().mkpath(state.Projects_Path));
        ASSERT_FALSE(Create_Project(state, QStringLiteral("Boat")).has_value());
        Project_ = state.Project_Path;
        // Three general parameters and one receive-frame row give the compiler content for both
        // banks.
        test::Write_ParGen(Project_,
                           {{QStringLiteral("MQTT_Server_URL"), QStringLiteral("broker.example.com")},
                            {QStringLiteral("MQTT_Client_ID"), QStringLiteral("gateway-e2e")},
                            {QStringLiteral("NTP_Poll_Time"), QStringLiteral("60")}});
        test::Write_Rec_Frames(Project_, {{{QStringLiteral("PGN"), QStringLiteral("127250")},
                                           {QStringLiteral("SA"), QStringLiteral("1")},
                                           {QStringLiteral("TP"), QStringLiteral("N")},
                                           {QStringLiteral("FP"), QStringLiteral("N")},
                                           {QStringLiteral("TP_Start"), QStringLiteral("0")},
                                           {QStringLiteral("TP_NByte"), QStringLiteral("8")},
                                           {QStringLiteral("Delete"), QStringLiteral("N")},
                                           {QStringLiteral("Mnemonic"), QStringLiteral("Heading")}}});
        // Compiled and saved here, so bank1 and bank2 exist before any test runs the updater.
        Save_Banks(Project_, Build_Banks(Project_));
    }

    // A test that stops early still ends its simulator, and that simulator's exit is still
    // checked.
    void TearDown() override { Stop_Simulator(); }

    // A loopback address of this test alone: tests and suites running side by side never share one.
    QString Address(int test_number) const {
        const qint64 pid = QCoreApplication::applicationPid();
        return QStringLiteral("127.%1.%2.%3")
            .arg(40 + test_number)
            .arg(pid / 250 % 250 + 1)
            .arg(pid % 250 + 1);
    }

    void Start_Simulator(const QString& address, const QStringList& faults = {}) {
        Simulator_.setProgram(test::Test_Bin_Dir() + QStringLiteral("/quillan-gateway-sim"));
        // Any fault options go after the address and memory folder.
        Simulator_.setArguments(
            QStringList{QStringLiteral("--address"), address, QStringLiteral("--memory-dir"), Memory_} +
            faults);
        Simulator_.start();
        ASSERT_TRUE(Simulator_.waitForStarted());
        // It prints its first line once both ports are open.
        while (!Simulator_.canReadLine()) {
            ASSERT_TRUE(Simulator_.waitForReadyRead(10000))
                << Simulator_.readAllStandardError().toStdString();
        }
        ASSERT_TRUE(Simulator_.readLine().startsWith("gateway simulator listening"));
    }

    // Ends the simulator as an installer does (SIGTERM) and checks that it saved its memory.
    void Stop_Simulator() {
        // Nothing to do when already stopped, so a test may call this and TearDown may call it
        // again.
        if (Simulator_.state() == QProcess::NotRunning) {
            return;
        }
        Simulator_.terminate();
        ASSERT_TRUE(Simulator_.waitForFinished(10000));
        EXPECT_EQ(Simulator_.exitStatus(), QProcess::NormalExit);
        // An exit code of 0 is taken to mean that every memory file was saved.
        EXPECT_EQ(Simulator_.exitCode(), 0) << Simulator_.readAllStandardError().toStdString();
        // Kept for the tests that count lines of the log after the stop.
        Simulator_Log_ = QString::fromUtf8(Simulator_.readAllStandardOutput());
    }

    Run_Result Run_Updater(const QString& address, int item, bool read_back, const QStringList& options) {
        // The parameter file is rewritten before every run, so each run uses its own address, item
        // and read-back choice.
        Write_Ethernet_Update_File(Ethernet_Update_File(Exe_), {address, item, read_back, Master_, Project_});
        QProcess updater;
        updater.setProgram(Updater_Program(Exe_));
        // -platform offscreen is Qt's option for running without a display.
        updater.setArguments(QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")} + options);
        updater.start();
        // Up to two minutes for a whole transfer.
        EXPECT_TRUE(updater.waitForFinished(120000));
        EXPECT_EQ(updater.exitStatus(), QProcess::NormalExit);
        return {updater.exitCode(), QString::fromUtf8(updater.readAllStandardOutput()),
                QString::fromUtf8(updater.readAllStandardError())};
    }

    // Tests compare an image the device never received with an empty array, so a file missing from
    // the memory folder reads as empty here.
    QByteArray Memory(const char* file) const {
        return test::Read_Test_File(QDir(Memory_).filePath(QString::fromUtf8(file)));
    }

    QTemporaryDir Dir_;
    QString Exe_;
    QString Memory_;
    QString Master_;
    QString Firmware_;
    QString Project_;
    QProcess Simulator_;
    QString Simulator_Log_;
};

// Short waits keep the fault cases fast; the protocol itself is unchanged.
const QStringList Fast = {QStringLiteral("--answer-timeout-ms"), QStringLiteral("40"),
                          QStringLiteral("--attempts"), QStringLiteral("25")};

TEST_F(Updater_E2E, Every_Item_Arrives_Byte_For_Byte_With_And_Without_Read_Back) {
    const QByteArray firmware = test::Read_Test_File(Firmware_);
    const QByteArray bank1 = test::Read_Test_File(Bank1_Path(Project_));
    const QByteArray bank2 = test::Read_Test_File(Bank2_Path(Project_));
    // The inputs are checked first, so a mismatch below points at the transfer and not at the
    // fixture.
    ASSERT_EQ(bank1.size(), 2048);
    ASSERT_FALSE(bank2.isEmpty());
    ASSERT_GE(firmware.size(), 64 * 1024);

    struct Case {
        int Item;
        bool Read_Back;
        bool Firmware;
        bool Banks;
        int Application_Starts;
    };
    // Item 0 sends the firmware and both banks, item 1 only the firmware and item 2 only the
    // banks. Each item is run with and without read-back, and each run starts the application
    // once.
    const Case cases[] = {
        {0, true, true, true, 1},   {0, false, true, true, 1}, {1, true, true, false, 1},
        {1, false, true, false, 1}, {2, true, false, true, 1}, {2, false, false, true, 1},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "item " << c.Item << (c.Read_Back ? " with" : " without") << " read-back");
        // Cleared so that an image left by the previous case cannot pass for one received in this
        // case.
        QDir(Memory_).removeRecursively();
        const QString address = Address(number++);
        Start_Simulator(address);
        const Run_Result run = Run_Updater(address, c.Item, c.Read_Back, Fast);
        EXPECT_EQ(run.Exit_Code, 0) << run.Out.toStdString() << run.Err.toStdString();
        EXPECT_TRUE(run.Out.contains(QStringLiteral("every operation succeeded")));
        // "read back" appears in the output exactly when read-back was chosen.
        EXPECT_EQ(run.Out.contains(QStringLiteral("read back")), c.Read_Back);
        // The simulator writes its memory when it stops, so it is stopped before the files are
        // read.
        Stop_Simulator();
        EXPECT_EQ(Memory("firmware.bin"), c.Firmware ? firmware : QByteArray());
        EXPECT_EQ(Memory("bank1.bin"), c.Banks ? bank1 : QByteArray());
        EXPECT_EQ(Memory("bank2.bin"), c.Banks ? bank2 : QByteArray());
        EXPECT_EQ(Simulator_Log_.count(QStringLiteral("starting the application")), c.Application_Starts);
    }
}

TEST_F(Updater_E2E, A_Fifth_Of_The_Packets_Lost_Still_Delivers_Everything) {
    const QString address = Address(10);
    // With 20 percent of packets dropped, Fast's 25 attempts are enough for every packet to
    // arrive.
    Start_Simulator(address, {QStringLiteral("--drop-percent"), QStringLiteral("20")});
    const Run_Result run = Run_Updater(address, 2, true, Fast);
    EXPECT_EQ(run.Exit_Code, 0) << run.Out.toStdString() << run.Err.toStdString();
    Stop_Simulator();
    EXPECT_EQ(Memory("bank1.bin"), test::Read_Test_File(Bank1_Path(Project_)));
    EXPECT_EQ(Memory("bank2.bin"), test::Read_Test_File(Bank2_Path(Project_)));
}

TEST_F(Updater_E2E, A_Corrupted_Read_Back_Fails_Naming_The_Address) {
    const QString address = Address(11);
    Start_Simulator(address, {QStringLiteral("--corrupt-read-back")});
    const Run_Result run = Run_Updater(address, 2, true, Fast);
    EXPECT_NE(run.Exit_Code, 0);
    // The simulator flips the middle byte of the first read-back answer: 0x07000 + 512 in bank1.
    EXPECT_TRUE(run.Err.contains(QStringLiteral("Operation 1")) &&
                run.Err.contains(QStringLiteral("0x00007200")) &&
                run.Err.contains(QStringLiteral("read-back differs")))
        << run.Err.toStdString();
    // Without read-back the same device is taken at its word.
    EXPECT_EQ(Run_Updater(address, 2, false, Fast).Exit_Code, 0);
}

TEST_F(Updater_E2E, A_Silent_Device_Fails_With_A_Time_Out) {
    const QString address = Address(12);
    Start_Simulator(address, {QStringLiteral("--silent")});
    // Only 3 attempts of 40 ms each, so the time-out comes quickly.
    const Run_Result run = Run_Updater(address, 0, false,
                                       {QStringLiteral("--answer-timeout-ms"), QStringLiteral("40"),
                                        QStringLiteral("--attempts"), QStringLiteral("3")});
    EXPECT_NE(run.Exit_Code, 0);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("Operation 1")) &&
                run.Err.contains(QStringLiteral("0x00008000")) &&
                run.Err.contains(QStringLiteral("time-out")))
        << run.Err.toStdString();
}

TEST_F(Updater_E2E, A_Missing_File_Is_Named_Before_Anything_Is_Sent) {
    const QString address = Address(13);
    Start_Simulator(address);
    // Without bank2 the updater names the missing file and fails before sending.
    QFile::remove(Bank2_Path(Project_));
    const Run_Result missing_bank = Run_Updater(address, 0, false, Fast);
    EXPECT_NE(missing_bank.Exit_Code, 0);
    EXPECT_TRUE(missing_bank.Err.contains(QDir::toNativeSeparators(Bank2_Path(Project_))))
        << missing_bank.Err.toStdString();
    // Without its parameter file the updater names that file and fails.
    QFile::remove(Ethernet_Update_File(Exe_));
    QProcess updater;
    updater.start(Updater_Program(Exe_), {QStringLiteral("-platform"), QStringLiteral("offscreen")});
    ASSERT_TRUE(updater.waitForFinished(30000));
    EXPECT_NE(updater.exitCode(), 0);
    EXPECT_TRUE(
        QString::fromUtf8(updater.readAllStandardError()).contains(QStringLiteral("Ethernet_Update.xml")));
    Stop_Simulator();
    // Nothing reached the device.
    EXPECT_TRUE(Memory("firmware.bin").isEmpty());
    EXPECT_TRUE(Memory("bank1.bin").isEmpty());
    // The log confirms the device answered nothing during either run.
    EXPECT_TRUE(Simulator_Log_.contains(QStringLiteral("0 requests answered")));
}

// The installer's path: quillan-cli compiles, checks the address, writes the parameter file and runs the
// real updater beside it, which fills the simulated device.
TEST_F(Updater_E2E, Quillan_Cli_Update_Runs_The_Updater_Against_The_Simulator) {
    const QString address = Address(14);
    {
        // The test is skipped where an ICMP echo to the loopback address gets no reply, since
        // quillan-cli checks the address first.
        System_Clock clock;
        System_Echo_Client echo(clock);
        const Echo_Reply reply = echo.Ping(address, std::chrono::milliseconds(3000));
        if (reply.Failed || reply.Bytes_Received <= 0) {
            GTEST_SKIP() << "no ICMP echo on this system: " << reply.Error.toStdString();
        }
    }
    const QString cli = QDir(Exe_).filePath(QStringLiteral("quillan-cli"));
    ASSERT_TRUE(QFile::copy(test::Test_Bin_Dir() + QStringLiteral("/quillan-cli"), cli));
    // With the banks removed, quillan-cli must compile them itself. The files it saves are then
    // compared with the device memory.
    QFile::remove(Bank1_Path(Project_));
    QFile::remove(Bank2_Path(Project_));
    Start_Simulator(address);
    const test::Cli_Result run =
        test::Run_Cli_At(cli, {QStringLiteral("update"), Project_, QStringLiteral("--ip"), address,
                               QStringLiteral("--read-back")});
    EXPECT_EQ(run.Exit_Code, 0) << run.Out.toStdString() << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains("read back 2048 bytes, they match")) << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains("This is the project's first update\n")) << run.Out.toStdString();
    Stop_Simulator();
    EXPECT_EQ(Memory("firmware.bin"), test::Read_Test_File(Firmware_));
    EXPECT_EQ(Memory("bank1.bin"), test::Read_Test_File(Bank1_Path(Project_)));
    EXPECT_EQ(Memory("bank2.bin"), test::Read_Test_File(Bank2_Path(Project_)));
    EXPECT_EQ(Memory("bank1.bin").size(), 2048);
}

// Keeps the review and how the sequence ended.
struct Review_Observer final : Update_Observer {
    void Step_Begun(Update_Step /*step*/, const QString& /*status*/) override {}
    void Step_Done(Update_Step step, const QString& result) override {
        if (step == Update_Step::Review) {
            Review_Line = result;
        }
    }
    void Warning(const QString& text) override { Warnings.append(text); }
    void Reviewed(const Update_Review& review) override { Review = review; }
    void Ended(const Update_Report& report) override { End = report; }

    Update_Review Review;
    QString Review_Line;
    QStringList Warnings;
    // Only the Review step's result is kept; the other steps' results and the status texts are
    // ignored.
    Update_Report End{Update_End::Updater_Failed, {}};
};

// The update sequence with the real updater against the simulator (the echo check scripted): the first
// update keeps what it sent, and the next one counts and lists what changed since, as diff does.
TEST_F(Updater_E2E, The_Review_Counts_The_Changes_Since_The_Images_The_Device_Received) {
    const QString address = Address(16);
    Start_Simulator(address);
    const Text_Table texts;
    test::Fake_Clock echo_clock;
    test::Scripted_Echo_Client echo(echo_clock);
    // The scripted echo check answers once with a reply.
    echo.Script = {test::Scripted_Echo_Client::Outcome::Reply};
    System_Clock clock;
    System_Ping_Command ping;
    System_Program_Starter starter;
    Update_Means means{texts, echo, ping, clock, starter, Program_Wait_Limit};
    // Item 2 sends both banks, with read-back.
    const Update_Choice choice{address, 2, true, Master_, Project_};
    // The folder where the images sent by the last update are kept.
    const QString sent = Sent_Folder(Project_);

    Review_Observer first;
    int ping_res = 0;
    Deliver_Update(choice, Exe_, means, first, ping_res);
    EXPECT_EQ(first.End.End, Update_End::Done) << first.End.Message.toStdString();
    EXPECT_EQ(first.Review.Outcome, Update_Review::Kind::First_Update);
    EXPECT_EQ(first.Review_Line, QStringLiteral("This is the project's first update"));
    EXPECT_TRUE(first.Warnings.isEmpty()) << first.Warnings.join(u'\n').toStdString();
    // After the first update, the kept copies equal the banks just delivered.
    const QByteArray sent_bank1 = test::Read_Test_File(sent + QStringLiteral("/bank1.bin"));
    const QByteArray sent_bank2 = test::Read_Test_File(sent + QStringLiteral("/bank2.bin"));
    EXPECT_EQ(sent_bank1, test::Read_Test_File(Bank1_Path(Project_)));
    EXPECT_EQ(sent_bank2, test::Read_Test_File(Bank2_Path(Project_)));

    // A changed broker and poll time, compiled as Step 6 does; the kept images survive the compile.
    test::Write_ParGen(Project_, {{QStringLiteral("MQTT_Server_URL"), QStringLiteral("broker.changed.net")},
                                  {QStringLiteral("MQTT_Client_ID"), QStringLiteral("gateway-e2e")},
                                  {QStringLiteral("NTP_Poll_Time"), QStringLiteral("90")}});
    Review_Observer compile;
    // Recompiling changes the project's banks but leaves the kept copies as they were.
    ASSERT_EQ(Prepare_Update(Project_, texts, compile).End, Update_End::Done);
    EXPECT_EQ(test::Read_Test_File(sent + QStringLiteral("/bank1.bin")), sent_bank1);

    Review_Observer second;
    Deliver_Update(choice, Exe_, means, second, ping_res);
    EXPECT_EQ(second.End.End, Update_End::Done) << second.End.Message.toStdString();
    EXPECT_EQ(second.Review.Outcome, Update_Review::Kind::Compared);
    // At least the broker and the poll time changed.
    EXPECT_GE(second.Review.Count, 2);
    EXPECT_EQ(second.Review_Line,
              QStringLiteral("%1 changes since the last update").arg(second.Review.Count));
    const QString lines = second.Review.Lines.join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("broker.changed.net")) && lines.contains(QStringLiteral("90")))
        << lines.toStdString();
    Stop_Simulator();
    // What is kept now is what the device holds.
    EXPECT_EQ(Memory("bank1.bin"), test::Read_Test_File(sent + QStringLiteral("/bank1.bin")));
    EXPECT_EQ(Memory("bank2.bin"), test::Read_Test_File(sent + QStringLiteral("/bank2.bin")));
    // bank2 differs from the first update's copy, so the second update delivered new content.
    EXPECT_NE(Memory("bank2.bin"), sent_bank2);
}

#if defined(Q_OS_UNIX)
// A link in the simulator's memory folder in the place of a file it saves on SIGTERM is refused, never
// followed: the file it leads to stays as it was, the other memory files are saved, and the exit code
// says that not everything was saved.
TEST_F(Updater_E2E, The_Simulator_Never_Saves_Its_Memory_Through_A_Link) {
    // The file the link leads to lies outside the memory folder.
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim"));
    test::Write_Test_File(victim, "precious");
    ASSERT_TRUE(QDir().mkpath(Memory_));
    const QString linked = QDir(Memory_).filePath(QStringLiteral("bank1.bin"));
    // The link takes the place of bank1.bin, which item 2 delivers.
    ASSERT_TRUE(QFile::link(victim, linked));
    const QString address = Address(15);
    Start_Simulator(address);
    const Run_Result run = Run_Updater(address, 2, false, Fast);
    EXPECT_EQ(run.Exit_Code, 0) << run.Out.toStdString() << run.Err.toStdString();
    // Stopped by hand rather than with Stop_Simulator, which expects exit code 0.
    Simulator_.terminate();
    ASSERT_TRUE(Simulator_.waitForFinished(10000));
    EXPECT_EQ(Simulator_.exitStatus(), QProcess::NormalExit);
    // An exit code of 1 says that not every memory file was saved.
    EXPECT_EQ(Simulator_.exitCode(), 1);
    const QString errors = QString::fromUtf8(Simulator_.readAllStandardError());
    EXPECT_TRUE(errors.contains(QDir::toNativeSeparators(linked)) &&
                errors.contains(QStringLiteral("symbolic link")))
        << errors.toStdString();
    EXPECT_EQ(test::Read_Test_File(victim), QByteArray("precious"));
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
    // bank2, which has no link in its place, is still saved.
    EXPECT_EQ(Memory("bank2.bin"), test::Read_Test_File(Bank2_Path(Project_)));
}
#endif

// An update sends only rows that pass their editors' checks: a rule file longer than its editor's grid
// goes to the device whole, and a row its editor refuses stops quillan-cli before anything is written or
// started.
TEST_F(Updater_E2E, Quillan_Cli_Update_Sends_Only_Rows_That_Pass_Their_Editors_Checks) {
    const QString address = Address(15);
    {
        System_Clock clock;
        System_Echo_Client echo(clock);
        const Echo_Reply reply = echo.Ping(address, std::chrono::milliseconds(3000));
        if (reply.Failed || reply.Bytes_Received <= 0) {
            GTEST_SKIP() << "no ICMP echo on this system: " << reply.Error.toStdString();
        }
    }
    const QString cli = QDir(Exe_).filePath(QStringLiteral("quillan-cli"));
    ASSERT_TRUE(QFile::copy(test::Test_Bin_Dir() + QStringLiteral("/quillan-cli"), cli));
    // Each rule's PGN is its first field, which the refused case replaces below.
    const auto rule = [](int pgn) {
        return test::Fields{{QStringLiteral("PGN"), QString::number(pgn)},
                            {QStringLiteral("SA"), QStringLiteral("1")},
                            {QStringLiteral("TP_Start"), QStringLiteral("0")},
                            {QStringLiteral("TP_NByte"), QStringLiteral("4")}};
    };
    struct Case {
        const char* Name;
        const char* Bad_Pgn; // a row appended after 100 good ones, or nothing
        int Exit_Code;
        const char* Says;
    };
    const Case cases[] = {
        {"100 good rules", nullptr, 0, "warning: NMEA_Rec_Frames.xml: 100 rules, more than the 62 rows"},
        {"a PGN past 32 bits in row 101", "2147483648", 1,
         "quillan-cli update: NMEA_Rec_Frames.xml: Error in row 101!! PGN must be between 0x00000 and "
         "0x1FFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<test::Fields> rules;
        for (int i = 0; i < 100; ++i) {
            rules.push_back(rule(127250 + i));
        }
        if (c.Bad_Pgn != nullptr) {
            rules.push_back(rule(0));
            // The row's first field, its PGN, is set to the out-of-range value.
            rules.back().front().second = QString::fromUtf8(c.Bad_Pgn);
        }
        test::Write_Rec_Frames(Project_, rules);
        // Each case starts with no banks, no parameter file and an empty memory folder. The
        // refused case then checks that none of them came back.
        QFile::remove(Bank1_Path(Project_));
        QFile::remove(Bank2_Path(Project_));
        QFile::remove(Ethernet_Update_File(Exe_));
        QDir(Memory_).removeRecursively();
        Start_Simulator(address);
        const test::Cli_Result run =
            test::Run_Cli_At(cli, {QStringLiteral("update"), Project_, QStringLiteral("--ip"), address,
                                   QStringLiteral("--item"), QStringLiteral("2")});
        // Stopped before the checks, so the memory files and the log are complete.
        Stop_Simulator();
        EXPECT_EQ(run.Exit_Code, c.Exit_Code) << run.Out.toStdString() << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(c.Says)) << run.Err.toStdString();
        if (c.Exit_Code == 0) {
            // Compiled again here to get the bytes the device should now hold.
            const Compiled_Banks banks = Build_Banks(Project_);
            EXPECT_EQ(Memory("bank1.bin"), banks.Bank1);
            EXPECT_EQ(Memory("bank2.bin"), banks.Bank2);
        } else {
            // The refusal came before bank2 and the parameter file were written.
            EXPECT_FALSE(QFileInfo::exists(Bank2_Path(Project_)));
            EXPECT_FALSE(QFileInfo::exists(Ethernet_Update_File(Exe_)));
            EXPECT_TRUE(Memory("bank2.bin").isEmpty());
            EXPECT_TRUE(Simulator_Log_.contains(QStringLiteral("0 requests answered")))
                << Simulator_Log_.toStdString();
        }
    }
}

} // namespace
} // namespace quillan
