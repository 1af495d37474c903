// The road from a project to the device: which rows stop an update before anything is written, and the
// echo check's way through the system's ping when no ICMP socket may be opened.

#include "core/compiler/bank_compiler.h"
#include "core/compiler/project_input.h"
#include "core/localisation/text_table.h"
#include "core/shell/program_start.h"
#include "core/update/ping_command.h"
#include "core/update/update_sequence.h"
#include "support/project_fixture.h"
#include "support/scripted_echo.h"
#include "support/test_files.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace quillan::test {
namespace {

using namespace std::chrono_literals;

// Keeps every callback in order, so a test can check which steps began, their results, each
// warning and the final report. Step_Done's step is dropped; only its result text is kept.
struct Recording_Observer final : Update_Observer {
    void Step_Begun(Update_Step step, const QString& status) override {
        Steps.push_back(step);
        Statuses.append(status);
    }
    void Step_Done(Update_Step /*step*/, const QString& result) override { Results.append(result); }
    void Warning(const QString& text) override { Warnings.append(text); }
    void Ended(const Update_Report& report) override { Reports.push_back(report); }

    std::vector<Update_Step> Steps;
    QStringList Statuses;
    QStringList Results;
    QStringList Warnings;
    std::vector<Update_Report> Reports;
};

// One row of NMEA_Rec_Frames.xml, where a case chooses PGN, SA, the transport flag and the byte
// count. The flag becomes TP Y or N, and the other fields are fixed.
Fields Receive_Row(const QString& pgn, const QString& sa = QStringLiteral("1"), bool transport = false,
                   const QString& bytes = QStringLiteral("8")) {
    return {{QStringLiteral("PGN"), pgn},
            {QStringLiteral("SA"), sa},
            {QStringLiteral("TP"), transport ? QStringLiteral("Y") : QStringLiteral("N")},
            {QStringLiteral("FP"), QStringLiteral("N")},
            {QStringLiteral("TP_Start"), QStringLiteral("0")},
            {QStringLiteral("TP_NByte"), bytes},
            {QStringLiteral("Delete"), QStringLiteral("N")},
            {QStringLiteral("Mnemonic"), QStringLiteral("rule")}};
}

// A send row that differs only in SA, so the SA 300 case turns on that field alone.
Fields Send_Row(const QString& sa) {
    return {{QStringLiteral("Priority"), QStringLiteral("3")},
            {QStringLiteral("PGN"), QStringLiteral("127250")},
            {QStringLiteral("SA"), sa},
            {QStringLiteral("FP"), QStringLiteral("N")},
            {QStringLiteral("TP_NByte"), QStringLiteral("8")},
            {QStringLiteral("On_Request"), QStringLiteral("N")},
            {QStringLiteral("On_Data_Change"), QStringLiteral("N")},
            {QStringLiteral("On_Timer"), QStringLiteral("N")},
            {QStringLiteral("SendTimer"), QString()},
            {QStringLiteral("Mnemonic"), QStringLiteral("out")}};
}

// A topic row; only Topic and QoS vary between cases.
Fields Topic_Row(const QString& topic, const QString& qos = QStringLiteral("0")) {
    return {{QStringLiteral("Topic"), topic},
            {QStringLiteral("Retained"), QStringLiteral("N")},
            {QStringLiteral("QoS"), qos},
            {QStringLiteral("DataType"), QStringLiteral("Int")},
            {QStringLiteral("Dimension"), QStringLiteral("2")},
            {QStringLiteral("Position"), QStringLiteral("0")},
            {QStringLiteral("Template"), QStringLiteral("$VALUE$")},
            {QStringLiteral("Mnemonic"), QStringLiteral("topic")}};
}

// count rows with consecutive PGNs from 127250, each taking bytes data bytes, with transport set
// when a row takes more than 8. For example, 3 rows of 200 give the 600 bytes of that case, while
// the default 4 keeps 100 rows at 400 bytes, under the 512 the warning names.
std::vector<Fields> Valid_Receive_Rules(int count, const QString& bytes = QStringLiteral("4")) {
    std::vector<Fields> rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back(
            Receive_Row(QString::number(127250 + i), QStringLiteral("1"), bytes.toInt() > 8, bytes));
    }
    return rows;
}

