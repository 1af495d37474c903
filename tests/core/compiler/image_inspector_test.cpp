/*
 * Feeds byte images to Inspect_Image and checks what it makes of them: the image kind chosen from
 * the size, the decoded fields of a parameter or table bank, the list of problems, and the Text
 * and Json renderings. The images come from support helpers: an empty parameter bank and a sample
 * table bank, altered with Put_U8, Put_U16 or Put_U32 at offsets taken from bank_layout. A
 * parameter bank is resealed when only the altered field should be at fault. In a table bank, file
 * offsets and device addresses are converted by Test_Table_Bank::Offset and Address. Each fault
 * case checks its message and that the rest of the bank still decodes, and a seeded random run
 * checks that damaged images keep Text and Json consistent with the problem list.
 */
#include "core/compiler/image_inspector.h"
#include "support/image_inspector_test_images.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace quillan {
namespace {

namespace L = bank_layout;
using test::Put_U16;
using test::Put_U32;
using test::Put_U8;
using test::Test_Table_Bank;

// True when any problem contains part as a substring, so a case can name only the start of a
// longer message.
bool Has_Problem(const Image_Inspection& inspection, const QString& part) {
    for (const QString& problem : inspection.Problems()) {
        if (problem.contains(part)) {
            return true;
        }
    }
    return false;
}

// Joins all problems one per line for failure output.
std::string Problems_Of(const Image_Inspection& inspection) {
    return inspection.Problems().join(u'\n').toStdString();
}

// Serializes Json() to text and parses it back, so the checks see only what survives
// serialization. A parse error fails the calling test, but the object is still returned.
QJsonObject Json_Round_Trip(const Image_Inspection& inspection) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QJsonDocument(inspection.Json()).toJson(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
    return document.object();
}

using IP = IPv4_Octets;

TEST(Image_Inspector, Decodes_The_Parameter_Bank_Of_An_Empty_Project) {
    const Image_Inspection inspection = Inspect_Image(test::Empty_Parameter_Bank());
    EXPECT_EQ(inspection.Kind(), Image_Kind::Parameter_Bank);
    EXPECT_TRUE(inspection.Decodes_Fully()) << Problems_Of(inspection);
    EXPECT_EQ(inspection.Table_Bank(), nullptr);
    const Parameter_Bank_Fields* bank = inspection.Parameter_Bank();
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->NMEA2000_Bitrate, 250000u);
    EXPECT_EQ(bank->NMEA2000_Bitrate_2, 250000u);
    // The defaults that an empty project leaves in bank1.
    EXPECT_EQ(bank->Ethernet_IP, (IP{192, 168, 2, 205}));
    EXPECT_EQ(bank->Ethernet_Mask, (IP{255, 255, 255, 0}));
    EXPECT_EQ(bank->Ethernet_Gateway, (IP{255, 255, 255, 255}));
    EXPECT_EQ(bank->Ethernet_DNS, (IP{0, 0, 0, 0}));
    // The receive and send tables lie 0x4000 apart, which is room for 512 entries of 32 bytes
    // each, and the MQTT block follows at 0x88000.
    EXPECT_EQ(bank->Rec_Table_Address, 0x80000u);
    EXPECT_EQ(bank->Send_Table_Address, 0x84000u);
    EXPECT_EQ(bank->MQTT_Block_Address, 0x88000u);
    EXPECT_FALSE(bank->Peer_To_Peer());
    // Stored and computed checksums agree at 3674 on the empty image. Later cases start from this
    // value.
    EXPECT_EQ(bank->Stored_Checksum, 3674u);
    EXPECT_EQ(bank->Computed_Checksum, 3674u);
}

// Fields are written, and then Seal_Parameter_Bank recomputes the checksum, so only the values
// differ from the empty bank.
TEST(Image_Inspector, Decodes_Compiled_Parameter_Values) {
    QByteArray image = test::Empty_Parameter_Bank();
    Put_U32(image, L::NMEA2000_Bitrate, 62500);
    Put_U32(image, L::NMEA2000_Bitrate_2, 62500);
    // The address is stored lowest byte first: 0x2C = 44 is the first octet and 0x07 = 7 the last.
    Put_U32(image, L::Ethernet_IP, 0x07000A2C); // 44.10.0.7
    Put_U32(image, L::Ethernet_DNS, 0x08080808);
    Put_U32(image, L::Rec_Data_Size, 30);
    Put_U32(image, L::Send_Data_Size, 12);
    Put_U32(image, L::Rec_Frame_Count, 2);
    Put_U32(image, L::Send_Frame_Count, 1);
    // Setting the lowest option bit makes Peer_To_Peer() true.
    Put_U32(image, L::NMEA2000_Options, 1);
    test::Seal_Parameter_Bank(image);

    const Image_Inspection inspection = Inspect_Image(image);
    EXPECT_TRUE(inspection.Decodes_Fully()) << Problems_Of(inspection);
    const Parameter_Bank_Fields& bank = *inspection.Parameter_Bank();
    EXPECT_EQ(bank.NMEA2000_Bitrate, 62500u);
    EXPECT_EQ(bank.Ethernet_IP, (IP{44, 10, 0, 7}));
    EXPECT_EQ(bank.Ethernet_DNS, (IP{8, 8, 8, 8}));
    EXPECT_EQ(bank.Rec_Data_Size, 30u);
    EXPECT_EQ(bank.Send_Data_Size, 12u);
    EXPECT_EQ(bank.Rec_Frame_Count, 2u);
    EXPECT_EQ(bank.Send_Frame_Count, 1u);
    EXPECT_TRUE(bank.Peer_To_Peer());
    EXPECT_TRUE(bank.Checksum_Matches());
}

