/*
 * GUI tests drive the parameter editor dialog the way a user would. Each test starts the
 * configurator, usually with an active project, and opens the editor from the main window. It then
 * finds controls by object name, types, clicks or sets values, and presses OK, Cancel or Escape.
 * Results are checked against the texts the editor shows, the message boxes recorded in Messages,
 * and the ParGen.xml file in the project folder. A project must be started before Open, and Open
 * must come before any control lookup.
 */
#include "core/parameters/parameter_file.h"
#include "gui/parameters/category_panel.h"
#include "gui/parameters/parameter_editor.h"
#include "support/gui_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

namespace quillan::test {
namespace {

using P = Parameter;

// Builds a QStringList from Latin-1 literals so expected row lists can be written as brace lists
// and joined with +; an empty brace list gives an empty list.
QStringList Names(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names) {
        list.append(QString::fromLatin1(name));
    }
    return list;
}

// Adds to Gui_Fixture the helpers that start a project, open the editor, and reach its controls
// through Control<T> by object name.
class Parameter_Editor : public Gui_Fixture {
protected:
    // Starts the configurator with the project remembered and active.
    void Start_With_Project(const QString& name = QStringLiteral("Boat")) {
        // The folder must exist and be named in the lastproj settings before Start, so the started
        // configurator takes it as the active project; the check after Start stops the helper if
        // no project path came of it.
        ASSERT_TRUE(QDir().mkpath(Projects_Path() + u'/' + name));
        Write_Settings("<Conf_Settings><lastproj><projectname>" + name.toUtf8() +
                       "</projectname></lastproj></Conf_Settings>");
        Start();
        ASSERT_FALSE(State.Project_Path.isEmpty());
    }
    // Step 2.
    void Open() {
        // Step 2 is the main window's button; making the editor the active window lets key clicks
        // and focus changes in later steps reach its widgets.
        Click(Button("Btn_Prm_Gen"));
        ASSERT_TRUE(Editor()->isVisible());
        QApplication::setActiveWindow(Editor());
    }
    // Types the keys into whichever widget has the focus, as the user's keyboard does.
    static void Type(const QString& keys) {
        // The focus widget is looked up again for every character, so a key that moves the focus
        // (the dot in the octet boxes) sends the following keys to the new box. QChar::toLatin1
        // gives 0 for characters outside Latin-1, so only Latin-1 keys are meant here.
        for (const QChar key : keys) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, key.toLatin1());
        }
    }
    TFParGen* Editor() const { return Windows.Par_Gen; }
    // The file the editor reads on opening and writes on OK; tests check whether it exists and
    // compare its bytes.
    QString ParGen_Path() const { return State.Project_Path + QStringLiteral("/ParGen.xml"); }

    QWidget* Widget(const char* name) const { return Control<QWidget>(Editor(), name); }
    QLineEdit* Edit(const char* name) const { return Control<QLineEdit>(Editor(), name); }
    QCheckBox* Check(const char* name) const { return Control<QCheckBox>(Editor(), name); }
    QComboBox* Combo(const char* name) const { return Control<QComboBox>(Editor(), name); }
    Category_Panel* Section(const char* name) const { return Control<Category_Panel>(Editor(), name); }

    void Press_OK() { Click(Widget("Btn_OK")); }
    // A click on the box of a check box (its row is wider than its box and text).
    static void Click_Box(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
};

// With no active project, the only result is error text 18, and the dialog stays hidden.
TEST_F(Parameter_Editor, Step_2_Without_A_Project_Does_Not_Open) {
    Start();
    Click(Button("Btn_Prm_Gen"));
    EXPECT_EQ(Messages.Errors(), QStringList{Text(18)});
    EXPECT_FALSE(Editor()->isVisible());
}

