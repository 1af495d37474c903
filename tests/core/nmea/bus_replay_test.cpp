/*
 * Tests the replay of recorded CAN bus traffic against a project's receive rules. Rules are
 * written as project rows, loaded with Load_Replay_Rules and given with a recording to
 * Replay_Recording. The result counts lines, frames, damaged lines and backward timestamps, and
 * gives per rule the frames, the whole messages and the last bytes kept, plus frame counts of
 * unmatched PGNs. Other tests feed the streaming Bus_Replay in pieces, parse single candump lines
 * in each accepted format and split 29-bit identifiers into priority, PGN, source and destination.
 */
#include "core/compiler/bank_layout.h"
#include "core/nmea/bus_replay.h"
#include "support/project_fixture.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace quillan {
namespace {

using test::Fields;

// The recordings are read from the source tree, so QUILLAN_SOURCE_DIR must be defined when the
// tests are built.
QString Sample(const char* name) {
    return QStringLiteral(QUILLAN_SOURCE_DIR "/tests/data/canboat/") + QString::fromUtf8(name);
}

// Builds one receive row; SA may be decimal or 0x hex, as "99" and "0x63" in the cases show, and
// the mnemonic is made unique from the PGN.
Fields Rule(const char* pgn, const char* sa, const char* fp, const char* start, const char* bytes) {
    return {{QStringLiteral("PGN"), QString::fromUtf8(pgn)},
            {QStringLiteral("SA"), QString::fromUtf8(sa)},
            {QStringLiteral("TP"), QStringLiteral("N")},
            {QStringLiteral("FP"), QString::fromUtf8(fp)},
            {QStringLiteral("TP_Start"), QString::fromUtf8(start)},
            {QStringLiteral("TP_NByte"), QString::fromUtf8(bytes)},
            {QStringLiteral("Mnemonic"), QStringLiteral("m") + QString::fromUtf8(pgn)}};
}

// Offset is the rule's Data_Offset, which adds up the byte counts of the rules before it: in the
// first case 8, 43, 4 and 20 give offsets 0, 8, 51, 55 and 75.
struct Expected_Rule {
    std::int64_t Frames, Messages;
    int Offset;
    const char* Last_Bytes; // hex, nullptr when no message
};

struct Expected_Unmatched {
    std::uint32_t Pgn;
    std::int64_t Frames;
};

// The figures were counted with a separate script that reads the recordings and assembles fast packets
// on its own.
TEST(Bus_Replay, Sample_Recordings_Give_The_Counted_Figures) {
    struct Case {
        const char* Recording;
        std::vector<Fields> Rules;
        std::int64_t Lines, Frames;
        bool Has_Duration;
        std::vector<Expected_Rule> Expected;
        std::vector<Expected_Unmatched> Unmatched;
    };
    // A fast-packet rule counts every frame but fewer messages, such as 679 frames making 97
    // messages for 129029. A rule that never matches has 0 of both and no last bytes. The
    // unmatched PGNs are expected by frame count downwards, with ties in rising PGN order.
    const Case cases[] = {
        {"candumpSample1.txt",
         {Rule("129025", "0", "N", "", "8"), Rule("129029", "0", "Y", "", "43"),
          Rule("128267", "35", "N", "1", "4"), Rule("129540", "0", "Y", "", "20"),
          Rule("130306", "1", "N", "", "8")},
         6035,
         6026,
         false,
         {{963, 963, 0, "04 7e 54 19 24 33 55 d5"},
          {679, 97, 8,
           "e7 95 3d 00 73 d6 29 00 da 04 73 db c9 e5 05 80 7d 02 28 5f d6 10 f6 9b 50 6c 05 00 00 00 00 13 "
           "fc 08 6f 00 "
           "be 00 dd f2 ff ff 00"},
          {99, 99, 51, "ff ff ff ff"},
          {2134, 97, 55, "e7 fd 0c 21 50 2c 5b 3d 9c ff e9 00 00 00 f0 0e 5c 2e 41 de"},
          {0, 0, 75, nullptr}},
         {{126720, 886},
          {129026, 385},
          {128275, 294},
          {130311, 198},
          {128259, 99},
          {126992, 97},
          {129539, 97},
          {126996, 40},
          {126208, 18},
          {60928, 15},
          {61184, 13},
          {59904, 6},
          {130944, 3}}},
        {"actisense-522.candump.log",
         {Rule("129285", "99", "Y", "", "12"), Rule("129808", "0x63", "Y", "2", "6"),
          Rule("127233", "99", "Y", "", "8")},
         106,
         106,
         true,
         {{10, 1, 0, "ff ff 02 00 01 00 02 00 e0 08 01 52"},
          {12, 1, 12, "17 32 4c 27 1e 6d"},
          {6, 1, 18, "a0 12 ab 0f 00 f8 40 c2"}},
         {{130064, 9},
          {130067, 9},
          {130068, 9},
          {130071, 9},
          {130070, 8},
          {130065, 7},
          {130072, 7},
          {130074, 7},
          {129284, 5},
          {130066, 5},
          {130069, 3}}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Recording);
        QTemporaryDir project;
        test::Write_Rec_Frames(project.path(), entry.Rules);
        // Set to true first, so the check below proves that loading these rows writes false rather
        // than leaving the value as it was.
        bool peer_to_peer = true;
        const std::vector<Replay_Rule> rules = Load_Replay_Rules(project.path(), peer_to_peer);
        EXPECT_FALSE(peer_to_peer);
        const Replay_Result result =
            Replay_Recording(test::Read_Test_File(Sample(entry.Recording)), rules, peer_to_peer);
        EXPECT_EQ(result.Lines, entry.Lines);
        EXPECT_EQ(result.Frames, entry.Frames);
        EXPECT_EQ(result.Damaged_Lines, 0);
        EXPECT_EQ(result.Duration.has_value(), entry.Has_Duration);
        EXPECT_EQ(result.Rules.size(), entry.Expected.size());
        // Only up to the shorter length, so a size mismatch already reported cannot also read past
        // an end.
        for (std::size_t index = 0; index < std::min(result.Rules.size(), entry.Expected.size()); ++index) {
            SCOPED_TRACE(index);
            const Rule_Replay& replay = result.Rules[index];
            const Expected_Rule& expected = entry.Expected[index];
            // Rows are numbered from 1 in the order they were written.
            EXPECT_EQ(replay.Rule.Row, static_cast<int>(index) + 1);
            EXPECT_EQ(replay.Frames, expected.Frames);
            EXPECT_EQ(replay.Messages, expected.Messages);
            EXPECT_EQ(replay.Rule.Entry.Data_Offset, expected.Offset);
            // A rule that had no message has empty Last_Bytes, compared here with an empty string.
            EXPECT_EQ(replay.Last_Bytes.toHex(' '),
                      QByteArray(expected.Last_Bytes ? expected.Last_Bytes : ""));
        }
        EXPECT_EQ(result.Unmatched.size(), entry.Unmatched.size());
        for (std::size_t index = 0; index < std::min(result.Unmatched.size(), entry.Unmatched.size());
             ++index) {
            EXPECT_EQ(result.Unmatched[index].Pgn, entry.Unmatched[index].Pgn);
            EXPECT_EQ(result.Unmatched[index].Frames, entry.Unmatched[index].Frames);
        }
    }
}

// The PGN goes above the source address bits of Frame_ID, leaving source 0; adding a number to
// Frame_ID then names a source.
Replay_Rule Fast_Rule(std::uint32_t pgn, std::uint16_t length) {
    Replay_Rule rule;
    rule.Row = 1;
    rule.Entry.Frame_ID = pgn << bank_layout::Source_Address_Bits;
    rule.Entry.Frame_Flags = bank_layout::Flag_Fast_Packet;
    rule.Entry.Data_Length = length;
    return rule;
}

TEST(Bus_Replay, Fast_Packets_Are_Assembled_Per_Source_And_A_Lost_Frame_Drops_The_Message) {
    // PGN 129029 (0x1F805) from sources 1 and 2, priority 3, their frames interleaved; on a peer-to-peer bus
    // one rule takes both. Source 1's second message loses its frame 1.
    const QByteArray recording = "(10.0) can0 0DF80501#400A101112131415\n"
                                 "(10.1) can0 0DF80502#200A202122232425\n"
                                 "(10.2) can0 0DF80501#4116171819FFFFFF\n"
                                 "(10.3) can0 0DF80502#2126272829FFFFFF\n"
                                 "(10.4) can0 0DF80501#600A303132333435\n"
                                 "(10.5) can0 0DF80501#6236373839FFFFFF\n";
    // Source 1 sends sequence 2 (0x40, 0x41) and source 2 sequence 1 (0x20, 0x21), each with
    // length 0x0A, so bytes 10 to 19 and 20 to 29. Source 1's sequence 3 jumps from 0x60 to 0x62
    // and is dropped, giving 6 frames and 2 messages, the last one completed by source 2's. The
    // timestamps run from 10.0 to 10.5, so the duration is 0.5.
    const Replay_Result result = Replay_Recording(recording, {Fast_Rule(129029, 10)}, true);
    ASSERT_EQ(result.Rules.size(), 1U);
    EXPECT_EQ(result.Rules[0].Frames, 6);
    EXPECT_EQ(result.Rules[0].Messages, 2);
    EXPECT_EQ(result.Rules[0].Last_Bytes.toHex(' '), QByteArray("20 21 22 23 24 25 26 27 28 29"));
    ASSERT_TRUE(result.Duration.has_value());
    EXPECT_NEAR(*result.Duration, 0.5, 1e-9);

    // With the source in the identifier, the rule for source 2 leaves source 1's frames to the unmatched.
    Replay_Rule source_2 = Fast_Rule(129029, 4);
    // With peer_to_peer false the source in the identifier counts, and +2 selects source 2.
    source_2.Entry.Frame_ID += 2;
    // Data_Start 3 and length 4 keep bytes 3 to 6 of the message 20 to 29, that is 23 24 25 26.
    source_2.Entry.Data_Start = 3;
    const Replay_Result addressed = Replay_Recording(recording, {source_2}, false);
    EXPECT_EQ(addressed.Rules[0].Frames, 2);
    EXPECT_EQ(addressed.Rules[0].Messages, 1);
    EXPECT_EQ(addressed.Rules[0].Last_Bytes.toHex(' '), QByteArray("23 24 25 26"));
    ASSERT_EQ(addressed.Unmatched.size(), 1U);
    EXPECT_EQ(addressed.Unmatched[0].Pgn, 129029U);
    // Source 1's four frames are left over and counted under their PGN.
    EXPECT_EQ(addressed.Unmatched[0].Frames, 4);
}

TEST(Bus_Replay, Damaged_Lines_Are_Counted_And_The_Replay_Goes_On) {
    const QByteArray recording = "<0x18eeff01> [8] 05 a0 be 1c 00 a0 a0 c0\n" // 1
                                 "garbage\n"                                  // 2
                                 "<0x18eeff01> [9] 05 a0 be 1c 00 a0 a0 c0 00\n"
                                 "(1.0) can0 123#00\n"            // 4: an 11-bit identifier
                                 "(1.0) can0 11FC1063#0\n"        // 5: half a byte
                                 "\n"                             // 6: blank
                                 "# comment\n"                    // 7
                                 "(1.0) can0 11FC1063#003DFF\r\n" // 8
                                 "<0x18eeff01> [3] 05 a0\n"       // 9: a byte short
                                 "<0x3fffffff> [0]\n"             // 10: more than 29 bits
                                 "(2.5) can0 11FC1063#";          // 11: no data, no line break
    const Replay_Result result = Replay_Recording(recording, {}, false);
    EXPECT_EQ(result.Lines, 11);
    EXPECT_EQ(result.Frames, 3);
    EXPECT_EQ(result.Damaged_Lines, 6);
    EXPECT_EQ(result.First_Damaged_Lines, (std::vector<std::int64_t>{2, 3, 4, 5, 9}));
    ASSERT_TRUE(result.Duration.has_value());
    EXPECT_DOUBLE_EQ(*result.Duration, 1.5);
}

TEST(Bus_Replay, Reads_Every_Candump_Line_Format) {
    struct Case {
        const char* Line;
        Candump_Line Kind;
        std::uint32_t Id;
        const char* Data; // hex
        std::optional<std::int64_t> Time_us;
    };
    // Time_us is the timestamp in microseconds, so (0.000250) gives 250. The bracketed length,
    // with or without a leading zero, must equal the bytes given, up to 8. The identifier must fit
    // in 29 bits. candump's header line is Skipped rather than Damaged.
    const Case cases[] = {
        {"<0x18eeff01> [8] 05 a0 be 1c 00 a0 a0 c0", Candump_Line::Frame, 0x18EEFF01, "05a0be1c00a0a0c0", {}},
        {"(1745600961.335462) can0 11FC1063#003DFF", Candump_Line::Frame, 0x11FC1063, "003dff",
         1745600961335462},
        // candump's screen output, with and without a timestamp; "[08]" as CAN FD tools print it
        {"  can0  18EEFF01   [8]  01 02 03 04 05 06 07 08",
         Candump_Line::Frame,
         0x18EEFF01,
         "0102030405060708",
         {}},
        {"vcan1 09F80101 [3] FF 00 7f\r", Candump_Line::Frame, 0x09F80101, "ff007f", {}},
        {"  can0  18EEFF01   [0]", Candump_Line::Frame, 0x18EEFF01, "", {}},
        {"(0.000250)  can0  0DF80501   [08]  40 0A 10 11 12 13 14 15", Candump_Line::Frame, 0x0DF80501,
         "400a101112131415", 250},
        {"  can0  18EEFF01   [8]  01 02 03 04 05 06 07", Candump_Line::Damaged, 0, "", {}}, // a byte short
        {"  can0  18EEFF01   [9]  01 02 03 04 05 06 07 08 09", Candump_Line::Damaged, 0, "", {}},
        {"  can0  123   [2]  01 02", Candump_Line::Damaged, 0, "", {}},      // an 11-bit identifier
        {"  can0  3FFFFFFF   [0]", Candump_Line::Damaged, 0, "", {}},        // more than 29 bits
        {"can0 18EEFF01#0102", Candump_Line::Frame, 0x18EEFF01, "0102", {}}, // the log form, no timestamp
        {"  can0  18EEFF01   [2]  01 02 x", Candump_Line::Damaged, 0, "", {}},
        {"can0", Candump_Line::Damaged, 0, "", {}},
        {"interface = can0, family = 29, type = 3, proto = 1", Candump_Line::Skipped, 0, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        Can_Frame frame;
        const QByteArray line(c.Line);
        // The parser takes a begin and end pointer, so a line needs no terminating zero and no
        // line break.
        EXPECT_EQ(Parse_Candump_Line(line.constData(), line.constData() + line.size(), frame), c.Kind);
        // The frame is checked only when one was parsed; after Damaged or Skipped its contents are
        // not relied on.
        if (c.Kind == Candump_Line::Frame) {
            EXPECT_EQ(frame.Id, c.Id);
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(frame.Data.data()), frame.Length).toHex(),
                      QByteArray(c.Data));
            EXPECT_EQ(frame.Time_us, c.Time_us);
        }
    }
}

