/*
 * Tests the Ethernet update dialog that step 6 of the main window opens: its layout and texts, how
 * it takes and types the device address, the echo check, the parameter file and updater start, its
 * busy state, how it reports failures, how compiling gates it and how it reviews changes since the
 * last update. The fixture installs three fakes in the dialog: a scripted echo client on a fake
 * clock, a hook around it that runs test code while a request is pending, and a starter that
 * records each updater run instead of running it. Every test calls Start_With_Project first,
 * because that creates the project and installs the fakes.
 */
#include "core/compiler/bank_compiler.h"
#include "core/localisation/text_table.h"
#include "core/projects/project_folders.h"
#include "core/review/update_review.h"
#include "core/update/updater_parameters.h"
#include "gui/review/update_changes_window.h"
#include "gui/update/update_dialog.h"
#include "support/gui_fixture.h"
#include "support/project_fixture.h"
#include "support/scripted_echo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

namespace quillan::test {
namespace {

using namespace std::chrono_literals;
using Outcome = Scripted_Echo_Client::Outcome;

// Stands in for the updater: records each start, keeps the parameter file as it was at that moment and
// ends as told.
class Recording_Starter final : public Program_Starter {
public:
    // One recorded start, with the parameter file's bytes as they were when the updater was
    // started.
    struct Call {
        QString Program;
        QString Parameter;
        bool Hidden;
        std::chrono::milliseconds Limit;
        QByteArray Parameter_File;
    };

    // Reads the parameter file at the moment of the start, so a test can prove the file was
    // complete before the updater ran, then returns the scripted Result.
    Program_Run Start(const QString& NomeSW, const QString& Parameter, bool tipo,
                      std::chrono::milliseconds limit, Clock& /*clock*/) override {
        Calls.push_back({NomeSW, Parameter, tipo, limit, Read_Test_File(Parameter_File_Path)});
        return Result;
    }

    // Must be set before any start; Start_With_Project points it at the dialog's parameter file.
    QString Parameter_File_Path;
    // By default the updater ends with code 0; tests replace it to play failures and time limits.
    Program_Run Result{Program_Result::Ended, 0, {}};
    std::vector<Call> Calls;
};

// Runs a step of its own in the middle of each echo request, while the dialog waits.
class Echo_With_Hook final : public Echo_Client {
public:
    // Keeps a reference only, so the wrapped client must outlive the hook.
    explicit Echo_With_Hook(Echo_Client& inner) : Inner_(inner) {}
    // The hook runs before the request is forwarded, so it sees the dialog in the state it holds
    // while waiting for the device.
    Echo_Reply Ping(const QString& host, std::chrono::milliseconds timeout) override {
        if (During) {
            During();
        }
        return Inner_.Ping(host, timeout);
    }
    // Empty means no step; tests reset it to nullptr when they are done with it.
    std::function<void()> During;

private:
    Echo_Client& Inner_;
};

class Update_Dialog : public Gui_Fixture {
protected:
    // Order matters: the project must exist and the fakes must be installed in the dialog before
    // step 6 is used.
    void Start_With_Project() {
        Start();
        ASSERT_EQ(Create_Project(State, QStringLiteral("Boat")), std::nullopt);
        Boot()->Set_Echo_Client(&Hooked);
        Boot()->Set_Clock(&Clock);
        Boot()->Set_Program_Starter(&Starter);
        Starter.Parameter_File_Path = Parameter_File();
    }

    TFBoot* Boot() const { return Windows.Boot; }
    // Builds the object names E_IP1 to E_IP4 from an octet number from 1 to 4.
    QLineEdit* Edit(int octet) const {
        return Control<QLineEdit>(Boot(), QStringLiteral("E_IP%1").arg(octet).toUtf8().constData());
    }
    QStringList Octets() const {
        return {Edit(1)->text(), Edit(2)->text(), Edit(3)->text(), Edit(4)->text()};
    }
    // Expects exactly four strings, one per octet edit, in order.
    void Set_Octets(const QStringList& octets) const {
        for (int octet = 1; octet <= 4; ++octet) {
            Edit(octet)->setText(octets[octet - 1]);
        }
    }
    QString Parameter_File() const { return Ethernet_Update_File(Exe_Path); }