TEST_F(Parameter_Editor, Opens_On_A_New_Project_With_The_Defaults_And_Its_Texts) {
    Start_With_Project();
    Open();
    EXPECT_TRUE(Editor()->isModal());
    // The dialog has a fixed size of 460 by 700 on opening.
    EXPECT_EQ(Editor()->size(), QSize(460, 700));
    EXPECT_EQ(Editor()->windowTitle(), u"Set Communication");
    EXPECT_EQ(Control<QLabel>(Editor(), "L_SW_Code")->text(), u"KR40217");
    EXPECT_EQ(Control<QLabel>(Editor(), "L_SW_Desc")->text(), u"Set Communication Setting");
    EXPECT_EQ(Control<QAbstractButton>(Editor(), "Btn_OK")->toolTip(), Text(404));
    EXPECT_EQ(Control<QAbstractButton>(Editor(), "Btn_Cancel")->text(), Text(403));

    const char* const sections[] = {"CP_NMEA2000", "CP_MQTT", "CP_Ethernet", "CP_WiFi", "CP_TLS", "CP_NTP"};
    const char16_t* const headers[] = {u"1. NMEA 2000",
                                       u"2. MQTT",
                                       u"3. Ethernet",
                                       u"4. Wi-Fi",
                                       u"5. TLS (Transport Layer Security)",
                                       u"6. NTP (Network Time Protocol)"};
    QCoreApplication::sendPostedEvents(); // the event loop's layout pass re-stacks the sections
    // Each panel must start on the pixel row after the previous one ends. QRect::bottom() is y +
    // height - 1, hence the + 1; e.g. a panel at y 0 with height 120 has bottom 119, so the next
    // panel is expected at y 120.
    int previous_bottom = 0;
    for (std::size_t i = 0; i < std::size(sections); ++i) {
        // Names the section in any failure inside this pass of the loop.
        SCOPED_TRACE(sections[i]);
        Category_Panel* panel = Section(sections[i]);
        EXPECT_EQ(panel->Caption(), QString::fromUtf16(headers[i]));
        EXPECT_TRUE(panel->Is_Expanded());
        EXPECT_EQ(panel->y(), previous_bottom); // stacked in order, without gaps
        previous_bottom = panel->geometry().bottom() + 1;
    }

    EXPECT_EQ(Edit("E_MQTT_Server_Port")->text(), u"1883");
    EXPECT_EQ(Edit("E_MQTT_ASync_Send_Time")->text(), u"10");
    EXPECT_EQ(Edit("E_Ethernet_IP4")->text(), u"10");
    EXPECT_EQ(Edit("E_WiFi_DHCP_First_IP4")->text(), u"200");
    // The poll time has no default, which is why the first OK in this test is refused.
    EXPECT_EQ(Edit("E_NTP_Poll_Time")->text(), QString());
    EXPECT_EQ(Combo("CB_NMEA2000_Baudrate")->currentText(), u"250K");
    EXPECT_EQ(Combo("CB_WiFi_Type")->currentText(), u"Access Point");
    EXPECT_EQ(Combo("CB_WiFi_Channel")->currentText(), u"1");
    // "Auto Search" is the first channel item, so the default "1" is not the item at index 0.
    EXPECT_EQ(Combo("CB_WiFi_Channel")->itemText(0), u"Auto Search");
    EXPECT_EQ(Combo("CB_WiFi_Secure_Type")->count(), 4);
    EXPECT_EQ(Combo("CB_WiFi_Max_Client")->itemText(9), u"10");
    EXPECT_FALSE(Check("CB_Ethernet_En_GAT")->isChecked());
    EXPECT_EQ(Control<QLabel>(Editor(), "L_MQTT_Server")->text(), u"Server URL");
    EXPECT_EQ(Check("CB_NMEA2000_Peer_To_Peer")->text(), u"Enable Peer to Peer");
    EXPECT_EQ(Check("CB_Ethernet_En_GAT")->text(), u"Gateway");
    EXPECT_EQ(Check("CB_Ethernet_En_GAT")->toolTip(), u"Enable/disable the Default Gateway");
    EXPECT_EQ(Edit("E_Ethernet_GAT3")->toolTip(), u"Insert Third byte of Default Gateway");
    EXPECT_EQ(Widget("E_TLS_Client_Cert_Key")->toolTip(), Text(566));
    // The password is a multi-line QPlainTextEdit, so it is reached with Widget or
    // Control<QPlainTextEdit>, not with Edit.
    EXPECT_TRUE(qobject_cast<QPlainTextEdit*>(Widget("E_MQTT_Password")) != nullptr);

    // Tab runs down a section's rows and on to the next section's header.
    QApplication::setActiveWindow(Editor());
    // Focus starts on the last row of the NMEA 2000 section, so the first Tab must land on the
    // MQTT header.
    Check("CB_NMEA2000_Peer_To_Peer")->setFocus();
    for (const char* expected : {"CP_MQTT_Header", "E_MQTT_Server", "E_MQTT_Server_Port"}) {
        // Keys go to whatever has the focus now, since each Tab moves it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(expected));
    }

    // The poll time starts empty, so OK stops there and nothing is written.
    Press_OK();
    // The refusal is one error naming the accepted range, 0 to 10000000 seconds.
    EXPECT_EQ(Messages.Errors(),
              QStringList{u"Error NTP!! Poll Time must be between 0 and 10000000 seconds"_qs});
    // The message box is parented to the editor, not the main window.
    EXPECT_EQ(Messages.Boxes.front().Parent, Editor());
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_FALSE(QFileInfo::exists(ParGen_Path()));
    // Saves a screenshot only when the variable names a folder; otherwise it does nothing.
    if (const QString folder = qEnvironmentVariable("QUILLAN_SCREENSHOT_DIR"); !folder.isEmpty()) {
        Editor()->grab().save(folder + QStringLiteral("/parameter_editor.png"));
    }
}