TEST(Prepare_Update, Sends_Only_Rows_That_Pass_Their_Editors_Checks) {
    // Write fills the temporary project. Message is matched as a prefix of the report, and Warning
    // as a fragment of the only warning.
    struct Case {
        const char* Name;
        std::function<void(const QString&)> Write;
        Update_End End;
        const char* Message;  // what the refusal starts with
        const char* Warning;  // a part of the one warning expected, or nothing
        bool Compiles = true; // the compile alone takes the file (it refuses what does not fit an identifier)
    };
    const Case cases[] = {
        {"PGN past 32 bits",
         [](const QString& p) { Write_Rec_Frames(p, {Receive_Row(QStringLiteral("2147483648"))}); },
         Update_End::Row_Refused, "NMEA_Rec_Frames.xml: Error in row 1!! PGN must be between", nullptr},
        {"PGN in Arabic-Indic digits",
         [](const QString& p) { Write_Rec_Frames(p, {Receive_Row(QString::fromUtf8("\xD9\xA3"))}); },
         Update_End::Row_Refused, "NMEA_Rec_Frames.xml: Error in row 1!! PGN must be between", nullptr},
        {"PGN with an exponent",
         [](const QString& p) { Write_Rec_Frames(p, {Receive_Row(QStringLiteral("1e3"))}); },
         Update_End::Row_Refused, "NMEA_Rec_Frames.xml: Error in row 1!! PGN must be between", nullptr},
        {"empty PGN before a row of 1000 bytes",
         [](const QString& p) {
             // Row 2 is refused, and no warning is expected, although row 3 carries 1000 bytes,
             // more than the 512 named in the 600 bytes case.
             Write_Rec_Frames(p, {Receive_Row(QStringLiteral("127250")), Receive_Row(QString()),
                                  Receive_Row(QStringLiteral("126996"), QStringLiteral("1"), true,
                                              QStringLiteral("1000"))});
         },
         Update_End::Row_Refused, "NMEA_Rec_Frames.xml: Error in row 2!! The PGN is empty", nullptr},
        {"QoS 7",
         [](const QString& p) {
             // The first list holds the publish rows and the second the subscribe rows, as the
             // refusals name [MQTT Publish] and [MQTT Subscribe].
             Write_Topics(p, {Topic_Row(QStringLiteral("boat/a"), QStringLiteral("7"))}, {});
         },
         Update_End::Row_Refused, "MQTT_Set_Topic.xml: Error row 1!! [MQTT Publish] QoS must be selected",
         nullptr},
        {"blank Topic before a row",
         [](const QString& p) {
             Write_Topics(p, {},
                          {Topic_Row(QStringLiteral("a")), Topic_Row(QStringLiteral(" ")),
                           Topic_Row(QStringLiteral("b"))});
         },
         Update_End::Row_Refused, "MQTT_Set_Topic.xml: Error row 2!! [MQTT Subscribe] The Topic is blank",
         nullptr},
        {"SA 300",
         [](const QString& p) {
             // The compile also refuses SA 300, hence Compiles false for this case.
             Write_Send_Frames(p, {Send_Row(QStringLiteral("1")), Send_Row(QStringLiteral("300"))});
         },
         Update_End::Row_Refused,
         "NMEA_Send_Frames.xml: Error in row 2!! Source Address must be between 0 and 239", nullptr, false},
        {"a refused row past the grid's 62 rows",
         [](const QString& p) {
             // Rows 1 to 70 pass and row 71 is refused. The row-count warning still comes with the
             // refusal, counting 71 rules.
             std::vector<Fields> rows = Valid_Receive_Rules(70);
             rows.push_back(Receive_Row(QStringLiteral("1e3")));
             Write_Rec_Frames(p, rows);
         },
         Update_End::Row_Refused, "NMEA_Rec_Frames.xml: Error in row 71!! PGN must be between",
         "71 rules, more than the 62 rows"},
        {"100 valid rules", [](const QString& p) { Write_Rec_Frames(p, Valid_Receive_Rules(100)); },
         Update_End::Done, nullptr,
         "NMEA_Rec_Frames.xml: 100 rules, more than the 62 rows of the editor's table"},
        {"600 data bytes",
         [](const QString& p) { Write_Rec_Frames(p, Valid_Receive_Rules(3, QStringLiteral("200"))); },
         Update_End::Done, nullptr, "NMEA_Rec_Frames.xml: The rules take 600 data bytes, more than the 512"},
    };
    const Text_Table texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh directory per case, so an image written by an earlier case cannot satisfy the
        // existence check below.
        QTemporaryDir dir;
        const QString project = dir.path();
        c.Write(project);
        Recording_Observer observer;
        const Update_Report report = Prepare_Update(project, texts, observer);
        EXPECT_EQ(report.End, c.End);
        // Ended is reported exactly once, whether the update is refused or done.
        EXPECT_EQ(observer.Reports.size(), 1u);
        if (c.Message != nullptr) {
            EXPECT_TRUE(report.Message.startsWith(QString::fromUtf8(c.Message)))
                << report.Message.toStdString();
        }
        // Exactly one warning when the case names one and none otherwise, and the joined list
        // shows any extra.
        EXPECT_EQ(observer.Warnings.size(), c.Warning != nullptr ? 1 : 0)
            << observer.Warnings.join(u'|').toStdString();
        if (c.Warning != nullptr && !observer.Warnings.isEmpty()) {
            EXPECT_TRUE(observer.Warnings.front().contains(QString::fromUtf8(c.Warning)))
                << observer.Warnings.front().toStdString();
        }
        // A refusal stops before the compile: no image is written. The compile itself still takes these
        // rows, as it always has.
        EXPECT_EQ(QFileInfo::exists(Bank2_Path(project)), c.End == Update_End::Done);
        if (c.Compiles) {
            EXPECT_NO_THROW(Build_Banks(project));
        }
    }
}