// Each case makes one change and expects exactly one problem with the given text.
TEST(Image_Inspector, Reports_Each_Parameter_Bank_Fault) {
    struct Case {
        const char* Name;
        std::function<void(QByteArray&)> Change; // the bank is sealed afterwards unless said otherwise
        bool Seal;
        const char* Expected;
    };
    // "Altered byte" and "altered checksum" are left unsealed, so the checksum mismatch is their
    // only problem. Writing 169 at 0x029 moves the computed sum from 3674 to 3675 while the stored
    // one stays at 3674. In "fixed value", 10002 is 0x2712, and the message names byte 0x036 as
    // 0x12, so Put_U16 puts the low byte first.
    const Case cases[] = {
        {"altered byte", [](QByteArray& b) { Put_U8(b, 0x029, 169); }, false,
         "Checksum: stored 3674 (0x00000E5A), computed 3675 (0x00000E5B)"},
        {"altered checksum", [](QByteArray& b) { Put_U32(b, L::Checksum, 0); }, false, "computed 3674"},
        {"odd bit rate",
         [](QByteArray& b) {
             // Both bit-rate fields are set, so the rate is odd while the two still agree, which
             // leaves one problem. "Two bit rates" instead changes only the field at offset 4.
             Put_U32(b, 0, 12345);
             Put_U32(b, 4, 12345);
         },
         true, "12345 bit/s is not a bit rate"},
        {"two bit rates", [](QByteArray& b) { Put_U32(b, 4, 500000); }, true,
         "differs from NMEA2000_Bitrate"},
        {"option bits", [](QByteArray& b) { Put_U32(b, L::NMEA2000_Options, 0x81); }, true,
         "NMEA2000_Options: 0x00000081"},
        {"fixed byte", [](QByteArray& b) { Put_U8(b, 0x100, 1); }, true,
         "Fixed bytes 0x0D4 to 0x1B3 differ from this product's values: byte 0x100 is 0x01, expected 0x00"},
        {"fixed value", [](QByteArray& b) { Put_U16(b, 0x036, 10002); }, true,
         "byte 0x036 is 0x12, expected 0x11"},
        {"table address", [](QByteArray& b) { Put_U32(b, L::Send_Table_Address_Field, 0); }, true,
         "Send_Table_Address: 0x00000000, but the table bank places it at 0x00084000"},
        {"frame count", [](QByteArray& b) { Put_U32(b, L::Rec_Frame_Count, 513); }, true,
         "Rec_Frame_Count: 513 is more than the 512 entries"},
    };
    for (const Case& c : cases) {
        QByteArray image = test::Empty_Parameter_Bank();
        c.Change(image);
        // Resealing makes the checksum right again, so the changed field stays the only fault.
        if (c.Seal) {
            test::Seal_Parameter_Bank(image);
        }
        const Image_Inspection inspection = Inspect_Image(image);
        EXPECT_EQ(inspection.Problems().size(), 1) << c.Name << ": " << Problems_Of(inspection);
        EXPECT_TRUE(Has_Problem(inspection, QString::fromUtf8(c.Expected)))
            << c.Name << ": " << Problems_Of(inspection);
        EXPECT_NE(inspection.Parameter_Bank(), nullptr) << c.Name;
        if (inspection.Parameter_Bank() != nullptr) {
            // An unsealed case must show a mismatched checksum, and a sealed one a matching
            // checksum.
            EXPECT_EQ(inspection.Parameter_Bank()->Checksum_Matches(), c.Seal) << c.Name;
        }
    }
}

TEST(Image_Inspector, Decodes_The_Table_Bank_Of_An_Empty_Project) {
    const QByteArray image = Test_Table_Bank().Bytes;
    // 32942 bytes are the two 16384-byte frame tables followed by the MQTT block's 174-byte
    // header.
    ASSERT_EQ(image.size(), 32942);
    const Image_Inspection inspection = Inspect_Image(image);
    EXPECT_EQ(inspection.Kind(), Image_Kind::Table_Bank);
    EXPECT_TRUE(inspection.Decodes_Fully()) << Problems_Of(inspection);
    const Table_Bank_Fields& bank = *inspection.Table_Bank();
    EXPECT_TRUE(bank.Receive_Entries.empty());
    EXPECT_TRUE(bank.Send_Entries.empty());
    const MQTT_Block_Fields& block = bank.MQTT_Block;
    EXPECT_EQ(block.Block_Length, 174u);
    EXPECT_EQ(block.Connect_Struct_ID, QByteArray("MQTC"));
    EXPECT_EQ(block.Will_Struct_ID, QByteArray("MQTW"));
    EXPECT_EQ(block.MQTT_Version, 4);
    // 0x880AD is 0x88000 + 173, the header's last byte. The "empty text" fault case alters this
    // zero byte, and empty texts point at it.
    EXPECT_EQ(block.Server_Address.Pointer, 0x880ADu);
    EXPECT_TRUE(block.Server_Address.Decoded);
    EXPECT_EQ(block.Server_Address.Text, u"");
    // Client_ID accepts pointer 0 and still counts as decoded. A plain text such as
    // NTP_Server_Address with pointer 0 is reported as a fault.
    EXPECT_EQ(block.Client_ID.Pointer, 0u);
    EXPECT_TRUE(block.Client_ID.Decoded);
    EXPECT_EQ(block.TLS_Server_Cert.Length, 0u);
    EXPECT_TRUE(block.Subscribe_Topics.empty());
    EXPECT_TRUE(block.Publish_Topics.empty());
}