// Row captions of the Wi-Fi section, in their order.
const char* const Wi_Fi_Rows[] = {"L_WiFi_Type",       "CB_WiFi_IP_Auto",      "L_WiFi_IP",
                                  "L_WiFi_SM",         "CB_WiFi_En_Gat",       "CB_WiFi_En_DNS",
                                  "L_WiFi_Name",       "L_WiFi_Port",          "CB_WiFi_En_WPS",
                                  "L_WiFi_SSID",       "L_WiFi_Secure_Type",   "L_WiFi_Password",
                                  "CB_WiFi_En_DHCP",   "L_WiFi_DHCP_First_IP", "L_WiFi_DHCP_SM",
                                  "L_WiFi_Lease_Time", "L_WiFi_Max_Client",    "L_WiFi_Channel"};

// The captions of a section that are shown; each must stand one pitch under the previous one, and the
// section must end 12 pixels under its last control.
QStringList Shown_Rows(TFParGen* editor, Category_Panel* panel, const std::vector<const char*>& rows) {
    // A value of -1 means no shown caption has been seen yet, so the first shown caption is not
    // checked. After that, each shown caption must sit exactly one Row_Pitch below the previous
    // shown one, whatever hidden rows lie between. With a caption at y 40, the next shown one is
    // expected at 40 + Row_Pitch.
    QStringList shown;
    int expected_top = -1;
    for (const char* name : rows) {
        QWidget* caption = editor->findChild<QWidget*>(QString::fromLatin1(name));
        // isHidden reflects the widget's own hidden flag, not its ancestors', so the check still
        // works when the panel itself is not on screen. Names with no widget are skipped like
        // hidden ones.
        if (caption == nullptr || caption->isHidden()) {
            continue;
        }
        if (expected_top >= 0) {
            EXPECT_EQ(caption->y(), expected_top) << name;
        }
        expected_top = caption->y() + TFParGen::Row_Pitch;
        shown.append(QString::fromLatin1(name));
    }
    // The panel's height is its body's visible bottom, plus the header, plus a 12-pixel margin.
    EXPECT_EQ(panel->height(), panel->Visible_Body_Bottom() + Category_Panel::Header_Height + 12);
    return shown;
}

TEST_F(Parameter_Editor, Wi_Fi_Rows_Follow_Type_Address_DHCP_And_Security) {
    Start_With_Project();
    Open();
    struct Case {
        int Type;
        bool Automatic;
        bool DHCP;
        int Secure;
        QStringList Shown;
    };
    const QStringList access_point =
        Names({"L_WiFi_Type", "L_WiFi_IP", "L_WiFi_SM", "CB_WiFi_En_Gat", "CB_WiFi_En_DNS", "L_WiFi_Port",
               "L_WiFi_SSID", "L_WiFi_Secure_Type"});
    const QStringList client_head = Names({"L_WiFi_Type", "CB_WiFi_IP_Auto"});
    const QStringList client_tail = Names({"L_WiFi_Port", "L_WiFi_SSID", "L_WiFi_Password"});
    const QStringList dhcp_rows = Names({"L_WiFi_DHCP_First_IP", "L_WiFi_DHCP_SM", "L_WiFi_Lease_Time"});
    const QStringList ends = Names({"L_WiFi_Max_Client", "L_WiFi_Channel"});
    // Type 0 is Access Point and 1 is the client; secure index 0 hides the access point's password
    // row. A client shows the password in every case, never the DHCP, client-count or channel
    // rows, and either the name row (automatic address) or the four address rows (manual).
    // Example: type 0, secure 3, DHCP on gives the access point rows, then password, the DHCP
    // flag, the three DHCP rows, and the two end rows.
    const Case cases[] = {
        {0, false, false, 0, access_point + Names({"CB_WiFi_En_DHCP"}) + ends},
        {0, true, false, 1, access_point + Names({"L_WiFi_Password", "CB_WiFi_En_DHCP"}) + ends},
        {0, false, true, 3, access_point + Names({"L_WiFi_Password", "CB_WiFi_En_DHCP"}) + dhcp_rows + ends},
        {0, false, true, 0, access_point + Names({"CB_WiFi_En_DHCP"}) + dhcp_rows + ends},
        {1, true, true, 0, client_head + Names({"L_WiFi_Name"}) + client_tail},
        {1, false, false, 2,
         client_head + Names({"L_WiFi_IP", "L_WiFi_SM", "CB_WiFi_En_Gat", "CB_WiFi_En_DNS"}) + client_tail},
    };
    const std::vector<const char*> rows(std::begin(Wi_Fi_Rows), std::end(Wi_Fi_Rows));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.Type << " automatic " << c.Automatic << " DHCP "
                                        << c.DHCP << " secure " << c.Secure);
        // All four inputs are set again in each case, so each case's rows depend only on its own
        // values, whatever the previous case left.
        Combo("CB_WiFi_Type")->setCurrentIndex(c.Type);
        Check("CB_WiFi_IP_Auto")->setChecked(c.Automatic);
        Check("CB_WiFi_En_DHCP")->setChecked(c.DHCP);
        Combo("CB_WiFi_Secure_Type")->setCurrentIndex(c.Secure);
        EXPECT_EQ(Shown_Rows(Editor(), Section("CP_WiFi"), rows), c.Shown);
        // The octet boxes and inputs go with their row.
        EXPECT_EQ(!Edit("E_WiFi_IP3")->isHidden(), c.Shown.contains(u"L_WiFi_IP"_qs));
        EXPECT_EQ(!Edit("E_WiFi_Password")->isHidden(), c.Shown.contains(u"L_WiFi_Password"_qs));
        // The WPS row is hidden in every case.
        EXPECT_TRUE(Check("CB_WiFi_En_WPS")->isHidden());
    }

    // WiFi Direct leaves every row as it was, whatever else changes.
    Combo("CB_WiFi_Type")->setCurrentIndex(1);
    Check("CB_WiFi_IP_Auto")->setChecked(true);
    const QStringList before = Shown_Rows(Editor(), Section("CP_WiFi"), rows);
    const int height = Section("CP_WiFi")->height();
    Combo("CB_WiFi_Type")->setCurrentIndex(2);
    Check("CB_WiFi_IP_Auto")->setChecked(false);
    // Negates the current DHCP state, so the flag really changes whatever it was.
    Check("CB_WiFi_En_DHCP")->setChecked(!Check("CB_WiFi_En_DHCP")->isChecked());
    EXPECT_EQ(Shown_Rows(Editor(), Section("CP_WiFi"), rows), before);
    EXPECT_EQ(Section("CP_WiFi")->height(), height);
}