// A recording joined from two pieces, or taken while the clock was set back: the duration spans the
// earliest to the latest timestamp, never below 0, and the lines where time goes back are told.
TEST(Bus_Replay, Timestamps_That_Go_Backwards_Give_No_Negative_Duration) {
    const QByteArray recording = "(20.0) can0 11FC1063#00\n"
                                 "(21.5) can0 11FC1063#00\n"
                                 "(10.0) can0 11FC1063#00\n" // 3: back by 11.5 s
                                 "(10.5) can0 11FC1063#00\n"
                                 "(10.2) can0 11FC1063#00\n"; // 5
    const Replay_Result result = Replay_Recording(recording, {}, false);
    ASSERT_TRUE(result.Duration.has_value());
    EXPECT_DOUBLE_EQ(*result.Duration, 11.5);
    EXPECT_EQ(result.Backward_Timestamps, 2);
    EXPECT_EQ(result.First_Backward_Timestamp_Line, 3);

    const Replay_Result ordered =
        Replay_Recording("(1.0) can0 11FC1063#00\n(1.0) can0 11FC1063#00\n", {}, false);
    EXPECT_EQ(ordered.Backward_Timestamps, 0);
    EXPECT_FALSE(ordered.First_Backward_Timestamp_Line.has_value());
    EXPECT_DOUBLE_EQ(ordered.Duration.value_or(-1), 0.0);
}