TEST(Prepare_Update, Images_Of_A_Passing_Project_Are_Those_Of_The_Compile) {
    QTemporaryDir dir;
    Write_Rec_Frames(dir.path(), Valid_Receive_Rules(100));
    Write_Topics(dir.path(), {Topic_Row(QStringLiteral("boat/a"))},
                 {Topic_Row(QStringLiteral("boat/b"), QStringLiteral("2"))});
    Recording_Observer observer;
    // ASSERT stops the test if the checks refuse, because the comparisons below need the written
    // images.
    ASSERT_EQ(Prepare_Update(dir.path(), Text_Table(), observer).End, Update_End::Done);
    // A second, independent compile of the same files: equal bytes show that Prepare_Update wrote
    // what the compile gives.
    const Compiled_Banks banks = Build_Banks(dir.path());
    EXPECT_EQ(Read_Test_File(Bank1_Path(dir.path())), banks.Bank1);
    EXPECT_EQ(Read_Test_File(Bank2_Path(dir.path())), banks.Bank2);
    // A passing project runs only the row checks and the compile, in that order.
    EXPECT_EQ(observer.Steps, (std::vector<Update_Step>{Update_Step::Row_Checks, Update_Step::Compile}));
}

// Checks and compile read each file once: a file that changes between them is compiled as it was checked.
TEST(Project_File_Memo, Answers_Each_File_As_First_Read_While_It_Lives) {
    QTemporaryDir dir;
    Write_Rec_Frames(dir.path(), {Receive_Row(QStringLiteral("1"))});
    const QString path = dir.filePath(QStringLiteral("NMEA_Rec_Frames.xml"));
    const QString missing = dir.filePath(QStringLiteral("NMEA_Send_Frames.xml"));
    {
        // While memo lives, Read_Project_File answers from what it first read. The rewritten file
        // still shows 1 row, and the send file created after a miss still reads as missing.
        const Project_File_Memo memo;
        EXPECT_EQ(Read_Project_File(path)->Children.size(), 1u);
        EXPECT_FALSE(Read_Project_File(missing).has_value());
        Write_Rec_Frames(dir.path(), {Receive_Row(QStringLiteral("1")), Receive_Row(QStringLiteral("2"))});
        Write_Send_Frames(dir.path(), {Send_Row(QStringLiteral("1"))});
        EXPECT_EQ(Read_Project_File(path)->Children.size(), 1u);
        EXPECT_FALSE(Read_Project_File(missing).has_value());
    }
    // Once the memo is destroyed, reads see the disk again: 2 rows, and the send file present.
    EXPECT_EQ(Read_Project_File(path)->Children.size(), 2u);
    EXPECT_TRUE(Read_Project_File(missing).has_value());
}

