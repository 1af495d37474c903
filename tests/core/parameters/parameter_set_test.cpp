/*
 * Exercises the parameter model end to end. It covers how XML element texts are read into a
 * Parameter_Set by parameter form, what values a project gets with no file or an empty root, and
 * how Save_Parameter_File and Load_Parameter_File round-trip and lay out the file. It also checks
 * that files the load refuses are copied to a ".unreadable" sibling before being replaced, that
 * symlinks, FIFOs and folders are refused, and that texts XML cannot hold are rejected. Further
 * tests cover the order and inclusive bounds of the Controllo_Dati checks and follow a saved set
 * into the two compiled banks. The helper functions build the expected defaults and the sets used
 * as inputs.
 */
#include "core/base/project_error.h"
#include "core/compiler/bank_compiler.h"
#include "core/compiler/image_inspector.h"
#include "core/localisation/text_table.h"
#include "core/parameters/parameter_file.h"
#include "core/parameters/parameter_set.h"
#include "core/xml/xml_document.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace quillan {
namespace {

using P = Parameter;

Parameter_Set Load_Xml(const QByteArray& xml) {
    // Parses the given bytes as a ParGen.xml document and turns the root into a Parameter_Set,
    // without touching the file system.
    return Parameters_From_Xml(Parse_Xml(xml, QStringLiteral("ParGen.xml")));
}

// Every parameter that a new project does not leave empty or clear, as the file writes it.
const std::map<QString, QString>& New_Project_Values() {
    // Built once on first use. A parameter absent from this map is expected as empty text, or as
    // "0" when it is a flag.
    static const std::map<QString, QString> values = {
        {QStringLiteral("MQTT_Server_Port"), QStringLiteral("1883")},
        {QStringLiteral("MQTT_Will_QoS"), QStringLiteral("0")},
        {QStringLiteral("MQTT_ASync_Send_Time"), QStringLiteral("10")},
        {QStringLiteral("Ethernet_IP1"), QStringLiteral("192")},
        {QStringLiteral("Ethernet_IP2"), QStringLiteral("168")},
        {QStringLiteral("Ethernet_IP3"), QStringLiteral("0")},
        {QStringLiteral("Ethernet_IP4"), QStringLiteral("10")},
        {QStringLiteral("Ethernet_SM1"), QStringLiteral("255")},
        {QStringLiteral("Ethernet_SM2"), QStringLiteral("255")},
        {QStringLiteral("Ethernet_SM3"), QStringLiteral("255")},
        {QStringLiteral("Ethernet_SM4"), QStringLiteral("0")},
        {QStringLiteral("Ethernet_GAT1"), QStringLiteral("192")},
        {QStringLiteral("Ethernet_GAT2"), QStringLiteral("168")},
        {QStringLiteral("Ethernet_GAT3"), QStringLiteral("0")},
        {QStringLiteral("Ethernet_GAT4"), QStringLiteral("1")},
        {QStringLiteral("Ethernet_DNS1"), QStringLiteral("8")},
        {QStringLiteral("Ethernet_DNS2"), QStringLiteral("8")},
        {QStringLiteral("Ethernet_DNS3"), QStringLiteral("8")},
        {QStringLiteral("Ethernet_DNS4"), QStringLiteral("8")},
        {QStringLiteral("WiFi_Type"), QStringLiteral("0")},
        {QStringLiteral("WiFi_IP1"), QStringLiteral("192")},
        {QStringLiteral("WiFi_IP2"), QStringLiteral("168")},
        {QStringLiteral("WiFi_IP3"), QStringLiteral("0")},
        {QStringLiteral("WiFi_IP4"), QStringLiteral("11")},
        {QStringLiteral("WiFi_SM1"), QStringLiteral("255")},
        {QStringLiteral("WiFi_SM2"), QStringLiteral("255")},
        {QStringLiteral("WiFi_SM3"), QStringLiteral("255")},
        {QStringLiteral("WiFi_SM4"), QStringLiteral("0")},
        {QStringLiteral("WiFi_GAT1"), QStringLiteral("192")},
        {QStringLiteral("WiFi_GAT2"), QStringLiteral("168")},
        {QStringLiteral("WiFi_GAT3"), QStringLiteral("0")},
        {QStringLiteral("WiFi_GAT4"), QStringLiteral("1")},
        {QStringLiteral("WiFi_DNS1"), QStringLiteral("8")},
        {QStringLiteral("WiFi_DNS2"), QStringLiteral("8")},
        {QStringLiteral("WiFi_DNS3"), QStringLiteral("8")},
        {QStringLiteral("WiFi_DNS4"), QStringLiteral("8")},
        {QStringLiteral("WiFi_Port"), QStringLiteral("502")},
        {QStringLiteral("WiFi_Secure_Type"), QStringLiteral("0")},
        {QStringLiteral("WiFi_DHCP_First_IP1"), QStringLiteral("192")},
        {QStringLiteral("WiFi_DHCP_First_IP2"), QStringLiteral("168")},
        {QStringLiteral("WiFi_DHCP_First_IP3"), QStringLiteral("0")},
        {QStringLiteral("WiFi_DHCP_First_IP4"), QStringLiteral("200")},
        {QStringLiteral("WiFi_DHCP_SM1"), QStringLiteral("255")},
        {QStringLiteral("WiFi_DHCP_SM2"), QStringLiteral("255")},
        {QStringLiteral("WiFi_DHCP_SM3"), QStringLiteral("255")},
        {QStringLiteral("WiFi_DHCP_SM4"), QStringLiteral("0")},
        {QStringLiteral("WiFi_Lease_Time"), QStringLiteral("86400")},
        {QStringLiteral("WiFi_Max_Client"), QStringLiteral("0")},
        {QStringLiteral("WiFi_Channel"), QStringLiteral("1")},
        {QStringLiteral("NMEA2000_BAUDRATE"), QStringLiteral("6")},
        {QStringLiteral("NMEA2000_TIMEOUT"), QStringLiteral("0")},
    };
    return values;
}

// Compares every parameter with the new-project values; flags must be clear ("0"), other texts empty.
void Expect_New_Project_Values(const Parameter_Set& parameters, const QString& send_time) {
    // The expected value comes from the map or is empty, then flags are forced to "0".
    // MQTT_ASync_Send_Time takes the caller's value, because a project with no file gets "10"
    // while an empty root leaves it empty.
    for (const Parameter_Definition& definition : Parameter_Definitions()) {
        SCOPED_TRACE(definition.Element.toString().toStdString());
        const auto known = New_Project_Values().find(definition.Element.toString());
        QString expected = known != New_Project_Values().end() ? known->second : QString();
        if (definition.Form == Parameter_Form::Flag_Rule_A ||
            definition.Form == Parameter_Form::Flag_Rule_B) {
            expected = QStringLiteral("0");
        }
        if (definition.Id == P::MQTT_ASync_Send_Time) {
            expected = send_time;
        }
        EXPECT_EQ(parameters.File_Text(definition.Id), expected);
    }
}

TEST(Parameter_Set, Without_File_Gives_The_New_Project_Values) {
    QTemporaryDir dir;
    // The temporary directory holds no ParGen.xml, so the load falls back to the new-project
    // values.
    Expect_New_Project_Values(Load_Parameter_File(dir.filePath(QStringLiteral("ParGen.xml"))),
                              QStringLiteral("10"));
}

TEST(Parameter_Set, Empty_Root_Gives_The_Missing_Values) {
    // Every element is missing, which gives the same values as a new project except for an empty
    // send time.
    Expect_New_Project_Values(Load_Xml("<Par_Gen/>"), QString());
}

TEST(Parameter_Set, Element_Texts_Are_Read_By_Form) {
    struct Case {
        const char* Xml;
        Parameter Id;
        const char16_t* Expected; // as the file would write it back
    };
    // Rule A flags accept only the exact text "1", so "01" and " 1" read as clear. Rule B flags
    // parse an integer: "01", " 1" and "$1" give 1, while "2" and "x" give 0. List indexes that
    // are not integers, or are empty, take the Missing value; "0x3" reads as 3, and out-of-range
    // indexes such as -1 or 7 are kept. Text parameters keep their exact text, spaces included. A
    // lowercase element name matches nothing, so the port stays at its Missing value "1883".
    const Case cases[] = {
        {"<MQTT_Clean_Session>1</MQTT_Clean_Session>", P::MQTT_Clean_Session, u"1"},
        {"<MQTT_Clean_Session>01</MQTT_Clean_Session>", P::MQTT_Clean_Session, u"0"}, // rule A: exactly "1"
        {"<NMEA2000_PEER_TO_PEER> 1</NMEA2000_PEER_TO_PEER>", P::NMEA2000_PEER_TO_PEER, u"0"},
        {"<TLS_Enable>01</TLS_Enable>", P::TLS_Enable, u"1"}, // rule B: the integer 1
        {"<WiFi_IP_Auto>$1</WiFi_IP_Auto>", P::WiFi_IP_Auto, u"1"},
        {"<WiFi_EN_DHCP> 1</WiFi_EN_DHCP>", P::WiFi_EN_DHCP, u"1"},
        {"<WiFi_EN_DHCP>2</WiFi_EN_DHCP>", P::WiFi_EN_DHCP, u"0"},
        {"<WiFi_EN_DHCP>x</WiFi_EN_DHCP>", P::WiFi_EN_DHCP, u"0"},
        {"<WiFi_Channel>x</WiFi_Channel>", P::WiFi_Channel, u"1"}, // not an integer: the Missing value
        {"<NMEA2000_BAUDRATE>x</NMEA2000_BAUDRATE>", P::NMEA2000_BAUDRATE, u"6"},
        {"<NMEA2000_BAUDRATE></NMEA2000_BAUDRATE>", P::NMEA2000_BAUDRATE, u"6"},
        {"<NMEA2000_BAUDRATE>0x3</NMEA2000_BAUDRATE>", P::NMEA2000_BAUDRATE, u"3"},
        {"<WiFi_Secure_Type>-1</WiFi_Secure_Type>", P::WiFi_Secure_Type, u"-1"}, // outside its list, kept
        {"<WiFi_Type>7</WiFi_Type>", P::WiFi_Type, u"7"},
        {"<Ethernet_IP1>010</Ethernet_IP1>", P::Ethernet_IP1, u"010"}, // texts as typed
        {"<MQTT_Client_ID>  gw 1 </MQTT_Client_ID>", P::MQTT_Client_ID, u"  gw 1 "},
        {"<MQTT_Server_Port></MQTT_Server_Port>", P::MQTT_Server_Port, u""},
        {"<mqtt_server_port>1</mqtt_server_port>", P::MQTT_Server_Port, u"1883"}, // names are case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Xml);
        // Each fragment is wrapped in the root element that the loader expects.
        const Parameter_Set parameters = Load_Xml(QByteArray("<Par_Gen>") + c.Xml + "</Par_Gen>");
        EXPECT_EQ(parameters.File_Text(c.Id), QString::fromUtf16(c.Expected));
    }
}

TEST(Parameter_Set, First_Of_Duplicate_Elements_Wins_And_Others_Are_Ignored) {
    // The unknown element Other is skipped without error, and for MQTT_Server_URL only the first
    // occurrence is used.
    const Parameter_Set parameters = Load_Xml("<Par_Gen><Other>x</Other><NTP_Poll_Time>60</NTP_Poll_Time>"
                                              "<MQTT_Server_URL>first</MQTT_Server_URL>"
                                              "<MQTT_Server_URL>second</MQTT_Server_URL></Par_Gen>");
    EXPECT_EQ(parameters.Text(P::MQTT_Server_URL), u"first");
    EXPECT_EQ(parameters.Text(P::NTP_Poll_Time), u"60");
}

TEST(Parameter_Set, A_Setter_Refuses_A_Parameter_Of_Another_Form) {
    Parameter_Set parameters;
    // Each setter, and the Index getter, throws std::logic_error when the parameter's form does
    // not match the call.
    EXPECT_THROW(parameters.Set_Text(P::TLS_Enable, QStringLiteral("1")), std::logic_error);
    EXPECT_THROW(parameters.Set_Flag(P::WiFi_Type, true), std::logic_error);
    EXPECT_THROW(parameters.Set_Index(P::NTP_Poll_Time, 1), std::logic_error);
    EXPECT_THROW(static_cast<void>(parameters.Index(P::NTP_Poll_Time)), std::logic_error);
}

// A set in which every parameter differs from its Without-file value.
Parameter_Set Every_Parameter_Changed() {
    // n numbers the definitions from 1 so that every text differs; the "<&>" suffix forces the
    // save to escape XML markup characters.
    Parameter_Set parameters;
    int n = 0;
    for (const Parameter_Definition& definition : Parameter_Definitions()) {
        ++n;
        switch (definition.Form) {
        case Parameter_Form::Text:
            parameters.Set_Text(definition.Id, QStringLiteral("v%1 <&>").arg(n));
            break;
        case Parameter_Form::Flag_Rule_A:
        case Parameter_Form::Flag_Rule_B:
            parameters.Set_Flag(definition.Id, true);
            break;
        case Parameter_Form::List_Index:
            // Picks the last list item unless that is already the current index, in which case it
            // picks 0. With List_Size 3, for example, an index of 2 becomes 0 and any other index
            // becomes 2.
            parameters.Set_Index(definition.Id, definition.List_Size - 1 == parameters.Index(definition.Id)
                                                    ? 0
                                                    : definition.List_Size - 1);
            break;
        }
    }
    return parameters;
}

TEST(Parameter_File, Save_Then_Load_Gives_Back_The_Same_Set) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    Parameter_Set parameters = Every_Parameter_Changed();
    // These overrides add edge cases: an empty text, a multi-line certificate with indentation and
    // a blank line, leading and trailing spaces around a newline, a list with no item chosen, and
    // non-ASCII characters.
    parameters.Set_Text(P::MQTT_Server_URL, QString());
    parameters.Set_Text(
        P::TLS_Server_Auth_Certificate,
        QStringLiteral("-----BEGIN CERTIFICATE-----\nMIIB\n  indented\n\n-----END CERTIFICATE-----\n"));
    parameters.Set_Text(P::MQTT_Password, QStringLiteral(" two\nlines "));
    parameters.Set_Index(P::WiFi_Secure_Type, -1); // a list left without a chosen item
    parameters.Set_Text(P::WiFi_SSID, QStringLiteral("Bootshaus Ä ✓"));
    Save_Parameter_File(path, parameters);
    const Parameter_Set loaded = Load_Parameter_File(path);
    for (const Parameter_Definition& definition : Parameter_Definitions()) {
        SCOPED_TRACE(definition.Element.toString().toStdString());
        // Compares the texts the file would write, so a mismatch names the element; the whole-set
        // equality below also covers anything File_Text does not show.
        EXPECT_EQ(loaded.File_Text(definition.Id), parameters.File_Text(definition.Id));
    }
    EXPECT_TRUE(loaded == parameters);
}