TEST_F(Parameter_Editor, TLS_And_Will_Rows_Follow_Their_Check_Boxes) {
    Start_With_Project();
    Open();
    const std::vector<const char*> tls_rows = {
        "CB_TLS_Enable",     "CB_TLS_En_Server_Auth", "L_TLS_Server_Cert",         "CB_TLS_En_Client_Auth",
        "L_TLS_Client_Cert", "L_TLS_Client_Cert_Key", "L_TLS_Client_Cert_Key_Pass"};
    struct Case {
        bool Enable;
        bool Server;
        bool Client;
        QStringList Shown;
    };
    // The sub-flags are set before Enable in each case. The first case shows that a disabled TLS
    // hides every other row even with both authentications checked.
    const Case cases[] = {
        {false, true, true, Names({"CB_TLS_Enable"})},
        {true, false, false, Names({"CB_TLS_Enable", "CB_TLS_En_Server_Auth", "CB_TLS_En_Client_Auth"})},
        {true, true, false,
         Names({"CB_TLS_Enable", "CB_TLS_En_Server_Auth", "L_TLS_Server_Cert", "CB_TLS_En_Client_Auth"})},
        {true, false, true,
         Names({"CB_TLS_Enable", "CB_TLS_En_Server_Auth", "CB_TLS_En_Client_Auth", "L_TLS_Client_Cert",
                "L_TLS_Client_Cert_Key", "L_TLS_Client_Cert_Key_Pass"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Enable << c.Server << c.Client);
        Check("CB_TLS_En_Server_Auth")->setChecked(c.Server);
        Check("CB_TLS_En_Client_Auth")->setChecked(c.Client);
        Check("CB_TLS_Enable")->setChecked(c.Enable);
        EXPECT_EQ(Shown_Rows(Editor(), Section("CP_TLS"), tls_rows), c.Shown);
    }

    // The will flag shows four rows and moves user name, password and send time down by four rows.
    QWidget* user_name = Widget("E_MQTT_Username");
    const int top = user_name->y();
    const int height = Section("CP_MQTT")->height();
    // A real click on the box, so the user's toggle path runs, not only setChecked.
    Click_Box(Check("CB_MQTT_WillFlag"));
    // The four will rows push the user name down by exactly four pitches, and the section grows by
    // the same amount.
    EXPECT_EQ(user_name->y(), top + 4 * TFParGen::Row_Pitch);
    EXPECT_EQ(Section("CP_MQTT")->height(), height + 4 * TFParGen::Row_Pitch);
    for (const char* name :
         {"E_MQTT_Will_TopicName", "E_MQTT_Will_Message", "CB_MQTT_Will_Retained", "CB_MQTT_Will_QoS"}) {
        EXPECT_TRUE(Widget(name)->isVisible()) << name;
    }
    Click_Box(Check("CB_MQTT_WillFlag"));
    EXPECT_EQ(user_name->y(), top);
    EXPECT_FALSE(Widget("CB_MQTT_Will_QoS")->isVisible());

    // A collapsed section keeps its height through a layout and fits its rows again when expanded.
    Category_Panel* mqtt = Section("CP_MQTT");
    Click(mqtt->Header());
    EXPECT_FALSE(mqtt->Is_Expanded());
    EXPECT_EQ(mqtt->height(), Category_Panel::Header_Height);
    Check("CB_MQTT_WillFlag")->setChecked(true);
    EXPECT_EQ(mqtt->height(), Category_Panel::Header_Height);
    QTest::keyClick(mqtt->Header(), Qt::Key_Space);
    EXPECT_TRUE(mqtt->Is_Expanded());
    EXPECT_EQ(mqtt->height(), height + 4 * TFParGen::Row_Pitch);
}

TEST_F(Parameter_Editor, Dot_Moves_Along_The_Octet_Boxes) {
    Start_With_Project();
    Open();
    QLineEdit* first = Edit("E_Ethernet_IP1");
    // Selecting the default text first lets the first typed digit replace it rather than add to
    // it.
    first->setFocus();
    first->selectAll();
    // Each dot moves the focus to the next octet box and is not typed, so the four numbers land
    // one per box and the focus ends on the fourth.
    Type(QStringLiteral("192.168.0.7"));
    EXPECT_EQ(Edit("E_Ethernet_IP1")->text(), u"192");
    EXPECT_EQ(Edit("E_Ethernet_IP2")->text(), u"168");
    EXPECT_EQ(Edit("E_Ethernet_IP3")->text(), u"0");
    EXPECT_EQ(Edit("E_Ethernet_IP4")->text(), u"7");
    EXPECT_EQ(QApplication::focusWidget(), Edit("E_Ethernet_IP4"));
    // On to the mask: its text is selected, so typing replaces it.
    Type(QStringLiteral("."));
    EXPECT_EQ(QApplication::focusWidget(), Edit("E_Ethernet_SM1"));
    Type(QStringLiteral("254"));
    EXPECT_EQ(Edit("E_Ethernet_SM1")->text(), u"254");
    // The last box of a chain drops the dot and keeps the focus.
    QLineEdit* last = Edit("E_Ethernet_DNS4");
    last->setFocus();
    // The dot is typed with the cursor in mid-text, and still leaves the text unchanged.
    last->setCursorPosition(1);
    Type(QStringLiteral("."));
    EXPECT_EQ(last->text(), u"8");
    EXPECT_EQ(QApplication::focusWidget(), last);
    // A hidden next box takes no focus: the dot is dropped all the same.
    Check("CB_WiFi_En_DHCP")->setChecked(false);
    QLineEdit* dhcp = Edit("E_WiFi_DHCP_First_IP4");
    QLineEdit* wifi = Edit("E_WiFi_IP4");
    wifi->setFocus();
    Type(QStringLiteral("."));
    EXPECT_EQ(QApplication::focusWidget(), Edit("E_WiFi_SM1"));
    EXPECT_TRUE(dhcp->isHidden());
    // Other keys reach the box unchanged.
    Edit("E_WiFi_SM1")->clear();
    Type(QStringLiteral("a,"));
    EXPECT_EQ(Edit("E_WiFi_SM1")->text(), u"a,");
}

TEST_F(Parameter_Editor, OK_Writes_The_File_Cancel_Does_Not) {
    Start_With_Project();
    Open();
    Edit("E_NTP_Poll_Time")->setText(QStringLiteral("60"));
    Edit("E_MQTT_Server")->setText(QStringLiteral("broker.local"));
    // Cancel closes the dialog without creating the file.
    Click(Widget("Btn_Cancel"));
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_FALSE(QFileInfo::exists(ParGen_Path()));

    // Reopened: the cancelled editing is gone.
    Open();
    EXPECT_EQ(Edit("E_NTP_Poll_Time")->text(), QString());
    // 10000000 is the top of the accepted range and passes.
    Edit("E_NTP_Poll_Time")->setText(QStringLiteral("10000000"));
    Edit("E_Ethernet_GAT1")->setText(QStringLiteral("abc")); // gateway not in use: not checked
    Edit("E_WiFi_IP1")->setText(QStringLiteral("999"));      // Wi-Fi: never checked
    Press_OK();
    // No message box at all; on failure the streamed text lists any errors.
    EXPECT_TRUE(Messages.Boxes.empty()) << Messages.Errors().join(u'\n').toStdString();
    EXPECT_FALSE(Editor()->isVisible());
    // Unchecked values are written exactly as typed.
    const Parameter_Set saved = Load_Parameter_File(ParGen_Path());
    EXPECT_EQ(saved.Text(P::NTP_Poll_Time), u"10000000");
    EXPECT_EQ(saved.Text(P::Ethernet_GAT1), u"abc");
    EXPECT_EQ(saved.Text(P::WiFi_IP1), u"999");

    // A failing check leaves the dialog open and the file as it was.
    const QByteArray before = Read_Test_File(ParGen_Path());
    Open();
    // One above the timeout's limit; only error text 1979 comes back.
    Edit("E_NMEA2000_TimeOut")->setText(QStringLiteral("100001"));
    Edit("E_MQTT_Server")->setText(QStringLiteral("changed"));
    Press_OK();
    EXPECT_EQ(Messages.Errors(), QStringList{Text(1979)});
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Read_Test_File(ParGen_Path()), before);
    // The value at the limit passes, so the next refusal can only come from the save itself.
    Edit("E_NMEA2000_TimeOut")->setText(QStringLiteral("100000"));
    // A save that fails is reported and the editor stays open with the user's values.
    Messages.Boxes.clear();
    // A control character in the password makes the save fail; the single error names the
    // MQTT_Password element.
    Control<QPlainTextEdit>(Editor(), "E_MQTT_Password")->setPlainText(QStringLiteral("pass\x01word"));
    Press_OK();
    ASSERT_EQ(Messages.Errors().size(), 1);
    EXPECT_TRUE(Messages.Errors().front().contains(u"MQTT_Password"_qs))
        << Messages.Errors().front().toStdString();
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Edit("E_MQTT_Server")->text(), u"changed");
    EXPECT_EQ(Read_Test_File(ParGen_Path()), before);
    // Escape asks before the edits are dropped.
    Messages.Save_Answers = {Save_Answer::Discard};
    QTest::keyClick(Editor(), Qt::Key_Escape);
    EXPECT_EQ(Messages.Texts(Recording_Message_Box::Kind::Save_Question).size(), 1);
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_EQ(Read_Test_File(ParGen_Path()), before);
}