// Stands in for the updater: records each start and ends with status 0.
class Recording_Starter final : public Program_Starter {
public:
    // Runs nothing and returns Ended with status 0 at once, ignoring the limit and the clock, so a
    // delivery's last step always succeeds.
    Program_Run Start(const QString& NomeSW, const QString& /*Parameter*/, bool /*tipo*/,
                      std::chrono::milliseconds /*limit*/, Clock& /*clock*/) override {
        Programs.append(NomeSW);
        return {Program_Result::Ended, 0, {}};
    }
    QStringList Programs;
};

// The echo check when this user may open no ICMP socket: the ping found on PATH answers for it. A stand-in
// ping on PATH records its arguments and ends as told.
class Ping_Fallback : public testing::Test {
protected:
    // PATH holds only Bin, so the only ping to be found is the one Write_Ping puts there. The echo
    // client is scripted to fail to open a socket, so that the fallback is taken.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Saved_Path = qgetenv("PATH");
        Bin = Dir.filePath(QStringLiteral("bin"));
        Exe = Dir.filePath(QStringLiteral("exe"));
        Project = Dir.filePath(QStringLiteral("project"));
        ASSERT_TRUE(QDir().mkpath(Bin));
        ASSERT_TRUE(QDir().mkpath(Exe));
        ASSERT_TRUE(QDir().mkpath(Project));
        qputenv("PATH", QFile::encodeName(Bin));
        Echo.Script = {Scripted_Echo_Client::Outcome::No_Socket};
    }
    // Restores PATH for later tests.
    void TearDown() override { qputenv("PATH", Saved_Path); }

    void Write_Ping(int status, const char* message) {
        const QString ping = Bin + QStringLiteral("/ping");
        Write_Test_File(ping,
                        QStringLiteral("#!/bin/sh\necho \"$@\" > \"%1/arguments\"\necho '%2' >&2\nexit %3\n")
                            .arg(Dir.path(), QString::fromUtf8(message))
                            .arg(status)
                            .toUtf8());
        // Without the owner's execute bit the script could not be run as a program.
        QFile::setPermissions(ping, QFile::permissions(ping) | QFileDevice::ExeOwner);
    }

    Update_Report Deliver(int& ping_res) {
        Update_Means means{Texts, Echo, Ping, Clock, Starter, Program_Wait_Limit};
        // The address is given with zero-padded octets, and the arguments check expects the ping
        // to receive it as 127.0.0.1.
        return Deliver_Update({QStringLiteral("127.000.000.001"), 2, false, Exe, Project}, Exe, means,
                              Observer, ping_res);
    }

    QTemporaryDir Dir;
    QByteArray Saved_Path;
    QString Bin, Exe, Project;
    Text_Table Texts;
    Fake_Clock Clock;
    Scripted_Echo_Client Echo{Clock};
    System_Ping_Command Ping;
    Recording_Starter Starter;
    Recording_Observer Observer;
};