TEST(Parameter_File, Saved_File_Holds_Exactly_The_81_Elements_In_Order_Then_The_Comment) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    // A readable old file with a foreign element is overwritten completely; the child count check
    // below proves that the Old element is gone.
    test::Write_Test_File(path, "<Par_Gen><Old>kept?</Old></Par_Gen>");
    Parameter_Set parameters;
    parameters.Set_Flag(P::Ethernet_EN_GAT, true);
    Save_Parameter_File(path, parameters);

    const QByteArray bytes = test::Read_Test_File(path);
    // Empty texts are written as self-closing elements, and the version comment follows the root
    // element.
    EXPECT_TRUE(bytes.startsWith("<Par_Gen><MQTT_Server_URL/><MQTT_Server_Port>1883<"))
        << bytes.left(80).toStdString();
    EXPECT_TRUE(bytes.trimmed().endsWith("</NMEA2000_PEER_TO_PEER></Par_Gen><!--SW_VERSION = 1.000-->"))
        << bytes.right(80).toHex().toStdString();
    EXPECT_TRUE(bytes.contains("<Ethernet_EN_GAT>1</Ethernet_EN_GAT><Ethernet_DNS1>8<"));
    EXPECT_TRUE(bytes.contains("<WiFi_Channel>1</WiFi_Channel>"));
    const Xml_Element root = Read_Xml_File(path);
    // The children must match Parameter_Definitions one for one, in definition order and without
    // attributes.
    ASSERT_EQ(root.Children.size(), std::size_t{Parameter_Count});
    for (std::size_t i = 0; i < root.Children.size(); ++i) {
        EXPECT_EQ(root.Children[i].Name, Parameter_Definitions()[i].Element);
        EXPECT_TRUE(root.Children[i].Attributes.empty());
    }
    // The old file was readable, so no kept copy is made.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".unreadable")));
}