TEST(Image_Inspector, Decodes_Frame_Entries_Connection_And_Topics) {
    const Image_Inspection inspection = Inspect_Image(test::Sample_Table_Bank());
    EXPECT_TRUE(inspection.Decodes_Fully()) << Problems_Of(inspection);
    const Table_Bank_Fields& bank = *inspection.Table_Bank();

    ASSERT_EQ(bank.Receive_Entries.size(), 1u);
    const Frame_Entry_Fields& rec = bank.Receive_Entries[0];
    EXPECT_EQ(rec.Index, 0);
    EXPECT_EQ(rec.PGN, 127250u);
    EXPECT_EQ(rec.Source_Address, 3);
    EXPECT_EQ(rec.Flag_Names,
              (QStringList{QStringLiteral("Transport_Protocol"), QStringLiteral("Fast_Packet")}));
    EXPECT_EQ(rec.Rec_Timeout, 5000u);
    // 0xFFFFFFFF is the value that Text shows as "not set".
    EXPECT_EQ(rec.Send_Timer, 0xFFFFFFFFu);
    EXPECT_EQ(rec.Data_Length, 8);

    ASSERT_EQ(bank.Send_Entries.size(), 1u);
    const Frame_Entry_Fields& send = bank.Send_Entries[0];
    // 0x09F8010A = 2 << 26 | 129025 (0x1F801) << 8 | 10, so priority, PGN and source address all
    // come from this one identifier.
    EXPECT_EQ(send.Frame_ID, 0x09F8010Au);
    EXPECT_EQ(send.Priority, 2);
    EXPECT_EQ(send.PGN, 129025u);
    EXPECT_EQ(send.Source_Address, 10);
    EXPECT_EQ(send.Flag_Names, (QStringList{QStringLiteral("Send"), QStringLiteral("Fast_Packet"),
                                            QStringLiteral("On_Timer")}));
    EXPECT_EQ(send.Send_Timer, 1000u);
    EXPECT_EQ(send.Multi_Frame, 1);
    EXPECT_EQ(send.Data_Length, 12);

    const MQTT_Block_Fields& block = bank.MQTT_Block;
    EXPECT_EQ(block.Mode, 2u);
    EXPECT_EQ(block.Time_Poll, 10u);
    EXPECT_EQ(block.Server_Address.Text, u"broker.example");
    EXPECT_EQ(block.Server_Address.Pointer, 0x880AEu); // the first text after the header
    EXPECT_EQ(block.Server_Port, 1883);
    EXPECT_EQ(block.Client_ID.Text, u"gateway-1");
    EXPECT_EQ(block.Client_ID.Length, 9u);
    EXPECT_EQ(block.Keep_Alive_Interval, 60);
    EXPECT_EQ(block.Username.Text, u"user");
    // "päss" is four characters but five bytes in UTF-8, so Length counts bytes.
    EXPECT_EQ(block.Password.Text, QStringLiteral("p\u00E4ss"));
    EXPECT_EQ(block.Password.Length, 5u);
    EXPECT_EQ(block.Will_Topic_Name.Pointer, 0u);
    EXPECT_EQ(block.TLS_Server_Cert.Text, u"-----CERT-----\nAB\n");
    EXPECT_EQ(block.TLS_Server_Cert.Length, 18u);
    EXPECT_EQ(block.TLS_Client_Cert.Text, u"");
    EXPECT_EQ(block.NTP_Server_Address.Text, u"pool.ntp.org");
    EXPECT_EQ(block.NTP_Server_Poll, 1000u);

    ASSERT_EQ(block.Subscribe_Topics.size(), 1u);
    const Subscribe_Topic_Fields& sub = block.Subscribe_Topics[0];
    ASSERT_TRUE(sub.Topic && sub.QoS && sub.Data);
    EXPECT_EQ(sub.Topic->Text, u"cmd/set");
    EXPECT_EQ(*sub.QoS, 1u);
    EXPECT_EQ(sub.Data->Position, 4u);
    EXPECT_EQ(sub.Data->Length, 4u);
    EXPECT_EQ(Data_Type_Name(sub.Data->Type_SubData), u"FLOAT");
    EXPECT_EQ(sub.Data->Input_Template.Text, u"$VALUE$\n");
    // The unused output template points at the block's shared empty text, 0x880AD.
    EXPECT_EQ(sub.Data->Output_Template.Pointer, 0x880ADu);

    ASSERT_EQ(block.Publish_Topics.size(), 1u);
    const Publish_Topic_Fields& pub = block.Publish_Topics[0];
    EXPECT_EQ(pub.Description.Text, u"Heading");
    EXPECT_EQ(pub.Topic.Text, u"nav/heading");
    EXPECT_EQ(pub.Topic.Length, 11u);
    EXPECT_EQ(pub.Retained, 1);
    EXPECT_EQ(pub.QoS, 2u);
    EXPECT_EQ(pub.Output_Template.Text, u"{\"h\":$VALUE$}");
    EXPECT_EQ(pub.Length, 2u);
    EXPECT_EQ(Data_Type_Name(pub.Type_Data), u"INT");
}

