/*
 * Checks the main window against the settings file Quillan.xml and the folders beside Exe_Path.
 * The tests cover what the first Start creates, the fixed position and text of each control, the
 * Tab order, and how the step buttons depend on an active project. They also check how the
 * remembered project and flags are read at Start and written on close or on confirmed options.
 * Further tests drive the version-check timer and its download link, the ellipsis on long project
 * names, recovery from a broken or unwritable settings file, and re-texting after a language
 * change. Settings are written with Write_Settings before Start, because the window reads them at
 * Start. Step actions, the options action and the version check are replaced through setters, so
 * the tests can record the calls and answer them.
 */
#include "core/localisation/text_table.h"
#include "core/projects/project_folders.h"
#include "support/gui_fixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QPixmap>
#include <QTimer>

namespace quillan::test {
namespace {

using Main_Window = Gui_Fixture;

// These are the exact bytes Btn_Close writes when Start found no settings file. They hold an empty
// project name, the default address and language, and all four internet flags at 0, with a final
// newline.
const QByteArray Default_Settings_File =
    "<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress>192.168.2.205</ipaddress>"
    "</lastipadd><lastlang><language>English</language></lastlang><lastinternet><enable_internet>0"
    "</enable_internet><enable_update>0</enable_update><enable_jump_field_tables>0</enable_jump_field_tables>"
    "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>\n";

// These are the five step buttons that need an active project. Clicked in this order they run step
// actions 2 to 6, so Btn_New and Btn_Open are not among them.
const char* const Project_Steps[] = {"Btn_Prm_Gen", "Btn_MQTT_Set_Topic", "Btn_CAN_Rec_Frame",
                                     "Btn_CAN_Send_Frame", "Btn_CreateBin"};

TEST_F(Main_Window, First_Start_Prepares_Folders_Shows_No_Project_And_Close_Writes_The_Defaults) {
    Start();
    // The first Start creates these three folders beside Exe_Path.
    for (const char* folder : {"MASTER", "PROJECTS", "LANGUAGE"}) {
        EXPECT_TRUE(QFileInfo(Exe_Path + u'/' + QString::fromUtf8(folder)).isDir()) << folder;
    }
    EXPECT_EQ(Main()->windowTitle(), u"Velmora - Configurator KR40217 - NMEA 2000 / MQTT ");
    EXPECT_EQ(Label_Text("L_SW_Code"), u"KR40217");
    EXPECT_EQ(Label_Text("L_SW_Desc"), u"NMEA 2000 / MQTT - Converter");
    // Entries 9 and 10 fill the two project labels while none is open. The check after them pins
    // the English wording of entry 9.
    EXPECT_EQ(Label_Text("L_Name_Conf"), English_Default_Text(9));
    EXPECT_EQ(Label_Text("L_Name_Conf_L2"), English_Default_Text(10));
    EXPECT_EQ(Label_Text("L_Name_Conf"), u"None Configuration Opened ");
    EXPECT_EQ(State.Last_IP_Address, u"192.168.2.205");
    EXPECT_EQ(State.Language_Name, u"English");
    // The update timer stays off because both internet flags start at 0.
    EXPECT_FALSE(Control<QTimer>(Main(), "Timer_Update")->isActive());
    EXPECT_TRUE(Messages.Boxes.empty());

    // No settings file exists until the window is closed, and the file written then must match the
    // defaults byte for byte.
    EXPECT_FALSE(QFileInfo::exists(Exe_Path + QStringLiteral("/Quillan.xml")));
    Click(Button("Btn_Close"));
    EXPECT_FALSE(Main()->isVisible());
    EXPECT_EQ(Read_Test_File(Exe_Path + QStringLiteral("/Quillan.xml")).toStdString(),
              Default_Settings_File.toStdString());
}

TEST_F(Main_Window, Lays_Out_Every_Control_With_Its_Text) {
    Start();
    // The window's size is fixed at 694 by 484, and it has no minimize or maximize buttons.
    EXPECT_EQ(Main()->size(), QSize(694, 484));
    EXPECT_EQ(Main()->minimumSize(), Main()->maximumSize());
    EXPECT_FALSE(Main()->windowFlags() & Qt::WindowMinMaxButtonsHint);
    struct Case {
        const char* Name;
        QRect Geometry;
        int Caption; // text-table entry, -1 for none
        // This is the text-table entry for the tooltip. Every button in the table has one.
        int Hint;
    };
    // The step buttons sit 44 pixels apart, from y 112 down to 332. The three 50-pixel icon
    // buttons are 58 apart at the top right, ending at x 682 inside the 694-pixel width.
    const Case cases[] = {
        {"Btn_New", {80, 112, 170, 36}, 15, 22},
        {"Btn_Open", {258, 112, 170, 36}, 16, 23},
        {"Btn_Prm_Gen", {80, 156, 170, 36}, 20, 24},
        {"Btn_MQTT_Set_Topic", {80, 200, 170, 36}, 21, 25},
        {"Btn_CAN_Rec_Frame", {80, 244, 170, 36}, 31, 54},
        {"Btn_CAN_Send_Frame", {80, 288, 170, 36}, 33, 55},
        {"Btn_CreateBin", {80, 332, 170, 36}, 17, 26},
        {"Btn_Info", {516, 8, 50, 50}, -1, 12},
        {"Btn_Opz", {574, 8, 50, 50}, -1, 13},
        {"Btn_Close", {632, 8, 50, 50}, -1, 14},
    };
    for (const Case& c : cases) {
        QAbstractButton* button = Button(c.Name);
        EXPECT_EQ(button->geometry(), c.Geometry) << c.Name;
        EXPECT_EQ(button->text(), c.Caption < 0 ? QString() : English_Default_Text(c.Caption)) << c.Name;
        EXPECT_EQ(button->toolTip(), English_Default_Text(c.Hint)) << c.Name;
        EXPECT_EQ(button->focusPolicy(), Qt::StrongFocus) << c.Name;
        EXPECT_TRUE(button->isVisible()) << c.Name;
    }
    EXPECT_FALSE(Button("Btn_Info")->icon().isNull());
    EXPECT_EQ(Button("Btn_New")->text(), u"New Configuration");

    EXPECT_EQ(Control(Main(), "L_Begin")->pos(), QPoint(16, 84));
    EXPECT_EQ(Label_Text("L_Begin"), English_Default_Text(0));
    // Step labels sit at y = 84 + 44 × step; step 6, for example, sits at 348. Labels 7 and 8
    // exist but are hidden, so their text is not checked.
    for (int step = 1; step <= 8; ++step) {
        const QByteArray name = QByteArrayLiteral("L_Step_") + QByteArray::number(step);
        auto* label = Control<QLabel>(Main(), name.constData());
        EXPECT_EQ(label->pos(), QPoint(16, 84 + 44 * step)) << name.constData();
        EXPECT_EQ(label->isVisible(), step <= 6) << name.constData();
        if (step <= 6) {
            EXPECT_EQ(label->text(), English_Default_Text(step));
        }
    }
    EXPECT_EQ(Control(Main(), "Shape2")->geometry(), QRect(80, 70, 348, 36));
    EXPECT_EQ(Control(Main(), "L_Name_Conf")->pos(), QPoint(87, 75));
    EXPECT_EQ(Control(Main(), "L_Name_Conf_L2")->pos(), QPoint(87, 88));
    EXPECT_EQ(Control(Main(), "Shape1")->geometry(), QRect(10, 383, 674, 1));
    EXPECT_EQ(Control(Main(), "L_SW_Code")->pos(), QPoint(16, 8));
    EXPECT_EQ(Control(Main(), "L_SW_Desc")->pos(), QPoint(16, 42));
    // The maker's address stands on the row of step 6 and ends inside the window.
    EXPECT_EQ(Control(Main(), "L_Velmora")->y(), 348);
    // The right edge must be at most 684, which keeps the label inside the window's 694-pixel
    // width.
    EXPECT_LE(Control(Main(), "L_Velmora")->x(), 565);
    EXPECT_LE(Control(Main(), "L_Velmora")->geometry().right(), 684);
    EXPECT_EQ(Label_Text("L_Velmora"), u"www.velmora.example");
    EXPECT_EQ(Control(Main(), "LL_Update")->pos(), QPoint(208, 19));
    // The update link stays hidden until a version check reports a newer version.
    EXPECT_FALSE(Control(Main(), "LL_Update")->isVisible());

    const QPixmap picture = Main()->grab();
    EXPECT_EQ(picture.size(), QSize(694, 484));
    if (const QString folder = qEnvironmentVariable("QUILLAN_SCREENSHOT_DIR"); !folder.isEmpty()) {
        picture.save(folder + QStringLiteral("/main_window.png"));
    }
}

TEST_F(Main_Window, Tab_Moves_Along_The_Steps_And_Space_Presses_A_Step) {
    Start();
    // Keyboard focus moves only inside the active window, so the window is made active before Tab
    // is sent.
    QApplication::setActiveWindow(Main());
    Button("Btn_New")->setFocus();
    // Focus runs down the step buttons, then across the three icon buttons, and wraps back to
    // Btn_New.
    const char* const order[] = {
        "Btn_Open",           "Btn_Prm_Gen",   "Btn_MQTT_Set_Topic", "Btn_CAN_Rec_Frame",
        "Btn_CAN_Send_Frame", "Btn_CreateBin", "Btn_Info",           "Btn_Opz",
        "Btn_Close",          "Btn_New"};
    for (const char* expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QWidget* focus = QApplication::focusWidget();
        EXPECT_NE(focus, nullptr) << "after Tab towards " << expected;
        if (focus == nullptr) {
            break; // nothing further can receive a Tab
        }
        EXPECT_EQ(focus->objectName(), QString::fromUtf8(expected));
    }
    Button("Btn_Prm_Gen")->setFocus();
    // Space presses the focused step button, which gives the same refusal as a click when no
    // project is active.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(Messages.Errors(), QStringList{Text(18)});
}

TEST_F(Main_Window, Steps_Need_An_Active_Project) {
    Start();
    std::vector<int> opened;
    for (int step = 2; step <= 6; ++step) {
        // Each step action records its own number, so the test sees which ones ran and in what
        // order.
        Main()->Set_Step_Action(step, [&opened, step] { opened.push_back(step); });
    }
    for (const char* name : Project_Steps) {
        Click(Button(name));
    }
    // There is one error for each of the five buttons, and each error box is parented to the main
    // window.
    EXPECT_EQ(Messages.Errors(), QStringList(5, u"Error! Project not Valid"_qs));
    EXPECT_EQ(Messages.Boxes.front().Parent, Main());
    EXPECT_TRUE(opened.empty());

    // Create_Project returns nullopt when it succeeds.
    ASSERT_EQ(Create_Project(State, QStringLiteral("Boat")), std::nullopt);
    Messages.Boxes.clear();
    for (const char* name : Project_Steps) {
        Click(Button(name));
    }
    EXPECT_TRUE(Messages.Boxes.empty());
    EXPECT_EQ(opened, (std::vector<int>{2, 3, 4, 5, 6}));
}

// The name is kept and written back, but the window names no project: none is open.
TEST_F(Main_Window, Remembered_Project_Whose_Folder_Is_Gone_Is_Kept_But_Neither_Named_Nor_Active) {
    // The remembered project has no folder, so Start opens nothing, although the name and address
    // are kept.
    Write_Settings("<Conf_Settings><lastproj><projectname>Gone</projectname></lastproj>"
                   "<lastipadd><ipaddress>10.0.0.9</ipaddress></lastipadd></Conf_Settings>");
    Start();
    EXPECT_EQ(Label_Text("L_Name_Conf"), Text(9));
    EXPECT_EQ(Label_Text("L_Name_Conf_L2"), Text(10));
    EXPECT_EQ(State.Project_Path, QString());
    Click(Button("Btn_Prm_Gen"));
    EXPECT_EQ(Messages.Errors(), QStringList{Text(18)});

    // Closing through close() rather than Btn_Close still writes the settings, with the unknown
    // name and the address unchanged.
    Main()->close(); // the close box
    const QByteArray written = Read_Test_File(Exe_Path + QStringLiteral("/Quillan.xml"));
    EXPECT_TRUE(written.contains("<projectname>Gone</projectname>"));
    EXPECT_TRUE(written.contains("<ipaddress>10.0.0.9</ipaddress>"));
}

TEST_F(Main_Window, Remembered_Project_That_Exists_Is_Active) {
    QDir().mkpath(Projects_Path() + QStringLiteral("/Boat"));
    Write_Settings("<Conf_Settings><lastproj><projectname>Boat</projectname></lastproj></Conf_Settings>");
    Start();
    EXPECT_EQ(State.Project_Path, Projects_Path() + QStringLiteral("/Boat"));
    // File paths for the project are built from its folder as soon as Start opens it.
    EXPECT_EQ(State.ParGen_File, Projects_Path() + QStringLiteral("/Boat/ParGen.xml"));
    EXPECT_EQ(Label_Text("L_Name_Conf_L2"), u"Boat");
    Click(Button("Btn_CreateBin"));
    EXPECT_TRUE(Messages.Boxes.empty());
}

TEST_F(Main_Window, Version_Timer_Follows_The_Two_Internet_Flags) {
    struct Case {
        const char* Internet;
        const char* Update;
        bool Active;
    };
    // The timer runs only when both flags read exactly 1, and "true" does not count as on. The
    // interval is 60,000 ms, one minute, in every case.
    const Case cases[] = {{"1", "1", true}, {"1", "0", false}, {"0", "1", false}, {"1", "true", false}};
    for (const Case& c : cases) {
        Write_Settings(QByteArrayLiteral("<Conf_Settings><lastinternet><enable_internet>") + c.Internet +
                       "</enable_internet><enable_update>" + c.Update +
                       "</enable_update></lastinternet></Conf_Settings>");
        // Each case builds its own window with a fresh state and recorder, so the cases share
        // nothing with the fixture's window.
        Application_State state;
        Recording_Message_Box messages;
        TFQuillanFirmWare window(state, messages, Exe_Path);
        auto* timer = Control<QTimer>(&window, "Timer_Update");
        EXPECT_EQ(timer->isActive(), c.Active) << c.Internet << c.Update;
        EXPECT_EQ(timer->interval(), 60'000);
    }
}

TEST_F(Main_Window, Timer_Tick_Checks_In_The_Background_Shows_The_Download_Link_And_Waits_Two_Hours) {
    Write_Settings("<Conf_Settings><lastinternet><enable_internet>1</enable_internet><enable_update>1"
                   "</enable_update></lastinternet></Conf_Settings>");
    Start();
    std::vector<std::function<void(bool)>> pending;
    // The version check keeps each callback without answering, so the test answers it later.
    Main()->Set_Version_Check([&pending](std::function<void(bool)> done) { pending.push_back(done); });
    auto* timer = Control<QTimer>(Main(), "Timer_Update");
    auto* link = Control<QLabel>(Main(), "LL_Update");

    Main()->Timer_UpdateTimer();
    // The tick returns at once: the next one is already two hours away while the answer is awaited.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_TRUE(timer->isActive());
    // 7,200,000 ms is two hours. The interval is already set before any answer arrives.
    EXPECT_EQ(timer->interval(), 7'200'000);
    EXPECT_FALSE(link->isVisible());
    // An answer of true shows the link with entry 19 and the download address.
    pending.back()(true);
    EXPECT_TRUE(link->isVisible());
    EXPECT_TRUE(link->text().contains(Text(19)));
    EXPECT_TRUE(link->text().contains(u"http://www.velmora.example/Home/download/download.asp#GW40217"_qs));
    // The link must end left of Btn_Info, which starts at x 516.
    EXPECT_LE(link->geometry().right(), Button("Btn_Info")->x());
    // Activating the link opens its address, which becomes the first entry in Opened_Urls.
    emit link->linkActivated(u"http://www.velmora.example/Home/download/download.asp#GW40217"_qs);

    Main()->Timer_UpdateTimer();
    ASSERT_EQ(pending.size(), 2u);
    // An answer of false hides the link again, and the timer keeps running.
    pending.back()(false);
    EXPECT_FALSE(link->isVisible());
    EXPECT_TRUE(timer->isActive());

    // Clicking the maker's label opens the second address.
    Click(Control(Main(), "L_Velmora"));
    EXPECT_EQ(Opened_Urls,
              (QList<QUrl>{QUrl(u"http://www.velmora.example/Home/download/download.asp#GW40217"_qs),
                           QUrl(u"http://www.velmora.example/HOME/default.asp?frompg=KR40217"_qs)}));
}

TEST_F(Main_Window, A_Long_Project_Name_Ends_In_An_Ellipsis_And_Shows_Whole_As_The_Hint) {
    const QString long_name = QStringLiteral("Motor_Yacht_Aurora_Engine_Room_And_Flybridge_Instruments_2026");
    QDir().mkpath(Projects_Path() + u'/' + long_name);
    Write_Settings(QByteArrayLiteral("<Conf_Settings><lastproj><projectname>") + long_name.toUtf8() +
                   "</projectname></lastproj></Conf_Settings>");
    Start();
    auto* label = Control<QLabel>(Main(), "L_Name_Conf_L2");
    // U+2026 is the ellipsis character. The label shows a prefix of the name plus the ellipsis,
    // and the tooltip holds the whole name.
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
    EXPECT_TRUE(long_name.startsWith(label->text().chopped(1)));
    EXPECT_EQ(label->toolTip(), long_name);
    // The shortened label must end inside the Shape2 frame, which spans x 80 to 427.
    EXPECT_LE(label->geometry().right(), Control(Main(), "Shape2")->geometry().right());

    ASSERT_EQ(Create_Project(State, QStringLiteral("Boat")), std::nullopt);
    // After Set_Lang, a name that fits is shown whole and the tooltip is cleared.
    Main()->Set_Lang();
    EXPECT_EQ(label->text(), u"Boat");
    EXPECT_EQ(label->toolTip(), QString());
}

TEST_F(Main_Window, Confirmed_Options_Write_The_Settings_At_Once_And_Restart_The_Timer) {
    Start();
    bool confirm = false;
    // The action switches both flags on in State and returns confirm. A false return acts as a
    // cancel, so nothing is written and the timer stays off even though State changed.
    Main()->Set_Options_Action([this, &confirm] {
        State.Enable_Internet = true;
        State.Enable_Update = true;
        return confirm;
    });
    Click(Button("Btn_Opz"));
    EXPECT_FALSE(QFileInfo::exists(Exe_Path + QStringLiteral("/Quillan.xml")));
    EXPECT_FALSE(Control<QTimer>(Main(), "Timer_Update")->isActive());

    confirm = true;
    Click(Button("Btn_Opz"));
    EXPECT_TRUE(Read_Test_File(Exe_Path + QStringLiteral("/Quillan.xml")).contains("<enable_update>1"));
    auto* timer = Control<QTimer>(Main(), "Timer_Update");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 60'000);

    // After a tick the timer waits two hours; switched off and on again, it keeps waiting two hours.
    Main()->Set_Version_Check([](std::function<void(bool)> done) { done(false); });
    Main()->Timer_UpdateTimer();
    EXPECT_EQ(timer->interval(), 7'200'000);
    State.Enable_Update = false;
    // Options_Confirmed is called directly. Switching the flag off stops the timer, and switching
    // it on again keeps the two-hour interval. A remaining time above 60,000 ms shows the interval
    // was not reset to one minute.
    Main()->Options_Confirmed();
    EXPECT_FALSE(timer->isActive());
    State.Enable_Update = true;
    Main()->Options_Confirmed();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 7'200'000);
    EXPECT_GT(timer->remainingTime(), 60'000);
}

TEST_F(Main_Window, Broken_Settings_File_Gives_Defaults_A_Notice_And_A_Kept_Copy) {
    // The root element is never closed. The window falls back to English, keeps a copy named
    // Quillan.xml.bad, and warns with that name.
    Write_Settings("<Conf_Settings><lastlang><language>Italiano</language></lastlang>");
    Start();
    EXPECT_EQ(State.Language_Name, u"English");
    EXPECT_EQ(Label_Text("L_Name_Conf"), Text(9));
    // Pending events are delivered before the warnings are counted.
    QCoreApplication::processEvents();
    const QStringList warnings = Messages.Texts(Recording_Message_Box::Kind::Warning);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.front().contains(u"Quillan.xml.bad"_qs));
    EXPECT_TRUE(QFileInfo::exists(Exe_Path + QStringLiteral("/Quillan.xml.bad")));
}

TEST_F(Main_Window, Settings_That_Cannot_Be_Written_Are_Reported_And_The_Window_Still_Closes) {
    Start();
    // A folder in the place of the file cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(Exe_Path + QStringLiteral("/Quillan.xml")));
    Click(Button("Btn_Close"));
    // The single error names the file, and the window closes anyway.
    ASSERT_EQ(Messages.Errors().size(), 1);
    EXPECT_TRUE(Messages.Errors().front().contains(u"Quillan.xml"_qs));
    EXPECT_FALSE(Main()->isVisible());
}

TEST_F(Main_Window, Change_Language_Re_Texts_Every_Window) {
    Start();
    // Set_Text overrides table entries. Change_Language then re-texts the main window and its
    // dialogs: entry 100 sets the New_Project title, 203 the Open_Conf OK button, and 300 the
    // Soft_Options title.
    State.Lang_Text.Set_Text(9, QStringLiteral("Nessuna configurazione aperta"));
    State.Lang_Text.Set_Text(15, QStringLiteral("Nuova configurazione"));
    State.Lang_Text.Set_Text(100, QStringLiteral("Crea nuova configurazione"));
    State.Lang_Text.Set_Text(203, QStringLiteral("Apri"));
    State.Lang_Text.Set_Text(300, QStringLiteral("Opzioni del software"));
    Main()->Change_Language();
    EXPECT_EQ(Label_Text("L_Name_Conf"), u"Nessuna configurazione aperta");
    EXPECT_EQ(Button("Btn_New")->text(), u"Nuova configurazione");
    EXPECT_EQ(Windows.New_Project->windowTitle(), u"Crea nuova configurazione");
    EXPECT_EQ(Control<QAbstractButton>(Windows.Open_Conf, "Btn_OK")->text(), u"Apri");
    EXPECT_EQ(Windows.Soft_Options->windowTitle(), u"Opzioni del software");
    // The identity texts are not part of the table.
    EXPECT_EQ(Main()->windowTitle(), u"Velmora - Configurator KR40217 - NMEA 2000 / MQTT ");
}

} // namespace
} // namespace quillan::test