// The command feeds a log in pieces of its own size: wherever a piece ends, even inside the line break
// "\r\n" of this recording, the figures are those of the whole recording. A line longer than any frame line
// is damaged without being kept, so that a log without line breaks costs no memory.
TEST(Bus_Replay, Pieces_Cut_Anywhere_Give_The_Figures_Of_The_Whole) {
    QByteArray recording = test::Read_Test_File(Sample("actisense-522.candump.log"));
    recording += QByteArray(Bus_Replay::Max_Line_Bytes + 1, 'x') + "\n";
    recording += QByteArray(Bus_Replay::Max_Line_Bytes - 40, ' ') + "(1745600961.9) can0 11FC1063#00\n";
    recording += "(1745600961.9) can0 11FC1063#0"; // the last line: no line break, and damaged
    std::vector<Replay_Rule> rules{Fast_Rule(129285, 12)};
    // +99 names source 99, as in the sample's 129285 row.
    rules[0].Entry.Frame_ID += 99;
    const Replay_Result whole = Replay_Recording(recording, rules, false);
    EXPECT_EQ(whole.Lines, 109);
    EXPECT_EQ(whole.Frames, 107);
    EXPECT_EQ(whole.First_Damaged_Lines, (std::vector<std::int64_t>{107, 109}));
    EXPECT_EQ(whole.Rules[0].Messages, 1);
    // Pieces of many sizes, from a single byte upwards, put the cuts at many different places,
    // including between \r and \n.
    for (const qsizetype piece : {1, 2, 7, 64, 1023, 1025, 4096}) {
        SCOPED_TRACE(piece);
        Bus_Replay replay(rules, false);
        for (qsizetype at = 0; at < recording.size(); at += piece) {
            // The last piece is cut short to what remains of the recording.
            replay.Feed(recording.constData() + at, std::min(piece, recording.size() - at));
        }
        // Finish takes in the last line, which has no line break.
        const Replay_Result result = replay.Finish();
        EXPECT_EQ(result.Lines, whole.Lines);
        EXPECT_EQ(result.Frames, whole.Frames);
        EXPECT_EQ(result.First_Damaged_Lines, whole.First_Damaged_Lines);
        EXPECT_EQ(result.Duration, whole.Duration);
        EXPECT_EQ(result.Rules[0].Frames, whole.Rules[0].Frames);
        EXPECT_EQ(result.Rules[0].Last_Bytes, whole.Rules[0].Last_Bytes);
        EXPECT_EQ(result.Unmatched.size(), whole.Unmatched.size());
    }
}