// Every parameter set to a value other than its default survives the trip through the editor's inputs.
TEST_F(Parameter_Editor, Every_Parameter_Comes_Back_After_OK_And_Reopening) {
    Start_With_Project();
    Parameter_Set parameters;
    // n makes every text distinct. The spaces around it check that leading and trailing blanks
    // survive. Flags are set to true and list indexes to the last item, List_Size - 1.
    int n = 0;
    for (const Parameter_Definition& definition : Parameter_Definitions()) {
        ++n;
        switch (definition.Form) {
        case Parameter_Form::Text:
            parameters.Set_Text(definition.Id, QStringLiteral(" text %1 ").arg(n));
            break;
        case Parameter_Form::Flag_Rule_A:
        case Parameter_Form::Flag_Rule_B:
            parameters.Set_Flag(definition.Id, true);
            break;
        case Parameter_Form::List_Index:
            parameters.Set_Index(definition.Id, definition.List_Size - 1);
            break;
        }
    }
    // Multi-line texts, an untrimmed text with a line break, and a 40000-character SSID must come
    // back unchanged.
    const QString certificate =
        QStringLiteral("-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----");
    parameters.Set_Text(P::TLS_Server_Auth_Certificate, certificate);
    parameters.Set_Text(P::MQTT_Password, QStringLiteral("pass\nword"));
    parameters.Set_Text(P::MQTT_Client_ID, QStringLiteral(" hand\nedited "));
    parameters.Set_Text(P::WiFi_SSID, QString(40000, u'x')); // no length limit
    // The four octets of each address follow its first id in the enum, so first + i reaches octets
    // 1 to 4. They get the numbers 10 to 13 so that the address checks on OK pass.
    const Parameter p[] = {P::Ethernet_IP1, P::Ethernet_SM1, P::Ethernet_GAT1, P::Ethernet_DNS1};
    for (Parameter first : p) {
        for (int i = 0; i < 4; ++i) {
            parameters.Set_Text(static_cast<Parameter>(static_cast<int>(first) + i), QString::number(10 + i));
        }
    }
    // Poll time and timeout get values inside their ranges, so OK is not refused.
    parameters.Set_Text(P::NTP_Poll_Time, QStringLiteral("3600"));
    parameters.Set_Text(P::NMEA2000_TIMEOUT, QStringLiteral("30"));
    Save_Parameter_File(ParGen_Path(), parameters);

    Open();
    // The inputs show exactly what the file holds, before any save.
    EXPECT_EQ(Editor()->Shown_Parameters(), parameters);
    Press_OK();
    EXPECT_TRUE(Messages.Boxes.empty()) << Messages.Errors().join(u'\n').toStdString();
    const Parameter_Set saved = Load_Parameter_File(ParGen_Path());
    for (const Parameter_Definition& definition : Parameter_Definitions()) {
        // Compared element by element, in file form, with the element's name in each failure.
        EXPECT_EQ(saved.File_Text(definition.Id), parameters.File_Text(definition.Id))
            << definition.Element.toString().toStdString();
    }
    // A second opening, after the save, must show the same set again.
    Open();
    EXPECT_EQ(Editor()->Shown_Parameters(), parameters);
}