TEST(Parameter_File, Malformed_File_Names_Place_And_Is_Kept_Before_It_Is_Replaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    const QByteArray broken = "<Par_Gen>\n<MQTT_Server_URL>broker</MQTT_Server>\n</Par_Gen>";
    test::Write_Test_File(path, broken);
    try {
        Load_Parameter_File(path);
        ADD_FAILURE() << "no error";
    } catch (const Project_Error& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("ParGen.xml"))) << error.what();
        EXPECT_TRUE(error.Message().contains(QStringLiteral("line 2"))) << error.what();
        EXPECT_TRUE(error.Message().contains(QStringLiteral("column"))) << error.what();
    }
    // Saving over the malformed file first copies its exact bytes to the ".unreadable" sibling.
    Save_Parameter_File(path, Parameter_Set());
    EXPECT_EQ(test::Read_Test_File(path + QStringLiteral(".unreadable")), broken);
    EXPECT_EQ(Load_Parameter_File(path), Parameter_Set());
    // A second save over a now readable file leaves the kept copy alone.
    Save_Parameter_File(path, Every_Parameter_Changed());
    // The now-readable file is replaced without a new copy, so the first kept copy stays intact.
    EXPECT_EQ(test::Read_Test_File(path + QStringLiteral(".unreadable")), broken);
}