TEST_F(Ping_Fallback, The_Systems_Ping_Answers_When_No_Socket_Opens) {
    struct Case {
        const char* Name;
        int Status; // -1: no ping on PATH
        const char* Message;
        Update_End End;
        int Ping_Res;
    };
    // Exit 0 ends Done with ping_res 1, and exit 1 ends Device_Not_Found with 2. Exit 2 with the
    // permission message, like no ping at all, ends Echo_Not_Permitted with 0.
    const Case cases[] = {
        {"both echoes answered", 0, "", Update_End::Done, 1},
        {"no answer within the deadline", 1, "", Update_End::Device_Not_Found, 2},
        {"ping may not send either", 2, "ping: socket: Operation not permitted",
         Update_End::Echo_Not_Permitted, 0},
        {"no ping on PATH", -1, "", Update_End::Echo_Not_Permitted, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The fixture is shared by all cases, so the ping, its argument record, the update file
        // and the started programs are cleared before each.
        QFile::remove(Bin + QStringLiteral("/ping"));
        QFile::remove(Dir.filePath(QStringLiteral("arguments")));
        QFile::remove(Ethernet_Update_File(Exe));
        Starter.Programs.clear();
        if (c.Status >= 0) {
            Write_Ping(c.Status, c.Message);
        }
        // -1 is none of the expected values, so a Deliver that leaves ping_res untouched fails.
        int ping_res = -1;
        const Update_Report report = Deliver(ping_res);
        EXPECT_EQ(report.End, c.End);
        EXPECT_EQ(ping_res, c.Ping_Res);
        if (c.Status >= 0) {
            // Two echoes of 1024 data bytes within 5 s, to the address in plain decimal.
            EXPECT_EQ(Read_Test_File(Dir.filePath(QStringLiteral("arguments"))),
                      "-c 2 -s 1024 -w 5 127.0.0.1\n");
        }
        // The updater starts, and the update file is written, only when the delivery ends Done.
        EXPECT_EQ(Starter.Programs.size(), c.End == Update_End::Done ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(Ethernet_Update_File(Exe)), c.End == Update_End::Done);
        if (c.End == Update_End::Echo_Not_Permitted) {
            // The permission is named, and how to give it; never the address.
            EXPECT_TRUE(report.Message.contains(QStringLiteral("net.ipv4.ping_group_range")));
            EXPECT_TRUE(report.Message.contains(QStringLiteral("setcap cap_net_raw+ep")));
            EXPECT_FALSE(report.Message.contains(Texts[1037]));
            // With a ping, its own standard-error text must appear in the message; without one,
            // the message must say that no ping was found on PATH.
            EXPECT_TRUE(report.Message.contains(c.Status >= 0 ? QStringLiteral("Operation not permitted")
                                                              : QStringLiteral("no ping program on PATH")))
                << report.Message.toStdString();
        }
    }
}

TEST_F(Ping_Fallback, An_Echo_That_Works_Never_Runs_Ping) {
    // A ping that would fail with status 2, so running it would show both in the arguments file
    // and in the outcome.
    Write_Ping(2, "must not run");
    Echo.Script = {Scripted_Echo_Client::Outcome::Reply};
    int ping_res = 0;
    EXPECT_EQ(Deliver(ping_res).End, Update_End::Done);
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath(QStringLiteral("arguments"))));
    // A working echo goes through review, echo, parameter file and updater, in that order.
    EXPECT_EQ(Observer.Steps, (std::vector<Update_Step>{Update_Step::Review, Update_Step::Echo,
                                                        Update_Step::Parameter_File, Update_Step::Updater}));
    // The last result comes from the updater step and carries Recording_Starter's status 0.
    EXPECT_EQ(Observer.Results.back(), QStringLiteral("The updater ended with status 0"));
}

} // namespace
} // namespace quillan::test