TEST(Bus_Replay, Identifier_Parts) {
    struct Case {
        std::uint32_t Id;
        Can_Id_Parts Parts;
    };
    // By the J1939 layout, a PF byte below 0xF0 is PDU1: the next byte is the destination and is
    // zeroed in the PGN, while PDU2 gives destination 255. For 0x1DEF0023 that means priority 7,
    // data page 1, PF 0xEF, destination 0 and source 0x23, so the PGN is 0x1EF00, which is 126720.
    const Case cases[] = {
        {0x18EEFF01, {6, 0xEE00, 1, 255}},  // PDU1: addressed to all
        {0x18EA2301, {6, 59904, 1, 0x23}},  // ISO Request to 0x23
        {0x09F80200, {2, 129026, 0, 255}},  // PDU2
        {0x1DEF0023, {7, 126720, 0x23, 0}}, // PDU1 on data page 1, to address 0
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Id);
        const Can_Id_Parts parts = Decode_Can_Id(entry.Id);
        EXPECT_EQ(parts.Priority, entry.Parts.Priority);
        EXPECT_EQ(parts.Pgn, entry.Parts.Pgn);
        EXPECT_EQ(parts.Source, entry.Parts.Source);
        EXPECT_EQ(parts.Destination, entry.Parts.Destination);
    }
}

} // namespace
} // namespace quillan