TEST(Parameter_File, Every_File_The_Load_Refuses_Is_Kept_Before_It_Is_Replaced) {
    // The padding alone is Max_Xml_File_Bytes long, so the first case exceeds the limit. The third
    // case is 9 + (limit - 20) + 10 bytes, which is the limit minus one: it loads, and nothing is
    // kept.
    const QByteArray padding(Max_Xml_File_Bytes, ' ');
    const struct Case {
        const char* Name;
        QByteArray Bytes;
        bool Kept;
    } cases[] = {
        {"well-formed but too large",
         "<Par_Gen><MQTT_Server_URL>big</MQTT_Server_URL>" + padding + "</Par_Gen>", true},
        {"a document type declaration", "<!DOCTYPE Par_Gen []><Par_Gen/>", true},
        {"just within the size limit", "<Par_Gen>" + padding.left(Max_Xml_File_Bytes - 20) + "</Par_Gen>",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
        test::Write_Test_File(path, c.Bytes);
        Save_Parameter_File(path, Parameter_Set());
        // Whatever the old bytes were, the file read back after the save is the default set.
        EXPECT_EQ(Load_Parameter_File(path), Parameter_Set());
        const QString copy = path + QStringLiteral(".unreadable");
        EXPECT_EQ(QFileInfo::exists(copy), c.Kept);
        if (c.Kept) {
            EXPECT_TRUE(test::Read_Test_File(copy) == c.Bytes);
        }
    }
}

TEST(Parameter_File, Symlink_Fifo_Or_Folder_In_Place_Of_The_File_Is_Refused) {
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("outside.txt"));
    test::Write_Test_File(outside, "precious");
    const QString link_project = dir.filePath(QStringLiteral("link"));
    const QString fifo_project = dir.filePath(QStringLiteral("fifo"));
    const QString folder_project = dir.filePath(QStringLiteral("folder"));
    for (const QString& project : {link_project, fifo_project, folder_project}) {
        ASSERT_TRUE(QDir().mkpath(project));
    }
    // Three project folders each get a non-regular entry named ParGen.xml: a symlink to a file
    // outside, a FIFO and a directory.
    ASSERT_TRUE(QFile::link(outside, link_project + QStringLiteral("/ParGen.xml")));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo_project + QStringLiteral("/ParGen.xml")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(folder_project + QStringLiteral("/ParGen.xml")));

    for (const QString& project : {link_project, fifo_project, folder_project}) {
        SCOPED_TRACE(project.toStdString());
        const QString path = project + QStringLiteral("/ParGen.xml");
        try {
            Save_Parameter_File(path, Parameter_Set());
            ADD_FAILURE() << "saved";
        } catch (const Project_Error& error) {
            // The refusal message starts with the native form of the path.
            EXPECT_TRUE(error.Message().startsWith(
                QStringLiteral("Cannot write the file %1: ").arg(QDir::toNativeSeparators(path))))
                << error.what();
        }
        if (project != link_project) {
            // The link case is skipped here. For the FIFO and the folder the load must throw
            // rather than wait for a writer.
            EXPECT_THROW(Load_Parameter_File(path), Project_Error); // never blocks on the FIFO
        }
    }
    EXPECT_EQ(test::Read_Test_File(outside), "precious");
    // The copy of an unreadable file follows the same rule.
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    // The file is malformed, so a save would first keep a copy, but the copy's path is a symlink.
    // The save must throw, leaving both the link target and the original file untouched.
    test::Write_Test_File(path, "<Par_Gen>");
    ASSERT_TRUE(QFile::link(outside, path + QStringLiteral(".unreadable")));
    EXPECT_THROW(Save_Parameter_File(path, Parameter_Set()), Project_Error);
    EXPECT_EQ(test::Read_Test_File(outside), "precious");
    EXPECT_EQ(test::Read_Test_File(path), "<Par_Gen>");
}