TEST_F(Parameter_Editor, Opened_On_Two_Projects_Shows_Each_Ones_Values) {
    Start_With_Project(QStringLiteral("First"));
    ASSERT_TRUE(QDir().mkpath(Projects_Path() + QStringLiteral("/Second")));
    Parameter_Set second;
    second.Set_Text(P::MQTT_Server_URL, QStringLiteral("second.example"));
    second.Set_Index(P::WiFi_Type, 1);
    second.Set_Flag(P::WiFi_IP_Auto, true);
    Save_Parameter_File(Projects_Path() + QStringLiteral("/Second/ParGen.xml"), second);

    Open();
    Edit("E_MQTT_Server")->setText(QStringLiteral("first.example"));
    Edit("E_NTP_Poll_Time")->setText(QStringLiteral("1"));
    Press_OK();
    ASSERT_FALSE(Editor()->isVisible());

    // Opens the project list and takes "Second" with Return, which makes it the active project.
    Click(Button("Btn_Open"));
    QListWidget* list = Control<QListWidget>(Windows.Open_Conf, "ListBox1");
    const QList<QListWidgetItem*> items = list->findItems(QStringLiteral("Second"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    list->setCurrentItem(items.front());
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(State.Project_Path.endsWith(u"/Second"));

    Open();
    // The values come from Second's file; the name row is visible because it is a client with an
    // automatic address.
    EXPECT_EQ(Edit("E_MQTT_Server")->text(), u"second.example");
    EXPECT_EQ(Combo("CB_WiFi_Type")->currentIndex(), 1);
    EXPECT_TRUE(Widget("L_WiFi_Name")->isVisible());
    // The poll time saved in First does not carry over; Second's file has none.
    EXPECT_EQ(Edit("E_NTP_Poll_Time")->text(), QString());
    EXPECT_EQ(Editor()->Shown_Parameters(), second);
}

TEST_F(Parameter_Editor, Unreadable_File_Is_Reported_Opens_With_Defaults_And_Is_Kept_On_OK) {
    Start_With_Project();
    const QByteArray broken = "<Par_Gen>\n  <NTP_Poll_Time>60</NTP_Poll_Tim>\n</Par_Gen>";
    Write_Test_File(ParGen_Path(), broken);
    Open();
    ASSERT_EQ(Messages.Errors().size(), 1);
    const QString error = Messages.Errors().front();
    // The one error names the file in native separators, and gives its line and column.
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(ParGen_Path()))) << error.toStdString();
    EXPECT_TRUE(error.contains(u"line 2"_qs)) << error.toStdString();
    EXPECT_TRUE(error.contains(u"column"_qs)) << error.toStdString();
    EXPECT_EQ(Editor()->Shown_Parameters(), Parameter_Set());

    Messages.Boxes.clear();
    Edit("E_NTP_Poll_Time")->setText(QStringLiteral("60"));
    Press_OK();
    EXPECT_TRUE(Messages.Boxes.empty());
    // On OK the broken file is kept beside the new one with the suffix .unreadable, and the new
    // file holds the edited value.
    EXPECT_EQ(Read_Test_File(ParGen_Path() + QStringLiteral(".unreadable")), broken);
    EXPECT_EQ(Load_Parameter_File(ParGen_Path()).Text(P::NTP_Poll_Time), u"60");
}

