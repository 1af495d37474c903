// Two compiles of a project compared field by field: only what the project changed is listed.
#include "core/compiler/bank_compiler.h"
#include "core/review/image_diff.h"
#include "support/project_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillan {
namespace {

using test::Fields;

// Builds a receive rule with a fixed source address 3 and fast-packet set. Only the PGN and the
// byte count change between rules.
Fields Receive_Rule(const QString& pgn, const QString& bytes) {
    return {{QStringLiteral("PGN"), pgn},
            {QStringLiteral("SA"), QStringLiteral("3")},
            {QStringLiteral("TP"), QStringLiteral("N")},
            {QStringLiteral("FP"), QStringLiteral("Y")},
            {QStringLiteral("TP_NByte"), bytes}};
}

// Builds a publish topic that reads 4 bytes at position 0 and uses the topic text as its Mnemonic.
Fields Publish(const QString& topic, const QString& templ) {
    return {{QStringLiteral("Topic"), topic},
            {QStringLiteral("Retained"), QStringLiteral("N")},
            {QStringLiteral("QoS"), QStringLiteral("1")},
            {QStringLiteral("Mnemonic"), topic},
            {QStringLiteral("DataType"), QStringLiteral("Float")},
            {QStringLiteral("Position"), QStringLiteral("0")},
            {QStringLiteral("Dimension"), QStringLiteral("4")},
            {QStringLiteral("Template"), templ}};
}

// A small project: a broker, two receive rules and two publish topics; each test changes one thing.
struct Project {
    // The second field, Ethernet_IP4, is the one a test below changes.
    Fields Par_Gen = {{QStringLiteral("MQTT_Server_URL"), QStringLiteral("broker.local")},
                      {QStringLiteral("Ethernet_IP4"), QStringLiteral("10")}};
    std::vector<Fields> Receive = {Receive_Rule(QStringLiteral("127250"), QStringLiteral("8")),
                                   Receive_Rule(QStringLiteral("129025"), QStringLiteral("8"))};
    std::vector<Fields> Topics = {Publish(QStringLiteral("boat/heading"), QStringLiteral("{\"h\":$VALUE$}")),
                                  Publish(QStringLiteral("boat/position"), QStringLiteral("$VALUE$"))};