TEST(Parameter_File, A_Text_XML_Cannot_Store_Is_Refused_And_The_File_Kept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    Parameter_Set parameters;
    // A valid surrogate pair encodes a character outside the BMP, and XML can store that.
    parameters.Set_Text(P::WiFi_SSID, QStringLiteral("Boat \U0001F6A4")); // a pair of surrogates is fine
    Save_Parameter_File(path, parameters);
    const QByteArray before = test::Read_Test_File(path);
    EXPECT_EQ(Load_Parameter_File(path), parameters);
    // Each bad text holds something XML 1.0 cannot carry: a form-feed control character, the
    // noncharacter U+FFFE, a lone high surrogate, or a lone low surrogate.
    const QString bad[] = {QStringLiteral("cert\x0c-----END"), QString(QChar(0xFFFE)), QString(QChar(0xD800)),
                           QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b")};
    for (const QString& text : bad) {
        SCOPED_TRACE(text.toUtf8().toHex().toStdString());
        parameters.Set_Text(P::TLS_Client_Auth_Key, text);
        try {
            Save_Parameter_File(path, parameters);
            ADD_FAILURE() << "saved";
        } catch (const Project_Error& error) {
            // The error names the element that holds the bad text, and the file keeps its bytes
            // from before the attempt.
            EXPECT_TRUE(error.Message().contains(QStringLiteral("TLS_Client_Auth_Key"))) << error.what();
        }
        EXPECT_EQ(test::Read_Test_File(path), before);
    }
}

// A set that passes every check: the new-project values with a poll time.
Parameter_Set Passing_Set() {
    // A new project's empty poll time fails check 618, so "0" is the smallest change that lets
    // every check pass.
    Parameter_Set parameters;
    parameters.Set_Text(P::NTP_Poll_Time, QStringLiteral("0"));
    return parameters;
}

TEST(Controllo_Dati, Checks_Run_In_Order_With_Inclusive_Bounds) {
    struct Change {
        Parameter Id;
        const char16_t* Text; // nullptr: set the flag
    };
    struct Case {
        const char* Name;
        std::vector<Change> Changes;
        int Message; // text-table entry, or 0 when every check passes
    };
    const Text_Table texts;
    // The gateway and DNS octets are checked only when their flag is set; they get message 584 for
    // GAT1 up to 587 for GAT4, and 591 for DNS4. "$FF" counts as 255. The poll time must lie
    // between 0 and 10000000 inclusive, and the time-out between 0 and 100000 inclusive, where
    // empty fails. Wi-Fi fields and the MQTT port are never checked. When several checks fail, the
    // earliest check in order decides the message; IP3 at 256 gives 576 + 2 = 578 before the mask.
    std::vector<Case> cases = {
        {"new project: poll time empty", {{P::NTP_Poll_Time, u""}}, 618},
        {"passing set", {}, 0},
        {"octet 255 and 0",
         {{P::Ethernet_IP1, u"255"}, {P::Ethernet_SM4, u"0"}, {P::Ethernet_IP2, u"$FF"}},
         0},
        {"gateway unchecked: anything", {{P::Ethernet_GAT1, u"abc"}, {P::Ethernet_GAT4, u"300"}}, 0},
        {"DNS unchecked: anything", {{P::Ethernet_DNS2, u""}, {P::Ethernet_DNS3, u"-1"}}, 0},
        {"gateway checked, in range", {{P::Ethernet_EN_GAT, nullptr}, {P::Ethernet_GAT1, u"0"}}, 0},
        {"gateway checked", {{P::Ethernet_EN_GAT, nullptr}, {P::Ethernet_GAT3, u"256"}}, 586},
        {"gateway checked, letters", {{P::Ethernet_EN_GAT, nullptr}, {P::Ethernet_GAT1, u"abc"}}, 584},
        {"DNS checked", {{P::Ethernet_EN_DNS, nullptr}, {P::Ethernet_DNS4, u"-1"}}, 591},
        {"Wi-Fi never checked",
         {{P::WiFi_IP1, u"999"}, {P::WiFi_DHCP_SM2, u"x"}, {P::MQTT_Server_Port, u"y"}},
         0},
        {"poll time upper bound", {{P::NTP_Poll_Time, u"10000000"}}, 0},
        {"poll time above", {{P::NTP_Poll_Time, u"10000001"}}, 618},
        {"poll time negative", {{P::NTP_Poll_Time, u"-1"}}, 618},
        {"time-out upper bound", {{P::NMEA2000_TIMEOUT, u"100000"}}, 0},
        {"time-out above", {{P::NMEA2000_TIMEOUT, u"100001"}}, 1979},
        {"time-out negative", {{P::NMEA2000_TIMEOUT, u"-1"}}, 1979},
        {"time-out empty", {{P::NMEA2000_TIMEOUT, u""}}, 1979},
        {"first failure wins: address before mask",
         {{P::Ethernet_SM1, u"x"}, {P::Ethernet_IP3, u"256"}, {P::NTP_Poll_Time, u""}},
         578},
        {"first failure wins: poll time before time-out",
         {{P::NTP_Poll_Time, u"x"}, {P::NMEA2000_TIMEOUT, u"x"}},
         618},
    };
    const Parameter first_octets[] = {P::Ethernet_IP1, P::Ethernet_SM1};
    const int first_messages[] = {576, 580};
    // Relies on the four octets of the address and of the mask being consecutive in the enum, with
    // consecutive messages 576–579 and 580–583. Each octet fails at 256, -1 and empty.
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 4; ++i) {
            const auto id = static_cast<Parameter>(static_cast<int>(first_octets[row]) + i);
            cases.push_back({"octet 256", {{id, u"256"}}, first_messages[row] + i});
            cases.push_back({"octet -1", {{id, u"-1"}}, first_messages[row] + i});
            cases.push_back({"octet empty", {{id, u""}}, first_messages[row] + i});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Parameter_Set parameters = Passing_Set();
        for (const Change& change : c.Changes) {
            SCOPED_TRACE(Definition_Of(change.Id).Element.toString().toStdString());
            if (change.Text == nullptr) {
                parameters.Set_Flag(change.Id, true);
            } else {
                parameters.Set_Text(change.Id, QString::fromUtf16(change.Text));
            }
        }
        // Returns no value when every check passes, otherwise the text-table entry of the first
        // failing check.
        const std::optional<QString> message = Controllo_Dati(parameters, texts);
        if (c.Message == 0) {
            EXPECT_EQ(message, std::nullopt);
        } else {
            EXPECT_EQ(message, texts[c.Message]);
        }
    }
    // Pins the numbering: entry 587 is the fourth gateway octet, one after 586 for GAT3.
    EXPECT_EQ(texts[587], u"Error Ethernet!! Gateway IP 4 must be between 0 and 255");
}

