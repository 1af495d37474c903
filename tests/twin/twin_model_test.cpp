// The twin's gateway model on compiled images: frames in to publishes, messages in to frames out.

#include "twin_fixture.h"
#include "twin_model.h"

#include <gtest/gtest.h>

namespace quillan::twin {
namespace {

using test::Receive_Row;
using test::Send_Row;
using test::Topic_Row;
using test::Twin_Project;

// $TIME$ renders offsets from it in milliseconds: T0 + 250 000 µs ends in .250.
constexpr std::int64_t T0 = 1'700'000'000'000'000; // µs

// Length starts at zero and counts the bytes given, so no more bytes may be passed than Data
// holds.
Can_Frame Frame(std::uint32_t id, std::initializer_list<int> bytes) {
    Can_Frame frame;
    frame.Id = id;
    for (int b : bytes) {
        frame.Data[frame.Length++] = static_cast<std::uint8_t>(b);
    }
    return frame;
}

std::uint32_t Id(int priority, std::uint32_t pgn, int source) {
    return (static_cast<std::uint32_t>(priority) << 26) | (pgn << 8) | static_cast<std::uint32_t>(source);
}

// A model with what it publishes and sends kept in lists.
struct Harness {
    // The callbacks capture this, so a Harness must stay where it was built; a copy or move would
    // leave them filling the old lists. Start(T0) sets the model's clock before any frame or
    // Advance.
    explicit Harness(Twin_Config config) : Model(std::move(config)) {
        Model.Publish = [this](const Publish_Message& m) { Published.push_back(m); };
        Model.Frame_Out = [this](const Can_Frame& f) { Sent.push_back(f); };
        Model.Start(T0);
    }
    QList<QByteArray> Payloads() const {
        QList<QByteArray> payloads;
        for (const Publish_Message& m : Published) {
            payloads.append(m.Payload);
        }
        return payloads;
    }
    Twin_Model Model;
    std::vector<Publish_Message> Published;
    std::vector<Can_Frame> Sent;
};

TEST(Twin_Config_Load, A_Damaged_Image_Is_Refused_With_The_Inspectors_Problems) {
    Twin_Project project;
    Compiled_Banks banks = project.Compile();
    banks.Bank1[0x100] = 1; // a fixed byte, so the checksum no longer matches either
    const Config_Load load = Config_From_Images(banks.Bank1, banks.Bank2);
    EXPECT_FALSE(load.Config);
    ASSERT_FALSE(load.Problems.isEmpty());
    EXPECT_TRUE(load.Problems[0].startsWith(QStringLiteral("bank1.bin: "))) << load.Problems[0].toStdString();
    EXPECT_FALSE(Config_From_Images(banks.Bank2, banks.Bank2).Config); // the two images swapped
}

TEST(Twin_Config_Load, A_Topic_Past_The_Data_Array_Or_Not_Valid_For_MQTT_Is_Named_And_Left_Out) {
    Twin_Project project;
    // 1436 + 4 ends at byte 1440 and is kept; 1437 + 4 ends one byte later and is dropped. A
    // three-byte Int and a wildcard in a publish topic are dropped as well.
    project.Publish = {
        Topic_Row(QStringLiteral("boat/ok"), QStringLiteral("Int"), 4, 1436, QStringLiteral("$VALUE$")),
        Topic_Row(QStringLiteral("boat/past"), QStringLiteral("Int"), 4, 1437, QStringLiteral("$VALUE$")),
        Topic_Row(QStringLiteral("boat/odd"), QStringLiteral("Int"), 3, 0, QStringLiteral("$VALUE$")),
        Topic_Row(QStringLiteral("boat/+"), QStringLiteral("Int"), 4, 0, QStringLiteral("$VALUE$"))};
    // '#' may only be the last level of a filter, so set/#/x is dropped while set/+ is kept.
    project.Subscribe = {
        Topic_Row(QStringLiteral("set/#/x"), QStringLiteral("Int"), 4, 0, QStringLiteral("$VALUE$")),
        Topic_Row(QStringLiteral("set/+"), QStringLiteral("Int"), 4, 0, QStringLiteral("$VALUE$"))};
    const Twin_Config config = project.Config();
    ASSERT_EQ(config.Publish.size(), 1u);
    EXPECT_EQ(config.Publish[0].Topic, "boat/ok");
    ASSERT_EQ(config.Subscribe.size(), 1u) << config.Warnings.join(u'\n').toStdString();
    EXPECT_EQ(config.Subscribe[0].Filter, "set/+");
    // One warning per dropped topic, in row order, so the first names boat/past.
    ASSERT_EQ(config.Warnings.size(), 4);
    EXPECT_TRUE(config.Warnings[0].contains(QStringLiteral("boat/past"))) << config.Warnings[0].toStdString();
}

TEST(Twin_Receive, Frames_Are_Matched_By_Pgn_And_Source_And_Fill_Their_Bytes) {
    Twin_Project project;
    // Start 1 with 2 bytes copies frame bytes 1-2 into input 0-1. The second row fills input 2-9,
    // and no frame here reaches it, so those bytes stay zero.
    project.Receive = {Receive_Row(QStringLiteral("127250"), QStringLiteral("3"), 1, 2),
                       Receive_Row(QStringLiteral("130306"), QStringLiteral("7"), 0, 8)};
    project.Publish = {Topic_Row(QStringLiteral("boat/heading"), QStringLiteral("Int"), 2, 0,
                                 QStringLiteral("$VALUE$|$DESC$|$TIME$"), QStringLiteral("Heading"))};
    Harness h(project.Config());
    // Source 4 is not the row's 3, so the frame yields no bytes and no publish, yet it still
    // counts in Frames_In.
    h.Model.Frame_In(Frame(Id(2, 127250, 4), {0, 0x10, 0x20}), T0); // another source
    EXPECT_TRUE(h.Published.empty());
    h.Model.Frame_In(Frame(Id(2, 127250, 3), {9, 0x10, 0x20, 0x30}), T0 + 250'000);
    EXPECT_EQ(h.Model.Input().left(4), QByteArray("\x10\x20\0\0", 4));
    // Bytes 10 20 read little-endian give 0x2010 = 8208, stamped T0 + 250 ms.
    EXPECT_EQ(h.Payloads(), QList<QByteArray>{"8208|Heading|2023-11-14T22:13:20.250Z"});
    // Bytes 0 and 3 differ, but they lie outside the two bytes taken.
    h.Model.Frame_In(Frame(Id(2, 127250, 3), {1, 0x10, 0x20, 0x31}), T0 + 500'000); // same value: no publish
    EXPECT_EQ(h.Published.size(), 1u);
    EXPECT_EQ(h.Model.Counts().Frames_In, 3);
}

TEST(Twin_Receive, On_A_Peer_To_Peer_Bus_Any_Source_Matches) {
    Twin_Project project;
    project.Set(QStringLiteral("NMEA2000_PEER_TO_PEER"), QStringLiteral("1"));
    project.Receive = {Receive_Row(QStringLiteral("127250"), QStringLiteral("3"), 0, 1)};
    Harness h(project.Config());
    h.Model.Frame_In(Frame(Id(2, 127250, 99), {0x42}), T0);
    EXPECT_EQ(h.Model.Input()[0], '\x42');
}

TEST(Twin_Receive, Fast_Packets_Are_Assembled_Per_Source_And_A_Gap_Drops_The_Message) {
    Twin_Project project;
    project.Set(QStringLiteral("NMEA2000_PEER_TO_PEER"), QStringLiteral("1"));
    // With an empty SA on a peer-to-peer bus, any source matches. Start 2 skips two bytes, so
    // input 0-9 gets bytes 3 to 12 of the 13-byte message.
    project.Receive = {Receive_Row(QStringLiteral("129029"), QString(), 2, 10, true)};
    Harness h(project.Config());
    const std::uint32_t a = Id(3, 129029, 1);
    const std::uint32_t b = Id(3, 129029, 2);
    // Sources 1 and 2 interleave their 13-byte messages.
    h.Model.Frame_In(Frame(a, {0x20, 13, 1, 2, 3, 4, 5, 6}), T0);
    h.Model.Frame_In(Frame(b, {0x40, 13, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6}), T0);
    h.Model.Frame_In(Frame(a, {0x21, 7, 8, 9, 10, 11, 12, 13}), T0);
    // Source a completes even though b's frame came between its two frames, because assembly is
    // kept per source.
    EXPECT_EQ(h.Model.Input().left(10), QByteArray("\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C"));
    // Index 2 arrives while b expects index 1, so b's partial message is dropped. The late index 1
    // cannot finish it, and the input still shows a's bytes.
    h.Model.Frame_In(Frame(b, {0x42, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7}), T0); // frame 1 lost
    h.Model.Frame_In(Frame(b, {0x41, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD}), T0);
    EXPECT_EQ(h.Model.Input().left(10), QByteArray("\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C"));
}

TEST(Twin_Receive, An_Iso_Broadcast_Is_Assembled_From_Its_Packets) {
    Twin_Project project;
    project.Receive = {Receive_Row(QStringLiteral("126996"), QStringLiteral("5"), 0, 12, false, true)};
    Harness h(project.Config());
    const int pgn = 126996;
    // The announce carries control 32, length 12 as low then high byte, 2 packets, 0xFF, and the
    // PGN in three little-endian bytes.
    h.Model.Frame_In(
        Frame(Id(7, 60416 | 0xFF, 5), {32, 12, 0, 2, 0xFF, pgn & 0xFF, (pgn >> 8) & 0xFF, pgn >> 16}), T0);
    h.Model.Frame_In(Frame(Id(7, 60160 | 0xFF, 5), {1, 'N', 'M', 'E', 'A', ' ', '2', '0'}), T0);
    h.Model.Frame_In(Frame(Id(7, 60160 | 0xFF, 6), {2, 'x', 'x', 'x', 'x', 'x', 'x', 'x'}),
                     T0); // other source
    // Nothing is written until the message is whole, and the input array starts zeroed.
    EXPECT_EQ(h.Model.Input().left(12), QByteArray(12, '\0'));
    h.Model.Frame_In(Frame(Id(7, 60160 | 0xFF, 5), {2, '0', '0', ' ', 'v', 0xFF, 0xFF, 0xFF}), T0);
    // Seven bytes from packet 1 plus the first five of packet 2 make 12; the last two 0xFF fall
    // past the length.
    EXPECT_EQ(h.Model.Input().left(12), QByteArray("NMEA 2000 v\xFF"));
}

TEST(Twin_Receive, Bytes_Become_Not_Available_After_The_Time_Out) {
    Twin_Project project;
    // Two seconds. Only the first row carries the time-out flag, so 127251's bytes are kept.
    project.Set(QStringLiteral("NMEA2000_TIMEOUT"), QStringLiteral("2"));
    project.Receive = {Receive_Row(QStringLiteral("127250"), QStringLiteral("3"), 0, 2, false, false, true),
                       Receive_Row(QStringLiteral("127251"), QStringLiteral("3"), 0, 2)};
    project.Publish = {Topic_Row(QStringLiteral("boat/h"), QStringLiteral("Base64"), 4, 0,
                                 QStringLiteral("$VALUE$ $TIME$"))};
    Harness h(project.Config());
    h.Model.Frame_In(Frame(Id(2, 127250, 3), {1, 2}), T0);
    h.Model.Frame_In(Frame(Id(2, 127251, 3), {3, 4}), T0);
    // 1.999 s is still inside the two-second time-out.
    h.Model.Advance(T0 + 1'999'000);
    EXPECT_EQ(h.Model.Input().left(4), QByteArray("\x01\x02\x03\x04"));
    h.Model.Advance(T0 + 2'500'000);
    // Only the entry with the time-out loses its bytes, stamped when its time ran out.
    EXPECT_EQ(h.Model.Input().left(4), QByteArray("\xFF\xFF\x03\x04"));
    // The payload is FF FF 03 04 as Base64, stamped T0 + 2 s rather than the 2.5 s of the Advance
    // call.
    EXPECT_EQ(h.Payloads().last(), "//8DBA== 2023-11-14T22:13:22.000Z");
    const auto count = h.Published.size();
    h.Model.Advance(T0 + 9'000'000);
    // Bytes that are already not available are not published again.
    EXPECT_EQ(h.Published.size(), count);
}

TEST(Twin_Publish, A_Poll_Publishes_Every_Filled_Topic_Each_Period) {
    Twin_Project project;
    // Polling every five seconds, the frame at 1 s publishes nothing by itself. The Advance calls
    // at 5 s and 10 s each publish boat/filled; 7 s falls mid-period, and boat/never is never
    // filled, so it stays out.
    project.Set(QStringLiteral("MQTT_ASync_Send_Time"), QStringLiteral("5"));
    project.Receive = {Receive_Row(QStringLiteral("127250"), QStringLiteral("3"), 0, 2)};
    project.Publish = {
        Topic_Row(QStringLiteral("boat/filled"), QStringLiteral("Int"), 2, 0, QStringLiteral("$VALUE$")),
        Topic_Row(QStringLiteral("boat/never"), QStringLiteral("Int"), 2, 2, QStringLiteral("$VALUE$"))};
    Harness h(project.Config());
    h.Model.Frame_In(Frame(Id(2, 127250, 3), {5, 0}), T0 + 1'000'000);
    EXPECT_TRUE(h.Published.empty());
    h.Model.Advance(T0 + 5'000'000);
    h.Model.Advance(T0 + 7'000'000);
    h.Model.Advance(T0 + 10'000'000);
    ASSERT_EQ(h.Published.size(), 2u);
    EXPECT_EQ(h.Published[1].Topic_Name, "boat/filled");
    EXPECT_EQ(h.Published[1].Payload, "5");
}

// Frames the twin sends, read back by a second twin whose receive rules take them.
TEST(Twin_Send, Fast_Packet_And_Iso_Broadcast_Frames_Carry_The_Bytes_Whole) {
    // 5 fits in one fast-packet frame, 6 fills it exactly, and 7 needs a second frame. 223 = 6 +
    // 31 × 7 fills 32 frames exactly. Broadcasts are tried only above eight bytes.
    for (const int bytes : {5, 6, 7, 13, 223}) {
        for (const bool fast : {true, false}) {
            if (!fast && bytes <= 8) {
                continue;
            }
            SCOPED_TRACE(std::to_string(bytes) + (fast ? " fast packet" : " ISO broadcast"));
            Twin_Project sender;
            sender.Send = {Send_Row(QStringLiteral("130820"), 17, bytes, {.Change = true}, fast)};
            sender.Subscribe = {Topic_Row(QStringLiteral("in"), QStringLiteral("Base64"), bytes, 0,
                                          QStringLiteral("$VALUE$"))};
            Harness h(sender.Config());
            QByteArray data;
            for (int i = 0; i < bytes; ++i) {
                data += static_cast<char>(i * 7 + 1);
            }
            h.Model.Message_In("in", data.toBase64(), T0);
            // A fast packet carries 6 bytes in its first frame and 7 in each later one: 13 → 1 +
            // 13/7 = 2 frames, 223 → 1 + 31 = 32. A broadcast is an announce plus ceil(bytes/7)
            // packets: 13 → 3, 223 → 33.
            const int expected_frames =
                fast ? (bytes <= 6 ? 1 : 1 + (bytes - 6 + 6) / 7) : 1 + (bytes + 6) / 7;
            EXPECT_EQ(static_cast<int>(h.Sent.size()), expected_frames);

            Twin_Project receiver;
            receiver.Receive = {
                Receive_Row(QStringLiteral("130820"), QStringLiteral("17"), 0, bytes, fast, !fast)};
            Harness r(receiver.Config());
            for (const Can_Frame& frame : h.Sent) {
                // Through the bus log: what the twin writes, the replay parser reads.
                const QByteArray line = Candump_Log_Line(frame, "can0");
                Can_Frame parsed;
                EXPECT_EQ(Parse_Candump_Line(line.constData(), line.constData() + line.size(), parsed),
                          Candump_Line::Frame);
                // Frames carry the Message_In time, T0, through the log line and back.
                EXPECT_EQ(parsed.Time_us, T0);
                r.Model.Frame_In(parsed, T0);
            }
            // The receiver's source 17 matches the sender's, so every byte comes back in order.
            EXPECT_EQ(r.Model.Input().left(bytes), data);
        }
    }
}

TEST(Twin_Send, Timer_Change_And_Request_Each_Send_Their_Entry) {
    Twin_Project project;
    project.Send = {Send_Row(QStringLiteral("127250"), 10, 2, {.Timer_ms = 100}),
                    Send_Row(QStringLiteral("127251"), 10, 2, {.Change = true}),
                    Send_Row(QStringLiteral("127252"), 10, 2, {.Request = true})};
    project.Subscribe = {
        Topic_Row(QStringLiteral("set/+"), QStringLiteral("Int"), 2, 2, QStringLiteral("{\"v\":$VALUE$}"))};
    Harness h(project.Config());
    // Returns the PGNs sent since the last call and clears the list.
    const auto pgns = [&] {
        std::vector<std::uint32_t> list;
        for (const Can_Frame& f : h.Sent) {
            list.push_back(Decode_Can_Id(f.Id).Pgn);
        }
        h.Sent.clear();
        return list;
    };
    h.Model.Advance(T0 + 99'000);
    EXPECT_EQ(pgns(), std::vector<std::uint32_t>{});
    // At 100 ms the first timer send is due; at 150 ms the next is not yet due.
    h.Model.Advance(T0 + 100'000);
    h.Model.Advance(T0 + 150'000);
    h.Model.Advance(T0 + 450'000); // late: one send, not the missed ones
    EXPECT_EQ(pgns(), (std::vector<std::uint32_t>{127250, 127250}));

    // set/a matches set/+, and the topic writes an Int at 2, which are 127251's bytes, sent on
    // change. 513 = 0x0201, stored low byte first.
    h.Model.Message_In("set/a", "{\"v\":513}", T0);
    ASSERT_EQ(h.Sent.size(), 1u);
    // Priority 3 is Send_Row's default, and 10 is the row's source.
    EXPECT_EQ(h.Sent[0].Id, Id(3, 127251, 10));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(h.Sent[0].Data.data()), h.Sent[0].Length), "\x01\x02");
    h.Sent.clear();
    h.Model.Message_In("set/a", "{\"v\":513}", T0);   // unchanged
    h.Model.Message_In("set/a", "{\"v\":70000}", T0); // does not fit: refused, not written
    h.Model.Message_In("other", "{\"v\":1}", T0);     // no filter matches
    EXPECT_EQ(pgns(), std::vector<std::uint32_t>{});
    // Only 70000 counts as a refusal; a topic no filter matches does not. All four messages count
    // in Messages_In.
    EXPECT_EQ(h.Model.Counts().Refusals, 1);
    EXPECT_EQ(h.Model.Counts().Messages_In, 4);

    const int pgn = 127252;
    // The low byte OR-ed into 59904 names the destination. 11 is not the twin's address, 10, so
    // this request is ignored; 10 and 0xFF below are both answered.
    h.Model.Frame_In(Frame(Id(6, 59904 | 11, 1), {pgn & 0xFF, pgn >> 8 & 0xFF, pgn >> 16}),
                     T0); // to another address
    EXPECT_EQ(pgns(), std::vector<std::uint32_t>{});
    h.Model.Frame_In(Frame(Id(6, 59904 | 10, 1), {pgn & 0xFF, pgn >> 8 & 0xFF, pgn >> 16}), T0);
    h.Model.Frame_In(Frame(Id(6, 59904 | 0xFF, 1), {pgn & 0xFF, pgn >> 8 & 0xFF, pgn >> 16}), T0);
    EXPECT_EQ(pgns(), (std::vector<std::uint32_t>{127252, 127252}));
}

} // namespace
} // namespace quillan::twin