TEST(Image_Inspector, Json_Holds_The_Same_Values_As_The_Fields) {
    const QJsonObject table = Json_Round_Trip(Inspect_Image(test::Sample_Table_Bank()));
    EXPECT_EQ(table[u"Image"].toString(), u"table bank");
    // File_Size is the byte count of the image given, here the whole sample.
    EXPECT_EQ(table[u"File_Size"].toInteger(), test::Sample_Table_Bank().size());
    EXPECT_TRUE(table[u"Decodes_Fully"].toBool());
    EXPECT_TRUE(table[u"Problems"].toArray().isEmpty());
    const QJsonObject bank = table[u"Table_Bank"].toObject();
    const QJsonObject rec = bank[u"Receive_Entries"].toArray()[0].toObject();
    EXPECT_EQ(rec[u"PGN"].toInteger(), 127250);
    EXPECT_EQ(rec[u"Flags"].toArray(),
              (QJsonArray{QStringLiteral("Transport_Protocol"), QStringLiteral("Fast_Packet")}));
    const QJsonObject send = bank[u"Send_Entries"].toArray()[0].toObject();
    EXPECT_EQ(send[u"Priority"].toInteger(), 2);
    EXPECT_EQ(send[u"Send_Timer"].toInteger(), 1000);
    const QJsonObject block = bank[u"MQTT_Block"].toObject();
    EXPECT_EQ(block[u"Server_Address"][u"Text"].toString(), u"broker.example");
    EXPECT_EQ(block[u"Server_Address"][u"Pointer"].toInteger(), 0x880AE);
    EXPECT_EQ(block[u"Password"][u"Text"].toString(), QStringLiteral("p\u00E4ss"));
    EXPECT_EQ(block[u"TLS_Server_Cert"][u"Length"].toInteger(), 18);
    const QJsonObject sub = block[u"Subscribe_Topics"].toArray()[0].toObject();
    EXPECT_EQ(sub[u"Topic"][u"Text"].toString(), u"cmd/set");
    EXPECT_EQ(sub[u"Data_Type"].toString(), u"FLOAT");
    EXPECT_EQ(sub[u"QoS"].toInteger(), 1);
    const QJsonObject pub = block[u"Publish_Topics"].toArray()[0].toObject();
    EXPECT_EQ(pub[u"Description"][u"Text"].toString(), u"Heading");
    EXPECT_EQ(pub[u"Data_Type"].toString(), u"INT");
    EXPECT_EQ(pub[u"Retained"].toInteger(), 1);

    // One byte in the fixed region is changed and the bank is not resealed. The inspection still
    // carries every parameter field, and the computed checksum moves from 3674 to 3675.
    QByteArray image = test::Empty_Parameter_Bank();
    Put_U8(image, 0x100, 1);
    const Image_Inspection broken = Inspect_Image(image);
    const QJsonObject parameters = Json_Round_Trip(broken);
    EXPECT_EQ(parameters[u"Parameter_Bank"][u"Ethernet_IP"].toString(), u"192.168.2.205");
    EXPECT_EQ(parameters[u"Parameter_Bank"][u"Checksum"][u"Stored"].toInteger(), 3674);
    EXPECT_EQ(parameters[u"Parameter_Bank"][u"Checksum"][u"Computed"].toInteger(), 3675);
    EXPECT_FALSE(parameters[u"Parameter_Bank"][u"Checksum"][u"Matches"].toBool());
    // The JSON problem list must match Problems() entry for entry.
    EXPECT_EQ(parameters[u"Problems"].toArray(), QJsonArray::fromStringList(broken.Problems()));
    EXPECT_FALSE(parameters[u"Decodes_Fully"].toBool());
}

TEST(Image_Inspector, Text_Shows_Fields_Escaped_Texts_And_Problems) {
    const QString text = Inspect_Image(test::Sample_Table_Bank()).Text();
    // Client_ID sits at 0x880BD, which is 0x880AE plus 15: the 14 bytes of "broker.example" and
    // its 0 byte. Texts are printed with quotes, a newline as \n and quotes escaped as \".
    for (const char* expected : {
             "Image: table bank\n",
             "PGN: 127250\n",
             "Flags: Send, Fast_Packet, On_Timer\n",
             "Rec_Timeout: not set (0xFFFFFFFF)\n",
             "Client_ID: \"gateway-1\" at 0x000880BD, length 9\n",
             "Will_Topic_Name: none, length 0\n",
             "Input_Template: \"$VALUE$\\n\" at ",
             "Data_Type: FLOAT\n",
             "Output_Template: \"{\\\"h\\\":$VALUE$}\" at ",
             "Problems: none\n",
         }) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    QByteArray image = test::Empty_Parameter_Bank();
    // Only the stored checksum is changed, with no reseal, so the text must print both values and
    // the mismatch.
    Put_U32(image, L::Checksum, 1);
    const QString broken = Inspect_Image(image).Text();
    EXPECT_TRUE(
        broken.contains(u"Checksum: stored 1 (0x00000001), computed 3674 (0x00000E5A): DOES NOT MATCH\n"))
        << broken.toStdString();
    // When there are problems, the heading gives their count, and each problem follows on its own
    // line after "  - ".
    EXPECT_TRUE(broken.contains(u"Problems (1):\n  - Checksum: stored 1")) << broken.toStdString();
}

// Where the sample keeps things, read from the sample itself.
struct Sample_Places {
    // A copy of the sample that the cases read their positions from. Each case changes its own
    // copy.
    QByteArray Image = test::Sample_Table_Bank();
    // The file offset of a field of the MQTT block, given by its offset within the block.
    qsizetype Field(int block_offset) const { return Test_Table_Bank::Block + block_offset; }
    // Reads the publish array's address from the block and turns it into a file offset. The cases
    // then hit the sample's real entry wherever the sample places that array.
    qsizetype Publish(int entry_offset) const {
        return Test_Table_Bank::Offset(test::Get_U32(Image, Field(L::MQTT_Publish_Data))) + entry_offset;
    }
    qsizetype Subscribe(int entry_offset) const {
        return Test_Table_Bank::Offset(test::Get_U32(Image, Field(L::MQTT_Subscribe_Data))) + entry_offset;
    }
    // The 32-bit word at a file offset, read as a device address.
    std::uint32_t Pointer(qsizetype offset) const { return test::Get_U32(Image, offset); }
};