TEST_F(Parameter_Editor, A_List_Index_Outside_Its_List_Shows_No_Item_And_Is_Saved_As_Minus_One) {
    Start_With_Project();
    // 9 is past the end of the secure-type list and -3 is below zero; both show no current item.
    Write_Test_File(ParGen_Path(), "<Par_Gen><WiFi_Secure_Type>9</WiFi_Secure_Type><NMEA2000_BAUDRATE>-3"
                                   "</NMEA2000_BAUDRATE><NTP_Poll_Time>5</NTP_Poll_Time></Par_Gen>");
    Open();
    EXPECT_EQ(Combo("CB_WiFi_Secure_Type")->currentIndex(), -1);
    EXPECT_EQ(Combo("CB_NMEA2000_Baudrate")->currentIndex(), -1);
    // Index -1 is not the "Unsecured" index 0, so the password row stays shown.
    EXPECT_TRUE(Widget("L_WiFi_Password")->isVisible()); // no item is not "Unsecured"
    Press_OK();
    const QByteArray saved = Read_Test_File(ParGen_Path());
    // An index outside the list is saved as -1.
    EXPECT_TRUE(saved.contains("<WiFi_Secure_Type>-1</WiFi_Secure_Type>")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("<NMEA2000_BAUDRATE>-1</NMEA2000_BAUDRATE>")) << saved.toStdString();
}