    // Step 6 of the main window.
    void Step_6() { Click(Button("Btn_CreateBin")); }

    // The declaration order is also the construction order: the echo client needs the clock, and
    // the hook needs the echo client.
    Fake_Clock Clock;
    Scripted_Echo_Client Echo{Clock};
    Echo_With_Hook Hooked{Echo};
    Recording_Starter Starter;
};

TEST_F(Update_Dialog, Is_Laid_Out_With_Its_Texts_And_Retexted_By_Change_Language) {
    Start_With_Project();
    EXPECT_EQ(Boot()->parentWidget(), Main());
    // The dialog has a fixed size; equal minimum and maximum sizes mean it cannot be resized.
    EXPECT_EQ(Boot()->size(), QSize(449, 69 + 49 + 72 + 40));
    EXPECT_EQ(Boot()->minimumSize(), Boot()->maximumSize());
    EXPECT_EQ(Boot()->windowTitle(), u"Update Device by Ethernet (UDP)");
    // A value of -1 means the control has no caption or no hint to check.
    struct Case {
        const char* Name;
        int Caption; // -1: none
        int Hint;    // -1: none
    };
    const Case cases[] = {
        {"L_SW_Desc", 1003, -1},
        {"L_IP_Address", 1006, -1},
        {"E_IP1", -1, 1021},
        {"E_IP2", -1, 1022},
        {"E_IP3", -1, 1023},
        {"E_IP4", -1, 1024},
        {"L_Update_Option", 1014, -1},
        {"CB_Update_Options", -1, 1032},
        {"CB_Update_Option_Read_Back", 1018, 1033},
        {"Btn_Cancel", 1019, 1034},
        {"Btn_Update", 1020, 1035},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget* control = Control(Boot(), c.Name);
        if (c.Caption >= 0) {
            // The caption is read through the generic text property, so labels, buttons and the
            // check box share one check.
            const QString caption = control->property("text").toString();
            EXPECT_EQ(caption, English_Default_Text(c.Caption));
        }
        EXPECT_EQ(control->toolTip(), c.Hint >= 0 ? English_Default_Text(c.Hint) : QString());
    }
    EXPECT_EQ(Control<QLabel>(Boot(), "L_SW_Code")->text(), u"KR40217");
    const auto* options = Control<QComboBox>(Boot(), "CB_Update_Options");
    ASSERT_EQ(options->count(), 3);
    EXPECT_EQ(options->itemText(0), u"Firmware + Configuration");
    EXPECT_EQ(options->itemText(2), u"Configuration");
    // Before the dialog is first shown, all four octets hold 0.
    EXPECT_EQ(Octets(), QStringList(4, QStringLiteral("0")));

    // Only the loaded texts change; Change_Language must retext the open dialog's title and combo
    // items in place.
    State.Lang_Text.Set_Text(1002, QStringLiteral("Aggiorna dispositivo"));
    State.Lang_Text.Set_Text(1016, QStringLiteral("Solo firmware"));
    Main()->Change_Language();
    EXPECT_EQ(Boot()->windowTitle(), u"Aggiorna dispositivo");
    EXPECT_EQ(options->itemText(1), u"Solo firmware");
}

TEST_F(Update_Dialog, Show_Takes_A_Valid_Remembered_Address_And_The_Remembered_Choices) {
    Start_With_Project();
    struct Case {
        const char* Remembered;
        QStringList Octets;
    };
    const QStringList typed = {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                               QStringLiteral("10")};
    // Only a complete address with four in-range octets replaces the octets; three octets, an
    // octet of 400 or an empty string leave the typed values.
    const Case cases[] = {
        {"192.168.2.205",
         {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("2"), QStringLiteral("205")}},
        {"10.0.0", typed},
        {"1.2.3.400", typed},
        {"", typed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Remembered);
        // Each case starts from the same typed octets, so a kept value can be told from a taken
        // one.
        Set_Octets(typed);
        State.Last_IP_Address = QString::fromUtf8(c.Remembered);
        State.Update_Option_Index = 2;
        State.Update_Read_Back = false;
        Step_6();
        EXPECT_TRUE(Boot()->isVisible());
        EXPECT_EQ(Boot()->Form_Type, 1);
        EXPECT_EQ(Octets(), c.Octets);
        EXPECT_EQ(Control<QComboBox>(Boot(), "CB_Update_Options")->currentIndex(), 2);
        EXPECT_FALSE(Control<QCheckBox>(Boot(), "CB_Update_Option_Read_Back")->isChecked());
        // Showing puts the focus on the first octet.
        EXPECT_EQ(Boot()->focusWidget(), Edit(1));
        Click(Control(Boot(), "Btn_Cancel"));
        EXPECT_FALSE(Boot()->isVisible());
    }
    EXPECT_TRUE(Messages.Boxes.empty());
}

TEST_F(Update_Dialog, A_Dot_Moves_To_The_Next_Octet_And_Is_Never_Typed) {
    Start_With_Project();
    Step_6(); // shows 192.168.2.205, the remembered default
    // Each key goes to whichever edit has the focus, so a dot moves the typing on. On the fourth
    // octet a dot has no next edit and is dropped, so 10 and 5 run together into 105.
    for (const QChar key : QStringLiteral("192.168.1.10.5")) {
        QTest::keyClick(Boot()->focusWidget(), key.toLatin1());
    }
    EXPECT_EQ(Octets(), (QStringList{QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("1"),
                                     QStringLiteral("105")}));
}

TEST_F(Update_Dialog, An_Answering_Device_Gets_The_Parameter_File_And_The_Updater) {
    Start_With_Project();
    Step_6();
    // The octet 002 keeps its leading zeros in the host string the echo check uses and in the
    // remembered address.
    Set_Octets({QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("002"), QStringLiteral("205")});
    Control<QComboBox>(Boot(), "CB_Update_Options")->setCurrentIndex(1);
    Control<QCheckBox>(Boot(), "CB_Update_Option_Read_Back")->setChecked(false);
    Echo.Script = {Outcome::Reply};
    Click(Control(Boot(), "Btn_Update"));

    EXPECT_TRUE(Messages.Boxes.empty());
    // One check sends two echo requests to the same host.
    EXPECT_EQ(Echo.Hosts, QStringList(2, QStringLiteral("192.168.002.205")));
    ASSERT_EQ(Starter.Calls.size(), 1u);
    const Recording_Starter::Call& call = Starter.Calls.front();
    EXPECT_EQ(call.Program, Updater_Program(Exe_Path));
    EXPECT_EQ(call.Parameter, QString());
    EXPECT_FALSE(call.Hidden);
    // The updater gets 150 seconds, the limit that the time-limit message names.
    EXPECT_EQ(call.Limit, 150000ms);
    // Written before the updater started, for the choices on the screen.
    QTemporaryDir expected_dir;
    const QString expected = Ethernet_Update_File(expected_dir.path());
    Write_Ethernet_Update_File(expected, {QStringLiteral("192.168.002.205"), 1, false,
                                          Exe_Path + QStringLiteral("/MASTER"), State.Project_Path});
    EXPECT_EQ(call.Parameter_File, Read_Test_File(expected));
    // Only after a successful start does the dialog remember the address and the choices in State.
    EXPECT_EQ(State.Last_IP_Address, u"192.168.002.205");
    EXPECT_EQ(State.Update_Option_Index, 1);
    EXPECT_FALSE(State.Update_Read_Back);
    EXPECT_TRUE(Boot()->isVisible()); // the user leaves with Cancel
    EXPECT_FALSE(Boot()->Busy());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Update_Dialog, No_Answer_Or_A_Bad_Address_Writes_And_Runs_Nothing) {
    Start_With_Project();
    struct Case {
        std::deque<Outcome> Script;
        Recording_Message_Box::Kind Box;
        int Entry;
    };
    // A device must answer both requests: a reply followed by silence counts as not found, like
    // silence alone. An echo error gives an error box instead.
    const Case cases[] = {
        {{Outcome::Reply, Outcome::Silent},
         Recording_Message_Box::Kind::Warning,
         1036}, // "Device Not Found!"
        {{Outcome::Silent}, Recording_Message_Box::Kind::Warning, 1036},
        {{Outcome::Error}, Recording_Message_Box::Kind::Error, 1037}, // "Error!!! Check the Ip Address"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Entry);
        Step_6();
        Set_Octets({QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        // Clearing the boxes makes each case count only its own message.
        Messages.Boxes.clear();
        Echo.Script = c.Script;
        Click(Control(Boot(), "Btn_Update"));
        EXPECT_EQ(Messages.Boxes.size(), 1u);
        // Without a box the case closes the dialog and skips the checks that would read front() of
        // an empty list.
        if (Messages.Boxes.empty()) {
            Boot()->reject();
            continue;
        }
        EXPECT_EQ(Messages.Boxes.front().Box, c.Box);
        // An echo failure adds what the echo client found wrong after the text.
        EXPECT_EQ(Messages.Boxes.front().Text,
                  c.Entry == 1037 ? English_Default_Text(c.Entry) +
                                        QStringLiteral("\n\nThe echo request to 10.1.2.3 cannot be sent: "
                                                       "scripted failure.")
                                  : English_Default_Text(c.Entry));
        EXPECT_EQ(Messages.Boxes.front().Parent, Boot());
        EXPECT_TRUE(Boot()->isVisible());
        Boot()->reject();
    }
    // None of the failures wrote the parameter file, started the updater or replaced the
    // remembered default address.
    EXPECT_FALSE(QFileInfo::exists(Parameter_File()));
    EXPECT_TRUE(Starter.Calls.empty());
    EXPECT_EQ(State.Last_IP_Address, u"192.168.2.205");
}

TEST_F(Update_Dialog, While_Busy_It_Shows_So_And_Neither_Closes_Nor_Starts_A_Second_Update) {
    Start_With_Project();
    Step_6();
    Echo.Script = {Outcome::Reply};
    int checks = 0;
    // Runs once per echo request while the dialog is busy: the busy cursor, the status text and
    // the disabled button must show, and a second update click, close, reject and Escape must all
    // leave the dialog open.
    Hooked.During = [&] {
        ++checks;
        EXPECT_TRUE(Boot()->Busy());
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(Control<QLabel>(Boot(), "L_Status")->text().isEmpty());
        EXPECT_FALSE(Control(Boot(), "Btn_Update")->isEnabled());
        Boot()->Btn_UpdateClick(); // ignored
        Boot()->close();
        Boot()->reject();
        QTest::keyClick(Boot(), Qt::Key_Escape);
        EXPECT_TRUE(Boot()->isVisible());
    };
    Click(Control(Boot(), "Btn_Update"));
    // A hook count of 2 means one check of two requests, so the second click started nothing.
    EXPECT_EQ(checks, 2);                // the two requests of one check, no second check
    EXPECT_EQ(Starter.Calls.size(), 1u); // one updater run
    EXPECT_FALSE(Boot()->Busy());
    EXPECT_TRUE(Control(Boot(), "Btn_Update")->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    Click(Control(Boot(), "Btn_Cancel"));
    EXPECT_FALSE(Boot()->isVisible());
}

TEST_F(Update_Dialog, An_Updater_That_Cannot_Start_Or_Outlives_The_Limit_Is_Reported) {
    Start_With_Project();
    Step_6();
    struct Case {
        Program_Run Run;
        Recording_Message_Box::Kind Box;
        const char* Says;
    };
    // A start failure carries the system's error text into an error box, while a time limit gives
    // a warning naming 150 seconds. Both messages name the updater's native path.
    const Case cases[] = {
        {{Program_Result::Not_Started, 0, QStringLiteral("No such file or directory")},
         Recording_Message_Box::Kind::Error,
         "could not be started: No such file or directory"},
        {{Program_Result::Time_Limit, 0, {}},
         Recording_Message_Box::Kind::Warning,
         "still running after 150 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Says);
        Messages.Boxes.clear();
        Starter.Result = c.Run;
        Echo.Script = {Outcome::Reply};
        Click(Control(Boot(), "Btn_Update"));
        EXPECT_EQ(Messages.Boxes.size(), 1u);
        if (Messages.Boxes.empty()) {
            continue;
        }
        EXPECT_EQ(Messages.Boxes.front().Box, c.Box);
        EXPECT_TRUE(Messages.Boxes.front().Text.contains(QString::fromUtf8(c.Says)))
            << Messages.Boxes.front().Text.toStdString();
        EXPECT_TRUE(
            Messages.Boxes.front().Text.contains(QDir::toNativeSeparators(Updater_Program(Exe_Path))));
    }
}

TEST_F(Update_Dialog, A_Status_Longer_Than_Its_Line_Is_Cut_With_The_Whole_Text_As_Hint) {
    Start_With_Project();
    Step_6();
    // An updater ending with code 1 raises no box; the status line reports the path and the code
    // instead.
    Starter.Result = {Program_Result::Ended, 1, {}};
    Echo.Script = {Outcome::Reply};
    Click(Control(Boot(), "Btn_Update"));
    EXPECT_TRUE(Messages.Boxes.empty()); // the updater reports its own failure
    const auto* status = Control<QLabel>(Boot(), "L_Status");
    const QString whole =
        Text(1046).arg(QDir::toNativeSeparators(Updater_Program(Exe_Path)), QStringLiteral("1"));
    // The ASSERT guards the premise: the whole text must be wider than the label, or the elision
    // checks below prove nothing.
    ASSERT_GT(status->fontMetrics().horizontalAdvance(whole), status->width()); // the case this test is about
    EXPECT_EQ(status->toolTip(), whole);
    EXPECT_NE(status->text(), whole);
    // The cut text ends in an ellipsis and fits the label, while the tooltip keeps the whole text.
    EXPECT_TRUE(status->text().endsWith(QChar(0x2026))) << status->text().toStdString();
    EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->width());
}

TEST_F(Update_Dialog, Status_Lines_And_Boxes_Come_From_The_Chosen_Language) {
    Start_With_Project();
    const QString language = QStringLiteral(QUILLAN_SOURCE_DIR "/src/app/LANGUAGE/Deutsch.lng");
    // After the German file is loaded, Text() gives German entries while English_Default_Text
    // stays English, which the check on entry 1040 confirms.
    ASSERT_TRUE(State.Lang_Text.Load_Lng_File(language).isEmpty());
    Step_6();
    Set_Octets({QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    QString checking;
    Hooked.During = [&] {
        // Tooltip and text are joined because the visible text may be cut, while the tooltip holds
        // all of it.
        checking =
            Control<QLabel>(Boot(), "L_Status")->toolTip() + Control<QLabel>(Boot(), "L_Status")->text();
    };
    Echo.Script = {Outcome::Silent};
    Click(Control(Boot(), "Btn_Update"));
    EXPECT_TRUE(checking.contains(Text(1040).arg(QStringLiteral("10.1.2.3")))) << checking.toStdString();
    EXPECT_NE(Text(1040), English_Default_Text(1040));
    EXPECT_EQ(Messages.Texts(Recording_Message_Box::Kind::Warning), QStringList{Text(1036)});
}

TEST_F(Update_Dialog, A_Row_Its_Editor_Refuses_Keeps_The_Dialog_Closed_And_Is_Named) {
    Start_With_Project();
    // The compile would send row 3 as PGN 0 with its 1000 bytes; the editor ends its table at row 2.
    const auto rule = [](const char* pgn, const char* transport, const char* bytes) {
        return Fields{{QStringLiteral("PGN"), QString::fromUtf8(pgn)},
                      {QStringLiteral("SA"), QStringLiteral("1")},
                      {QStringLiteral("TP"), QString::fromUtf8(transport)},
                      {QStringLiteral("FP"), QStringLiteral("N")},
                      {QStringLiteral("TP_Start"), QStringLiteral("0")},
                      {QStringLiteral("TP_NByte"), QString::fromUtf8(bytes)}};
    };
    // Step 6 refuses before the dialog opens. It names the row in an error box parented to the
    // main window and writes no second image.
    Write_Rec_Frames(State.Project_Path,
                     {rule("127250", "N", "8"), rule("", "N", "8"), rule("126996", "Y", "1000")});
    Step_6();
    EXPECT_EQ(Messages.Errors(),
              QStringList{QStringLiteral("NMEA_Rec_Frames.xml: Error in row 2") + Text(2000)});
    EXPECT_EQ(Messages.Boxes.front().Parent, Main());
    EXPECT_FALSE(Boot()->isVisible());
    EXPECT_FALSE(QFileInfo::exists(State.Project_Path + QStringLiteral("/bin/bank2.bin")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Update_Dialog, Step_6_Compiles_First_And_Opens_Nothing_When_The_Project_Does_Not_Compile) {
    Start_With_Project();
    // 513 rules pass their rows, but the gateway's receive table holds 512.
    std::vector<Fields> rules(513, Fields{{QStringLiteral("PGN"), QStringLiteral("127250")},
                                          {QStringLiteral("SA"), QStringLiteral("1")},
                                          {QStringLiteral("TP_Start"), QStringLiteral("0")},
                                          {QStringLiteral("TP_NByte"), QStringLiteral("1")}});
    // Too many rows make the compile fail. The error names the file and the row count, opens no
    // dialog and writes no image or parameter file.
    Write_Rec_Frames(State.Project_Path, rules);
    Step_6();
    ASSERT_EQ(Messages.Errors().size(), 1);
    const QString error = Messages.Errors().front();
    EXPECT_TRUE(error.contains(QStringLiteral("NMEA_Rec_Frames.xml"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("513 rows"))) << error.toStdString();
    EXPECT_EQ(Messages.Boxes.front().Parent, Main());
    EXPECT_FALSE(Boot()->isVisible());
    EXPECT_FALSE(QFileInfo::exists(State.Project_Path + QStringLiteral("/bin/bank1.bin")));
    EXPECT_FALSE(QFileInfo::exists(State.Project_Path + QStringLiteral("/bin/bank2.bin")));
    EXPECT_FALSE(QFileInfo::exists(Parameter_File()));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Images that cannot be written stop the update as well: no stale image reaches the gateway.
    rules.resize(1);
    Write_Rec_Frames(State.Project_Path, rules);
    const QString bank2 = State.Project_Path + QStringLiteral("/bin/bank2.bin");
    // A folder at the second image's path makes that image unwritable, and the error names it with
    // native separators.
    ASSERT_TRUE(QDir().mkpath(bank2));
    Messages.Boxes.clear();
    Step_6();
    ASSERT_EQ(Messages.Errors().size(), 1);
    EXPECT_TRUE(Messages.Errors().front().contains(QDir::toNativeSeparators(bank2)))
        << Messages.Errors().front().toStdString();
    EXPECT_FALSE(Boot()->isVisible());

    // Once the folder is gone, step 6 compiles, writes both images and opens the dialog without a
    // box.
    ASSERT_TRUE(QDir(bank2).removeRecursively());
    Messages.Boxes.clear();
    Step_6();
    EXPECT_TRUE(Messages.Boxes.empty());
    EXPECT_TRUE(Boot()->isVisible());
    EXPECT_TRUE(QFileInfo(State.Project_Path + QStringLiteral("/bin/bank1.bin")).isFile());
    EXPECT_TRUE(QFileInfo(State.Project_Path + QStringLiteral("/bin/bank2.bin")).isFile());
}

// Beside the address the dialog says how many fields differ from the images of the last update, which
// an updater ending with status 0 leaves in bin/sent; Changes... lists them as quillan-cli diff does.
TEST_F(Update_Dialog, Says_What_Changed_Since_The_Last_Update_And_Lists_It) {
    Start_With_Project();
    Step_6();
    QLabel* review = Control<QLabel>(Boot(), "L_Review");
    EXPECT_EQ(review->text(), u"This is the project's first update");
    QPushButton* changes = Control<QPushButton>(Boot(), "Btn_Changes");
    EXPECT_EQ(changes->text(), English_Default_Text(2320));
    EXPECT_EQ(changes->toolTip(), English_Default_Text(2321));
    // The summary and the button lie where no other control is.
    for (QWidget* added : {static_cast<QWidget*>(review), static_cast<QWidget*>(changes)}) {
        for (QWidget* other : added->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            SCOPED_TRACE(other->objectName().toStdString());
            EXPECT_TRUE(other == added || !other->geometry().intersects(added->geometry()));
        }
        EXPECT_TRUE(added->parentWidget()->rect().contains(added->geometry()));
    }

    // An updater that fails keeps nothing; one that ends with status 0 keeps what it sent.
    const QString sent = Sent_Folder(State.Project_Path);
    Control<QComboBox>(Boot(), "CB_Update_Options")->setCurrentIndex(2);
    // Option 2 is chosen, and an updater ending with code 3 must leave no sent folder.
    Starter.Result = {Program_Result::Ended, 3, {}};
    Echo.Script = {Outcome::Reply};
    Click(Control(Boot(), "Btn_Update"));
    EXPECT_FALSE(QFileInfo::exists(sent));
    Starter.Result = {Program_Result::Ended, 0, {}};
    Click(Control(Boot(), "Btn_Update"));
    // After the code 0 run, the sent folder holds byte copies of both current images, so the
    // review finds no changes.
    ASSERT_EQ(Starter.Calls.size(), 2u);
    EXPECT_EQ(Read_Test_File(sent + QStringLiteral("/bank1.bin")),
              Read_Test_File(Bank1_Path(State.Project_Path)));
    EXPECT_EQ(Read_Test_File(sent + QStringLiteral("/bank2.bin")),
              Read_Test_File(Bank2_Path(State.Project_Path)));
    EXPECT_EQ(review->text(), u"No changes since the last update");

    // A new compile while the dialog is open: the review before the echo check already counts it.
    Write_ParGen(State.Project_Path,
                 {{QStringLiteral("MQTT_Server_URL"), QStringLiteral("broker.example.com")},
                  {QStringLiteral("NTP_Poll_Time"), QStringLiteral("120")}});
    // Changing the parameters and saving fresh images gives a real difference. The expected review
    // comes from the same Review_Update the dialog uses.
    Save_Banks(State.Project_Path, Build_Banks(State.Project_Path));
    const Update_Review expected = Review_Update(State.Project_Path, State.Lang_Text);
    ASSERT_GE(expected.Count, 2);
    QString during_echo;
    // The hook captures the summary while the echo check is pending, which proves the review was
    // recounted when Update was clicked.
    Hooked.During = [&] { during_echo = review->text(); };
    // Code 3 keeps the sent folder from the earlier run, so the difference stays for the changes
    // window.
    Starter.Result = {Program_Result::Ended, 3, {}};
    Click(Control(Boot(), "Btn_Update"));
    Hooked.During = nullptr;
    EXPECT_EQ(during_echo, QStringLiteral("%1 changes since the last update").arg(expected.Count));

    Click(changes);
    // The changes window shows the review summary and its lines joined by newlines.
    TFUpdate_Changes* window = Boot()->Changes_Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), English_Default_Text(2322));
    EXPECT_EQ(Control<QLabel>(window, "L_Summary")->text(), expected.Summary);
    EXPECT_EQ(Control<QPlainTextEdit>(window, "M_Changes")->toPlainText(), expected.Lines.join(u'\n'));
    EXPECT_TRUE(Control<QPlainTextEdit>(window, "M_Changes")->toPlainText().contains(u"broker.example.com"));
    Click(Control(window, "Btn_Close"));
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace quillan::test