TEST(Image_Inspector, Reports_Table_Bank_Faults_And_Decodes_The_Rest) {
    const Sample_Places at;
    struct Case {
        const char* Name;
        std::function<void(QByteArray&)> Change;
        const char* Expected;
    };
    // Each case makes one change. Its message must appear among the problems, while the frame
    // entries, Time_Poll and the first publish topic still decode.
    const Case cases[] = {
        {"pointer outside", [&](QByteArray& b) { Put_U32(b, at.Field(L::MQTT_Server_Address), 0x12345678); },
         "MQTT block, Server_Address: pointer 0x12345678 lies outside the block (0x00088000 to 0x000881"},
        {"pointer 0 for a plain text",
         [&](QByteArray& b) { Put_U32(b, at.Field(L::MQTT_NTP_Server_Address), 0); },
         "NTP_Server_Address: pointer 0x00000000 lies outside"},
        {"pointer one past the end",
         [&](QByteArray& b) {
             // Address(size - Block) is the device address one past the file's last byte, so the
             // text would start outside the image.
             Put_U32(b, at.Publish(L::Pub_Description),
                     Test_Table_Bank::Address(b.size() - Test_Table_Bank::Block));
         },
         "publish topic 0 Description: pointer"},
        {"text without its 0 byte", [](QByteArray& b) { b.chop(1); },
         "publish topic 0 Output_Template: the text at 0x"},
        {"length field", [&](QByteArray& b) { Put_U32(b, at.Field(L::MQTT_TLS_Server_Cert_Len), 99); },
         "TLS_Server_Cert: the length field says 99 bytes, but its text has 18 bytes"},
        {"MQTT string length", [&](QByteArray& b) { Put_U32(b, at.Field(L::MQTT_Client_ID) + 4, 8); },
         "Client_ID: the length field says 8 bytes, but its text has 9 bytes"},
        {"MQTT string pointers", [&](QByteArray& b) { Put_U32(b, at.Field(L::MQTT_Username) + 8, 0x880AD); },
         "Username: its two pointers differ"},
        {"length without text", [&](QByteArray& b) { Put_U32(b, at.Field(L::MQTT_Will_Message) + 4, 4); },
         "Will_Message: the length field says 4 bytes, but the pointer is 0"},
        {"overlapping texts",
         [&](QByteArray& b) {
             // The server text starts at 0x880AE, and 7 past it is 0x880B5, inside
             // "broker.example".
             Put_U32(b, at.Publish(L::Pub_Description), at.Pointer(at.Field(L::MQTT_Server_Address)) + 7);
         },
         "publish topic 0 Description: the text at 0x000880B5 overlaps the text of Server_Address"},
        {"invalid UTF-8",
         [&](QByteArray& b) {
             // Offset turns the description's pointer into a file index. 0xFF never occurs in
             // valid UTF-8.
             Put_U8(b, Test_Table_Bank::Offset(at.Pointer(at.Publish(L::Pub_Description))), 0xFF);
         },
         "is not valid UTF-8."},
        {"struct identifier", [&](QByteArray& b) { Put_U8(b, at.Field(L::MQTT_Will_Struct_ID) + 3, 'X'); },
         "Will_Struct_ID: bytes 4D 51 54 58, expected 4D 51 54 57 (\"MQTW\")"},
        {"MQTT version", [&](QByteArray& b) { Put_U8(b, at.Field(L::MQTT_Version), 3); },
         "MQTT_Version: 3, expected 4"},
        {"empty text", [&](QByteArray& b) { Put_U8(b, at.Field(L::MQTT_Empty_Text), 'x'); },
         "the empty text at offset 173: 120, expected 0"},
        {"data type", [&](QByteArray& b) { Put_U32(b, at.Subscribe(L::Sub_Type), 7); },
         "subscribe topic 0 Type_SubData: data type code 7 is none of"},
        {"huge subscribe count",
         [&](QByteArray& b) { Put_U32(b, at.Field(L::MQTT_Topic_Filter_Count), 0xFFFFFFFF); },
         "Topic_Filter_Count: 4294967295 would run past the end of the block: Subscribe_Data at 0x"},
        {"huge publish count",
         [&](QByteArray& b) { Put_U32(b, at.Field(L::MQTT_Publish_Topic_Count), 0x7FFFFFFF); },
         "Publish_Topic_Count: 2147483647 would run past the end of the block: Publish_Data at 0x"},
        {"array outside", [&](QByteArray& b) { Put_U32(b, at.Field(L::MQTT_Topic_Filter_QoS), 0xFFFFFFFF); },
         "Topic_Filter_QoS: pointer 0xFFFFFFFF lies outside the block"},
        {"entry fixed field", [](QByteArray& b) { Put_U32(b, Test_Table_Bank::Entry(false, 0) + 20, 0); },
         "Receive entry 0: the fixed field at byte 20 holds 0x00000000, expected 0xFFFFFFFF"},
        {"entry flags",
         [](QByteArray& b) { Put_U8(b, Test_Table_Bank::Entry(false, 0) + L::Entry_Frame_Flags, 0x81); },
         "Receive entry 0: Frame_Flags 0x81 has bits without meaning in this table (0x81)"},
        {"send identifier", [](QByteArray& b) { Put_U32(b, Test_Table_Bank::Entry(true, 0), 0x29F8010A); },
         "Send entry 0: Frame_ID 0x29F8010A is longer than a 29-bit CAN identifier"},
        {"data offset",
         [](QByteArray& b) {
             const qsizetype second = Test_Table_Bank::Entry(false, 1);
             // Entry 0 copied over entry 1 gives entry 1 the Data_Offset 0, although entry 0
             // already holds 8 data bytes.
             b.replace(second, 32, b.mid(Test_Table_Bank::Entry(false, 0), 32)); // offset 0 again
         },
         "Receive entry 1: Data_Offset 0, but the entries before it hold 8 data bytes"},
        {"data offset beyond 16 bits",
         [](QByteArray& b) {
             // Three entries of 40000 bytes: the third offset would be 80000, stored as 14464.
             const qsizetype first = Test_Table_Bank::Entry(false, 0);
             // Entry 0 gets a length of 40000. Entries 1 and 2 are copies of it, with offsets
             // 40000 and 80000 written as 16-bit values.
             Put_U16(b, first + L::Entry_Data_Length, 40000);
             for (int index : {1, 2}) {
                 const qsizetype entry = Test_Table_Bank::Entry(false, index);
                 b.replace(entry, 32, b.mid(first, 32));
                 Put_U16(b, entry + L::Entry_Data_Offset, static_cast<std::uint16_t>(40000 * index));
             }
         },
         "Receive entry 2: the entries before it hold 80000 data bytes, more than its 16-bit Data_Offset "
         "reaches (65535)."},
    };
    // Each case starts from a fresh copy of the sample, so one change never carries into the next
    // case.
    for (const Case& c : cases) {
        QByteArray image = at.Image;
        c.Change(image);
        const Image_Inspection inspection = Inspect_Image(image);
        EXPECT_TRUE(Has_Problem(inspection, QString::fromUtf8(c.Expected))) << c.Name << ":\n"
                                                                            << Problems_Of(inspection);
        // The rest still decodes.
        EXPECT_NE(inspection.Table_Bank(), nullptr) << c.Name;
        // The case is skipped after the failed EXPECT, so a null Table_Bank() is never
        // dereferenced.
        if (inspection.Table_Bank() == nullptr) {
            continue;
        }
        const Table_Bank_Fields& bank = *inspection.Table_Bank();
        EXPECT_FALSE(bank.Receive_Entries.empty()) << c.Name;
        // Time_Poll 10 comes from the sample's block header and shows that the header still
        // decodes.
        EXPECT_EQ(bank.MQTT_Block.Time_Poll, 10u) << c.Name;
        EXPECT_FALSE(bank.MQTT_Block.Publish_Topics.empty()) << c.Name;
        if (!bank.MQTT_Block.Publish_Topics.empty()) {
            EXPECT_EQ(bank.MQTT_Block.Publish_Topics[0].Topic.Text, u"nav/heading") << c.Name;
        }
    }
}