// What the editor saves is what the device gets: a saved set compiled into both banks.
TEST(Parameter_File, A_Saved_Set_Reaches_The_Compiled_Banks) {
    QTemporaryDir dir;
    Parameter_Set parameters = Passing_Set();
    parameters.Set_Text(P::Ethernet_IP1, QStringLiteral("10"));
    parameters.Set_Text(P::Ethernet_IP4, QStringLiteral("7"));
    parameters.Set_Flag(P::Ethernet_EN_DNS, true);
    parameters.Set_Text(P::Ethernet_DNS1, QStringLiteral("1"));
    parameters.Set_Index(P::NMEA2000_BAUDRATE, 3);
    parameters.Set_Flag(P::NMEA2000_PEER_TO_PEER, true);
    parameters.Set_Text(P::MQTT_Server_URL, QStringLiteral("broker.local"));
    parameters.Set_Text(P::MQTT_Server_Port, QStringLiteral("8883"));
    parameters.Set_Flag(P::MQTT_WillFlag, true);
    parameters.Set_Text(P::MQTT_Will_Message, QStringLiteral("gone"));
    parameters.Set_Index(P::MQTT_Will_QoS, 2);
    parameters.Set_Flag(P::TLS_Enable, true);
    parameters.Set_Text(P::TLS_Client_Auth_Key,
                        QStringLiteral("-----BEGIN KEY-----\nabc\n-----END KEY-----"));
    parameters.Set_Text(P::NTP_Poll_Time, QStringLiteral("3600"));
    // Build_Banks reads the project folder, so the set reaches the banks only through the saved
    // file.
    Save_Parameter_File(dir.filePath(QStringLiteral("ParGen.xml")), parameters);

    const Compiled_Banks banks = Build_Banks(dir.path());
    const Image_Inspection bank1 = Inspect_Image(banks.Bank1);
    ASSERT_NE(bank1.Parameter_Bank(), nullptr);
    // Octets 1 and 4 come from the set, while 168 and 0 are the new-project defaults.
    EXPECT_EQ(bank1.Parameter_Bank()->Ethernet_IP, (IPv4_Octets{10, 168, 0, 7}));
    EXPECT_EQ(bank1.Parameter_Bank()->Ethernet_DNS, (IPv4_Octets{1, 8, 8, 8}));
    EXPECT_EQ(bank1.Parameter_Bank()->Ethernet_Gateway, (IPv4_Octets{255, 255, 255, 255}));
    // List index 3 of NMEA2000_BAUDRATE compiles to 62500.
    EXPECT_EQ(bank1.Parameter_Bank()->NMEA2000_Bitrate, 62500u);
    EXPECT_TRUE(bank1.Parameter_Bank()->Peer_To_Peer());
    const Image_Inspection bank2 = Inspect_Image(banks.Bank2);
    ASSERT_NE(bank2.Table_Bank(), nullptr);
    const MQTT_Block_Fields& mqtt = bank2.Table_Bank()->MQTT_Block;
    EXPECT_EQ(mqtt.Server_Address.Text, u"broker.local");
    EXPECT_EQ(mqtt.Server_Port, 8883);
    EXPECT_EQ(mqtt.Will_Flag, 1);
    EXPECT_EQ(mqtt.Will_Message.Text, u"gone");
    EXPECT_EQ(mqtt.Will_QoS, 2);
    EXPECT_EQ(mqtt.TLS_Flag, 1u);
    EXPECT_EQ(mqtt.TLS_Client_Key.Text, u"-----BEGIN KEY-----\nabc\n-----END KEY-----");
    EXPECT_EQ(mqtt.NTP_Server_Poll, 3600u);
    // No setting in this test changes Time_Poll, yet it compiles to 10.
    EXPECT_EQ(mqtt.Time_Poll, 10u);
}

} // namespace
} // namespace quillan