    // The files go to a temporary folder that is removed when Compile returns, so only the
    // returned images remain.
    Compiled_Banks Compile() const {
        QTemporaryDir dir;
        test::Write_ParGen(dir.path(), Par_Gen);
        test::Write_Rec_Frames(dir.path(), Receive);
        test::Write_Topics(dir.path(), Topics, {});
        return Build_Banks(dir.path());
    }
};

// Turns a diff into its change lines, in the order Changes() holds them, so a whole result can be
// compared at once.
QStringList Lines(const Image_Diff& diff) {
    QStringList lines;
    for (const Image_Change& change : diff.Changes()) {
        lines.push_back(change.Text());
    }
    return lines;
}

TEST(Image_Diff, The_Same_Images_Have_No_Changes) {
    const Compiled_Banks banks = Project{}.Compile();
    // Each bank is compared with itself: the parameter bank and then the table bank.
    for (const QByteArray& image : {banks.Bank1, banks.Bank2}) {
        const Image_Diff diff = Compare_Images(image, image);
        EXPECT_EQ(diff.Outcome(), Image_Diff::Result::Same);
        EXPECT_TRUE(diff.Changes().empty());
        EXPECT_EQ(diff.Text(), u"The images are the same.\n");
    }
}

TEST(Image_Diff, A_Changed_Field_Is_One_Line_Without_The_Checksum) {
    const Project before;
    Project after;
    // Changing Ethernet_IP4 from 10 to 77 also changes the image checksum, yet only the one field
    // line is expected.
    after.Par_Gen[1].second = QStringLiteral("77");
    const Image_Diff diff = Compare_Images(before.Compile().Bank1, after.Compile().Bank1);
    EXPECT_EQ(diff.Outcome(), Image_Diff::Result::Differ);
    EXPECT_EQ(Lines(diff),
              QStringList{QStringLiteral("Parameter bank, Ethernet_IP: 192.168.0.10 -> 192.168.0.77")});
}

// A longer template moves every text and array after it; only the template is named, with both texts.
TEST(Image_Diff, A_Changed_Template_Shows_Both_Texts_And_Not_What_Moved) {
    const Project before;
    Project after;
    // back() is the Template field, the last one Publish adds.
    after.Topics[0].back().second = QStringLiteral("{\"heading\": $VALUE$, \"at\": \"$TIME$\"}");
    const Image_Diff diff = Compare_Images(before.Compile().Bank2, after.Compile().Bank2);
    EXPECT_EQ(diff.Outcome(), Image_Diff::Result::Differ);
    // The quotes inside each template are escaped with a backslash in the line.
    EXPECT_EQ(Lines(diff),
              QStringList{QStringLiteral("Publish topic 0, Output_Template: \"{\\\"h\\\":$VALUE$}\" -> "
                                         "\"{\\\"heading\\\": $VALUE$, \\\"at\\\": \\\"$TIME$\\\"}\"")});
    // The JSON form names the field as the text line does.
    EXPECT_EQ(diff.Json()[u"Changes"][0][u"Field"].toString(), u"Output_Template");
}

TEST(Image_Diff, An_Added_Entry_Is_Listed_With_Its_Fields_And_The_Counts_Follow) {
    const Project before;
    Project after;
    // A third rule of 6 bytes follows the two 8-byte rules.
    after.Receive.push_back(Receive_Rule(QStringLiteral("130306"), QStringLiteral("6")));
    const Compiled_Banks old_banks = before.Compile();
    const Compiled_Banks new_banks = after.Compile();

    const Image_Diff tables = Compare_Images(old_banks.Bank2, new_banks.Bank2);
    // Data_Offset 16 is the 8 + 8 bytes of the first two rules, and FP "Y" shows as the
    // Fast_Packet flag.
    EXPECT_EQ(Lines(tables), QStringList{QStringLiteral(
                                 "Receive entry 2: added (PGN 130306, Source_Address 3, Flags Fast_Packet, "
                                 "Data_Offset 16, Data_Start 0, Data_Length 6, Send_Timer not set, "
                                 "Rec_Timeout 0, Multi_Frame 0)")});
    // Read the other way round, the entry is removed.
    const Image_Diff back = Compare_Images(new_banks.Bank2, old_banks.Bank2);
    ASSERT_EQ(back.Changes().size(), 1u);
    // Swapping old and new turns the added entry into one removed entry.
    EXPECT_EQ(back.Changes()[0].Type, Image_Change::Kind::Removed);

    const Image_Diff parameters = Compare_Images(old_banks.Bank1, new_banks.Bank1);
    // The new rule adds 6 bytes, so 16 becomes 22, and the rule count goes from 2 to 3.
    EXPECT_EQ(Lines(parameters), (QStringList{QStringLiteral("Parameter bank, Rec_Data_Size: 16 -> 22"),
                                              QStringLiteral("Parameter bank, Rec_Frame_Count: 2 -> 3")}));
}

TEST(Image_Diff, Images_Of_Different_Kinds_Or_Damaged_Are_Not_Comparable) {
    const Compiled_Banks banks = Project{}.Compile();
    QByteArray altered = banks.Bank1;
    altered[0x100] = 7; // a fixed byte, and the checksum no longer matches
    const struct Case {
        const char* Name;
        QByteArray Old, New;
        const char16_t* Reason;
    } cases[] = {
        {"parameter bank against table bank", banks.Bank1, banks.Bank2,
         u"OLD is a parameter bank and NEW a table bank."},
        {"damaged parameter bank", banks.Bank1, altered, u"NEW is damaged"},
        {"neither image", QByteArray(100, 0), banks.Bank1, u"OLD is neither image."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Image_Diff diff = Compare_Images(c.Old, c.New);
        EXPECT_EQ(diff.Outcome(), Image_Diff::Result::Not_Comparable);
        // Only the start of each reason is fixed; it may go on with more detail.
        EXPECT_TRUE(diff.Reason().startsWith(QStringView(c.Reason))) << diff.Reason().toStdString();
        // An image that cannot be compared gives no change lines at all.
        EXPECT_TRUE(diff.Changes().empty());
    }
}

} // namespace
} // namespace quillan