// Three faults at once: a text pointer outside the block, the QoS array outside it, and a publish
// count far beyond the block.
TEST(Image_Inspector, Decodes_Only_What_Lies_Inside_The_Block) {
    const Sample_Places at;
    QByteArray image = at.Image;
    Put_U32(image, at.Field(L::MQTT_Server_Address), 0x12345678);
    Put_U32(image, at.Field(L::MQTT_Topic_Filter_QoS), 0xFFFFFFFF);
    Put_U32(image, at.Field(L::MQTT_Publish_Topic_Count), 0xFFFFFFFF);
    const Image_Inspection inspection = Inspect_Image(image);
    const MQTT_Block_Fields& block = inspection.Table_Bank()->MQTT_Block;
    EXPECT_FALSE(block.Server_Address.Decoded);
    EXPECT_EQ(block.Server_Address.Text, u"");
    // The QoS array is outside; the topic's other arrays still decode.
    ASSERT_EQ(block.Subscribe_Topics.size(), 1u);
    EXPECT_FALSE(block.Subscribe_Topics[0].QoS.has_value());
    ASSERT_TRUE(block.Subscribe_Topics[0].Topic.has_value());
    EXPECT_EQ(block.Subscribe_Topics[0].Topic->Text, u"cmd/set");
    // The publish array has room for its one real entry only.
    EXPECT_EQ(block.Publish_Topics.size(), 1u);

    const QJsonObject json = Json_Round_Trip(inspection);
    const QJsonObject mqtt = json[u"Table_Bank"][u"MQTT_Block"].toObject();
    // A value that could not be decoded is null in JSON, while the fields hold an empty text.
    EXPECT_TRUE(mqtt[u"Server_Address"][u"Text"].isNull());
    EXPECT_TRUE(mqtt[u"Subscribe_Topics"][0][u"QoS"].isNull());
    EXPECT_EQ(json[u"Problems"].toArray().size(), inspection.Problems().size());
}

