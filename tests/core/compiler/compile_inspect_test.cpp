// A project compiled by the compiler and read back by the inspector: both images decode fully and every
// value the project set comes back where the gateway will look for it.
#include "core/compiler/bank_compiler.h"
#include "core/compiler/image_inspector.h"
#include "support/project_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillan {
namespace {

using test::Fields;

// Writes a small project with one value of each kind, compiles it in memory with Build_Banks, and
// decodes both images with Inspect_Image, so each expected value is traced from the text the
// project wrote to the field the inspector reads back.
TEST(Compile_And_Inspect, A_Compiled_Project_Decodes_To_Its_Settings) {
    QTemporaryDir dir;
    const QString project = dir.path();
    // The setting value 7 is expected to come back as 500000 bit/s in bank1. The four Ethernet_IP
    // parts are separate settings that must land as one address, 10.1.2.3.
    test::Write_ParGen(project, {{QStringLiteral("NMEA2000_BAUDRATE"), QStringLiteral("7")},
                                 {QStringLiteral("NMEA2000_PEER_TO_PEER"), QStringLiteral("0")},
                                 {QStringLiteral("Ethernet_IP1"), QStringLiteral("10")},
                                 {QStringLiteral("Ethernet_IP2"), QStringLiteral("1")},
                                 {QStringLiteral("Ethernet_IP3"), QStringLiteral("2")},
                                 {QStringLiteral("Ethernet_IP4"), QStringLiteral("3")},
                                 {QStringLiteral("MQTT_Server_URL"), QStringLiteral("broker.local")},
                                 {QStringLiteral("MQTT_Client_ID"), QStringLiteral("gw-é")}});
    // TP_NByte 12 reappears twice: as the parameter bank's Rec_Data_Size and as the receive
    // entry's Data_Length.
    test::Write_Rec_Frames(project, {{{QStringLiteral("PGN"), QStringLiteral("127250")},
                                      {QStringLiteral("SA"), QStringLiteral("3")},
                                      {QStringLiteral("TP"), QStringLiteral("N")},
                                      {QStringLiteral("FP"), QStringLiteral("Y")},
                                      {QStringLiteral("TP_NByte"), QStringLiteral("12")}}});
    // Priority 2, PGN 129025 (0x1F801) and source address 10 (0x0A) form the 29-bit CAN
    // identifier: 2 << 26 | 0x1F801 << 8 | 0x0A = 0x09F8010A, as checked below.
    test::Write_Send_Frames(project, {{{QStringLiteral("Priority"), QStringLiteral("2")},
                                       {QStringLiteral("PGN"), QStringLiteral("129025")},
                                       {QStringLiteral("SA"), QStringLiteral("10")},
                                       {QStringLiteral("FP"), QStringLiteral("N")},
                                       {QStringLiteral("TP_NByte"), QStringLiteral("8")}}});
    // The template holds quotes and the $VALUE$ marker, so it must survive as text unchanged. The
    // data type is written as "Float" but the inspector names it "FLOAT".
    const Fields publish = {{QStringLiteral("Topic"), QStringLiteral("boat/heading")},
                            {QStringLiteral("Retained"), QStringLiteral("Y")},
                            {QStringLiteral("QoS"), QStringLiteral("1")},
                            {QStringLiteral("Mnemonic"), QStringLiteral("Heading")},
                            {QStringLiteral("DataType"), QStringLiteral("Float")},
                            {QStringLiteral("Position"), QStringLiteral("2")},
                            {QStringLiteral("Dimension"), QStringLiteral("4")},
                            {QStringLiteral("Template"), QStringLiteral("{\"h\":$VALUE$}")}};
    // Dimension 2 is expected as the subscribe data's Length.
    const Fields subscribe = {{QStringLiteral("Topic"), QStringLiteral("boat/cmd")},
                              {QStringLiteral("QoS"), QStringLiteral("0")},
                              {QStringLiteral("DataType"), QStringLiteral("INT")},
                              {QStringLiteral("Position"), QStringLiteral("0")},
                              {QStringLiteral("Dimension"), QStringLiteral("2")}};
    test::Write_Topics(project, {publish}, {subscribe});

    const Compiled_Banks banks = Build_Banks(project);

    const Image_Inspection bank1 = Inspect_Image(banks.Bank1);
    // ASSERT rather than EXPECT, since the fields read below are only meaningful for an image that
    // decoded. On failure the problems are printed one per line.
    ASSERT_TRUE(bank1.Decodes_Fully()) << bank1.Problems().join(u'\n').toStdString();
    ASSERT_NE(bank1.Parameter_Bank(), nullptr);
    const Parameter_Bank_Fields& parameters = *bank1.Parameter_Bank();
    EXPECT_EQ(parameters.NMEA2000_Bitrate, 500000u);
    EXPECT_EQ(parameters.Ethernet_IP, (IPv4_Octets{10, 1, 2, 3}));
    EXPECT_EQ(parameters.Rec_Frame_Count, 1u);
    EXPECT_EQ(parameters.Rec_Data_Size, 12u);
    EXPECT_EQ(parameters.Send_Frame_Count, 1u);
    EXPECT_TRUE(parameters.Checksum_Matches());

    const Image_Inspection bank2 = Inspect_Image(banks.Bank2);
    ASSERT_TRUE(bank2.Decodes_Fully()) << bank2.Problems().join(u'\n').toStdString();
    ASSERT_NE(bank2.Table_Bank(), nullptr);
    const Table_Bank_Fields& tables = *bank2.Table_Bank();
    ASSERT_EQ(tables.Receive_Entries.size(), 1u);
    EXPECT_EQ(tables.Receive_Entries[0].PGN, 127250u);
    EXPECT_EQ(tables.Receive_Entries[0].Source_Address, 3);
    EXPECT_EQ(tables.Receive_Entries[0].Data_Length, 12);
    ASSERT_EQ(tables.Send_Entries.size(), 1u);
    // 0x09F8010A is the identifier built from the send frame's priority, PGN and source address.
    EXPECT_EQ(tables.Send_Entries[0].Frame_ID, 0x09F8010Au);
    EXPECT_EQ(tables.Send_Entries[0].Priority, 2);

    const MQTT_Block_Fields& mqtt = tables.MQTT_Block;
    EXPECT_EQ(mqtt.Mode, 2u);
    EXPECT_EQ(mqtt.Server_Address.Text, u"broker.local");
    EXPECT_EQ(mqtt.Client_ID.Text, u"gw-é");
    // "gw-é" has four characters but five bytes in UTF-8, because é takes two, so Length counts
    // bytes.
    EXPECT_EQ(mqtt.Client_ID.Length, 5u);
    ASSERT_EQ(mqtt.Subscribe_Topics.size(), 1u);
    // Both parts of a subscribe topic are optional in the decoded fields, so they are checked
    // before being dereferenced.
    ASSERT_TRUE(mqtt.Subscribe_Topics[0].Topic && mqtt.Subscribe_Topics[0].Data);
    EXPECT_EQ(mqtt.Subscribe_Topics[0].Topic->Text, u"boat/cmd");
    EXPECT_EQ(mqtt.Subscribe_Topics[0].Data->Length, 2u);
    EXPECT_EQ(Data_Type_Name(mqtt.Subscribe_Topics[0].Data->Type_SubData), u"INT");
    ASSERT_EQ(mqtt.Publish_Topics.size(), 1u);
    const Publish_Topic_Fields& topic = mqtt.Publish_Topics[0];
    EXPECT_EQ(topic.Topic.Text, u"boat/heading");
    EXPECT_EQ(topic.Description.Text, u"Heading");
    EXPECT_EQ(topic.Output_Template.Text, u"{\"h\":$VALUE$}");
    EXPECT_EQ(topic.Retained, 1);
    EXPECT_EQ(topic.QoS, 1u);
    EXPECT_EQ(topic.Position, 2u);
    EXPECT_EQ(Data_Type_Name(topic.Type_Data), u"FLOAT");
}

// A project filled by the support helper, whose table bank must still decode with the entry counts
// checked below.
TEST(Compile_And_Inspect, The_Maximal_Project_Decodes_Fully) {
    QTemporaryDir dir;
    test::Write_Maximal_Project(dir.path(), 64);
    const Compiled_Banks banks = Build_Banks(dir.path());
    const Image_Inspection bank2 = Inspect_Image(banks.Bank2);
    // Only the first five problems are printed, so a failure on a large image stays readable.
    ASSERT_TRUE(bank2.Decodes_Fully()) << bank2.Problems().mid(0, 5).join(u'\n').toStdString();
    EXPECT_EQ(bank2.Table_Bank()->Receive_Entries.size(), 512u);
    EXPECT_EQ(bank2.Table_Bank()->MQTT_Block.Publish_Topics.size(), 1024u);
    EXPECT_EQ(bank2.Table_Bank()->MQTT_Block.Subscribe_Topics.size(), 1024u);
    EXPECT_TRUE(Inspect_Image(banks.Bank1).Decodes_Fully());
}

} // namespace
} // namespace quillan