TEST_F(Parameter_Editor, Change_Language_Re_Texts_Rows_Hints_And_Lists_But_Not_The_Headers) {
    Start_With_Project();
    Open();
    // Opening and cancelling first makes the editor exist before the language changes.
    Click(Widget("Btn_Cancel"));
    State.Lang_Text.Set_Text(400, QStringLiteral("Imposta comunicazione"));
    State.Lang_Text.Set_Text(429, QStringLiteral("URL del server"));
    State.Lang_Text.Set_Text(430, QStringLiteral("Inserire l'URL"));
    State.Lang_Text.Set_Text(481, QStringLiteral("Punto di accesso"));
    State.Lang_Text.Set_Text(542, QStringLiteral("Ricerca automatica"));
    State.Lang_Text.Set_Text(555, QStringLiteral("Abilita TLS"));
    State.Lang_Text.Set_Text(428, QStringLiteral("MQTT tradotto"));
    // Rows, hints and list items take the new texts, while the numbered section headers keep their
    // captions, even with text 428 changed.
    Main()->Change_Language();
    EXPECT_EQ(Editor()->windowTitle(), u"Imposta comunicazione");
    EXPECT_EQ(Control<QLabel>(Editor(), "L_MQTT_Server")->text(), u"URL del server");
    EXPECT_EQ(Edit("E_MQTT_Server")->toolTip(), u"Inserire l'URL");
    EXPECT_EQ(Combo("CB_WiFi_Type")->itemText(0), u"Punto di accesso");
    EXPECT_EQ(Combo("CB_WiFi_Channel")->itemText(0), u"Ricerca automatica");
    EXPECT_EQ(Check("CB_TLS_Enable")->text(), u"Abilita TLS");
    EXPECT_EQ(Section("CP_MQTT")->Caption(), u"2. MQTT");
    // Reopening keeps the translated list, with the selected item shown in the new language.
    Open();
    EXPECT_EQ(Combo("CB_WiFi_Type")->currentText(), u"Punto di accesso");
}

TEST_F(Parameter_Editor, Width_Stays_Height_Changes_And_The_Wheel_Scrolls_The_Sections) {
    Start_With_Project();
    Open();
    // The width stays at 460 whatever is asked for; the height follows the request.
    Editor()->resize(700, 400);
    EXPECT_EQ(Editor()->width(), 460);
    EXPECT_EQ(Editor()->height(), 400);

    QScrollBar* bar = Control<QScrollArea>(Editor(), "CPG")->verticalScrollBar();
    // At 400 pixels high the sections no longer fit, so the scroll area must be able to scroll.
    ASSERT_GT(bar->maximum(), 0);
    QComboBox* list = Combo("CB_NMEA2000_Baudrate");
    const int index = list->currentIndex();
    // Sends a vertical wheel event at the target's centre; 120 is one notch, and a negative delta
    // scrolls down.
    const auto wheel = [](QWidget* target, int delta) {
        const QPointF local = QPointF(target->rect().center());
        QWheelEvent event(local, QPointF(target->mapToGlobal(local.toPoint())), {}, {0, delta}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    wheel(list, -120);
    // One notch moves by singleStep times wheelScrollLines, capped at the bar's maximum.
    const int step = bar->singleStep() * QApplication::wheelScrollLines();
    EXPECT_EQ(bar->value(), std::min(step, bar->maximum()));
    EXPECT_EQ(list->currentIndex(), index); // the wheel over a list scrolls, it does not change the value
    // One notch up over the viewport brings the bar back to the top.
    wheel(Control<QScrollArea>(Editor(), "CPG")->viewport(), 120);
    EXPECT_EQ(bar->value(), 0);
    // Outside the section group nothing scrolls.
    wheel(Control<QWidget>(Editor(), "Btn_OK"), -120);
    EXPECT_EQ(bar->value(), 0);
}

} // namespace
} // namespace quillan::test