TEST(Image_Inspector, Refuses_Sizes_Of_Neither_Image) {
    // The sizes bracket the limits: 2047 and 2049 lie around the 2048-byte parameter bank, 32768
    // and 32941 lie below the smallest table bank, and 524289 is one byte above the largest. Size
    // 0 checks an empty input.
    for (const qsizetype size : {0, 1, 2047, 2049, 32768, 32941, 524289}) {
        SCOPED_TRACE(size);
        const Image_Inspection inspection = Inspect_Image(QByteArray(size, '\0'));
        EXPECT_EQ(inspection.Kind(), Image_Kind::Unknown);
        EXPECT_EQ(inspection.Parameter_Bank(), nullptr);
        EXPECT_EQ(inspection.Table_Bank(), nullptr);
        EXPECT_EQ(inspection.Problems().size(), 1);
        if (inspection.Problems().isEmpty()) {
            continue;
        }
        EXPECT_TRUE(inspection.Problems()[0].contains(
            QStringLiteral(
                "The file has %1 bytes, the size of neither image: a parameter bank (bank1.bin) has 2048 "
                "bytes, a table bank (bank2.bin) 32942 to 524288 bytes")
                .arg(size)))
            << inspection.Problems()[0].toStdString();
        EXPECT_EQ(Json_Round_Trip(inspection)[u"Image"].toString(), u"unknown");
    }
    // A table bank as large as the device window is still a table bank.
    QByteArray largest = test::Sample_Table_Bank();
    // The sample is padded with zeros to exactly Table_Bank_Capacity, the largest size still
    // accepted.
    largest.append(QByteArray(L::Table_Bank_Capacity - largest.size(), '\0'));
    EXPECT_EQ(Inspect_Image(largest).Kind(), Image_Kind::Table_Bank);
}

// A compiled block ends with the last byte it reaches; anything after it was appended to the file.
TEST(Image_Inspector, Bytes_After_The_End_Of_A_Table_Bank_Are_A_Problem) {
    const QByteArray sample = test::Sample_Table_Bank();
    // The unchanged sample must have no problems. Otherwise its own problems would spoil the exact
    // list comparison below.
    ASSERT_TRUE(Inspect_Image(sample).Decodes_Fully()) << Problems_Of(Inspect_Image(sample));
    // The device address just past the sample's last byte. The appended bytes run from there to
    // end + n - 1. For one byte, both ends are the same address.
    const std::uint32_t end = L::Table_Bank_Address + static_cast<std::uint32_t>(sample.size());
    const struct {
        const char* Name;
        QByteArray Appended;
    } cases[] = {{"one zero byte", QByteArray(1, '\0')},
                 {"text", QByteArrayLiteral("garbage")},
                 {"up to the full window", QByteArray(L::Table_Bank_Capacity - sample.size(), '\xFF')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Image_Inspection inspection = Inspect_Image(sample + c.Appended);
        EXPECT_EQ(inspection.Kind(), Image_Kind::Table_Bank);
        const auto hex = [](std::uint32_t value) {
            return QString::number(value, 16).toUpper().rightJustified(8, u'0');
        };
        // Exactly one problem is expected, with both addresses printed as eight uppercase hex
        // digits.
        EXPECT_EQ(
            inspection.Problems(),
            QStringList{QStringLiteral("The table bank goes on for %1 bytes after the end of its MQTT "
                                       "block (from 0x%2 to 0x%3), which nothing in the block reaches.")
                            .arg(c.Appended.size())
                            .arg(hex(end), hex(end + static_cast<std::uint32_t>(c.Appended.size()) - 1))});
    }
}

TEST(Image_Inspector, Every_Truncation_Of_A_Table_Bank_Is_Reported) {
    const QByteArray image = test::Sample_Table_Bank();
    // Every size from the smallest table bank up to one byte short of the sample is still a table
    // bank by size, but it is cut somewhere in the MQTT block.
    for (qsizetype size = 32942; size < image.size(); ++size) {
        const Image_Inspection inspection = Inspect_Image(image.left(size));
        EXPECT_FALSE(inspection.Decodes_Fully()) << size;
        // The frame tables lie before the block, so the receive entry survives every cut.
        EXPECT_EQ(inspection.Table_Bank()->Receive_Entries.size(), 1u) << size;
    }
}

TEST(Image_Inspector, Many_Pointers_Into_One_Long_Text_Stay_Bounded) {
    // A hostile block: the largest table bank, five thousand publish entries whose texts all point into
    // one long text. The overlaps are reported and the texts shown stay within twice the block.
    Test_Table_Bank bank;
    const int count = 5000;
    // Append_Zeros returns the device address where the appended bytes start. With 0 bytes, text
    // is the address of whatever is appended next.
    const std::uint32_t array = bank.Append_Zeros(count * L::Publish_Entry_Size);
    const std::uint32_t text = bank.Append_Zeros(0);
    // 'A' bytes fill the image up to one byte short of the capacity, and a single 0 byte ends
    // them, so one text runs to the end of the window.
    bank.Bytes.append(QByteArray(L::Table_Bank_Capacity - bank.Bytes.size() - 1, 'A'));
    bank.Bytes.append('\0');
    bank.Block_U32(L::MQTT_Publish_Topic_Count, count);
    bank.Block_U32(L::MQTT_Publish_Data, array);
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = Test_Table_Bank::Offset(array) + i * L::Publish_Entry_Size;
        for (const int field : {L::Pub_Description, L::Pub_Input_Template, L::Pub_Output_Template}) {
            // Each entry's three pointers start i + field bytes into the long text. Every text
            // then runs to the same final 0 byte and overlaps its neighbours.
            Put_U32(bank.Bytes, entry + field, text + static_cast<std::uint32_t>(i + field));
        }
    }
    const Image_Inspection inspection = Inspect_Image(bank.Bytes);
    EXPECT_EQ(inspection.Table_Bank()->MQTT_Block.Publish_Topics.size(), static_cast<std::size_t>(count));
    EXPECT_TRUE(Has_Problem(inspection, QStringLiteral("publish topic 1 Description: the text at 0x")));
    EXPECT_TRUE(
        Has_Problem(inspection, QStringLiteral(" overlaps the text of publish topic 0 Description.")));
    EXPECT_TRUE(
        Has_Problem(inspection, QStringLiteral("publish topic 4999 Output_Template: the text at 0x")));
    EXPECT_TRUE(
        Has_Problem(inspection, QStringLiteral(" is not shown: the texts read before it already fill")));
    // Each of the 15000 pointers starts a text nearly as long as the window, so printing all of
    // them whole would be thousands of windows. The output must stay below 32 windows.
    EXPECT_LT(inspection.Text().size(), 32 * L::Table_Bank_Capacity) << inspection.Text().size();
}

TEST(Image_Inspector, Random_And_Damaged_Images_Decode_Without_Fault) {
    // A fixed seed produces the same images on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    // Uniform in 0 to n - 1, so n must be at least 1.
    const auto below = [&random](qsizetype n) {
        return static_cast<qsizetype>(std::uniform_int_distribution<qsizetype>(0, n - 1)(random));
    };
    const auto random_bytes = [&below](qsizetype size) {
        QByteArray bytes(size, '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(below(256));
        }
        return bytes;
    };
    const QByteArray parameters = test::Empty_Parameter_Bank();
    const QByteArray table = test::Sample_Table_Bank();
    enum Damage { One_Parameter_Byte, Random_Parameter_Bank, Table_Bytes, Table_Bytes_And_Cut, Table_Words };
    // The plan repeats every ten rounds, so each damage kind appears in proportion over the 300
    // rounds.
    constexpr Damage plan[] = {
        One_Parameter_Byte, One_Parameter_Byte,  One_Parameter_Byte,  Random_Parameter_Bank, Table_Bytes,
        Table_Bytes,        Table_Bytes_And_Cut, Table_Bytes_And_Cut, Table_Words,           Table_Words};
    struct Damaged {
        QByteArray Image;
        bool Must_Fail; // changed parameter banks fail their checksum, cut banks their last text, random
                        // banks their identifiers
    };
    std::vector<Damaged> images;
    // Wholly random table banks; each is slow to decode, since all 1024 of its frame entries are in use.
    for (const qsizetype size : {32942, 40000, 524288}) {
        images.push_back({random_bytes(size), true});
    }
    for (int round = 0; round < 300; ++round) {
        QByteArray image;
        const Damage damage = plan[round % std::size(plan)];
        switch (damage) {
        case One_Parameter_Byte:
            image = parameters;
            // One random byte is changed. It may equal the old value, and then the image equals
            // parameters and need not fail.
            image[below(image.size())] = static_cast<char>(below(256));
            break;
        case Random_Parameter_Bank:
            image = random_bytes(2048);
            break;
        case Table_Bytes:
        case Table_Bytes_And_Cut:
            image = table;
            for (qsizetype changes = 1 + below(12); changes > 0; --changes) {
                // Most changes hit the MQTT block, where every field is a count, a pointer or a text.
                const qsizetype from = below(4) == 0 ? 0 : Test_Table_Bank::Block;
                image[from + below(image.size() - from)] = static_cast<char>(below(256));
            }
            if (damage == Table_Bytes_And_Cut) {
                // The new size lies between 1 and size - 1, so at least one byte is always cut.
                // The last text loses its 0 byte, or the size fits no image.
                image.truncate(image.size() - 1 - below(image.size() - 1));
            }
            break;
        case Table_Words: {
            // Numbers written over the block: often pointers into it, small counts or 0.
            image = table;
            // Length counts the bytes from the block's start to the end of the file.
            const qsizetype length = image.size() - Test_Table_Bank::Block;
            for (qsizetype changes = 1 + below(8); changes > 0; --changes) {
                const qsizetype choice = below(4);
                // The word is, with equal odds, an address inside the block, a small count from 0
                // to 8, zero, or a full random word.
                const std::uint32_t word = choice == 0   ? Test_Table_Bank::Address(below(length))
                                           : choice == 1 ? static_cast<std::uint32_t>(below(9))
                                           : choice == 2 ? 0u
                                                         : static_cast<std::uint32_t>(random());
                // Below(length - 3) keeps all four written bytes inside the image.
                Put_U32(image, Test_Table_Bank::Block + below(length - 3), word);
            }
            break;
        }
        }
        // Changes that merely rewrite bytes or words may leave a valid bank, so only cut, random
        // and changed parameter images are required to fail.
        images.push_back({image, damage != Table_Bytes && damage != Table_Words && image != parameters});
    }
    for (std::size_t round = 0; round < images.size(); ++round) {
        const QByteArray& image = images[round].Image;
        const Image_Inspection inspection = Inspect_Image(image);
        const QString text = inspection.Text();
        const QJsonObject json = Json_Round_Trip(inspection);
        // For every image, the JSON problem count and Decodes_Fully must agree with Problems(),
        // and Text must show a problem section.
        EXPECT_EQ(json[u"Problems"].toArray().size(), inspection.Problems().size()) << round;
        EXPECT_EQ(json[u"Decodes_Fully"].toBool(), inspection.Problems().isEmpty()) << round;
        EXPECT_TRUE(text.contains(u"Problems")) << round;
        // An image that came out unchanged must decode without problems.
        if (image == parameters || image == table) {
            EXPECT_TRUE(inspection.Decodes_Fully()) << round << Problems_Of(inspection);
        } else if (images[round].Must_Fail) {
            EXPECT_FALSE(inspection.Decodes_Fully()) << round;
        }
    }
}

} // namespace
} // namespace quillan
