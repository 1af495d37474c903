/*
 * Tests Lint_Project, which reads a project directory's rule, topic and ParGen files and returns
 * warnings that carry a file, section, row and message. A clean baseline Project is written into a
 * temporary directory; each case changes one part of it and expects the exact warning texts in
 * order. Further tests show that the byte spans the lint uses equal the offsets from
 * Load_Replay_Rules, and that a receive file too big for its editor is linted whole. They also
 * show that missing files give no warnings while a damaged one raises Project_Error.
 */
#include "core/base/project_error.h"
#include "core/compiler/frame_tables.h"
#include "core/nmea/bus_replay.h"
#include "core/nmea/pgn_catalogue.h"
#include "core/nmea/project_lint.h"
#include "support/project_fixture.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace quillan {
namespace {

using test::Fields;

// TP is always "N", so these receive rows are plain or fast-packet rules only.
Fields Receive_Row(const char* pgn, const char* sa, const char* fp, const char* start, const char* bytes) {
    return {{QStringLiteral("PGN"), QString::fromUtf8(pgn)},
            {QStringLiteral("SA"), QString::fromUtf8(sa)},
            {QStringLiteral("TP"), QStringLiteral("N")},
            {QStringLiteral("FP"), QString::fromUtf8(fp)},
            {QStringLiteral("TP_Start"), QString::fromUtf8(start)},
            {QStringLiteral("TP_NByte"), QString::fromUtf8(bytes)},
            {QStringLiteral("Delete"), QStringLiteral("N")},
            {QStringLiteral("Mnemonic"), QString()}};
}

// Only five attributes are written; priority is always 2 and the source address always 1.
Fields Send_Row(const char* pgn, const char* fp, const char* bytes) {
    return {{QStringLiteral("Priority"), QStringLiteral("2")},
            {QStringLiteral("PGN"), QString::fromUtf8(pgn)},
            {QStringLiteral("SA"), QStringLiteral("1")},
            {QStringLiteral("FP"), QString::fromUtf8(fp)},
            {QStringLiteral("TP_NByte"), QString::fromUtf8(bytes)}};
}

// Dimension is the topic's byte count and Position its first byte in the data array.
Fields Topic_Row(const char* topic, const char* dimension, const char* position) {
    return {{QStringLiteral("Topic"), QString::fromUtf8(topic)},
            {QStringLiteral("Retained"), QStringLiteral("N")},
            {QStringLiteral("QoS"), QStringLiteral("0")},
            {QStringLiteral("DataType"), QStringLiteral("STRING")},
            {QStringLiteral("Dimension"), QString::fromUtf8(dimension)},
            {QStringLiteral("Position"), QString::fromUtf8(position)},
            {QStringLiteral("Mnemonic"), QString()}};
}

// A clean project: wind data at input bytes 0..7 and a GNSS fix (fast packet) at 8..27, both published;
// a rudder command written by a subscribe topic at output bytes 0..7 and sent.
struct Project {
    // 0x1FD02 is 130306, the wind data PGN. Its plain 8-byte rule fills input bytes 0..7, and the
    // 20-byte fast-packet rule follows at 8..27, which are exactly the two publish topics' spans.
    std::vector<Fields> Receive = {Receive_Row("0x1FD02", "1", "N", "", "8"),
                                   Receive_Row("129029", "1", "Y", "", "20")};
    // One 8-byte send rule uses output bytes 0..7, all of which the subscribe topic writes.
    std::vector<Fields> Send = {Send_Row("127245", "N", "8")};
    std::vector<Fields> Publish = {Topic_Row("boat/wind", "8", "0"), Topic_Row("boat/gnss", "20", "8")};
    std::vector<Fields> Subscribe = {Topic_Row("boat/rudder/set", "8", "0")};
    // Written to ParGen as NMEA2000_PEER_TO_PEER, "1" or "0".
    bool Peer_To_Peer = false;
};

TEST(Project_Lint, One_Project_Per_Warning_Kind) {
    struct Case {
        const char* Name;
        std::function<void(Project&)> Change;
        std::vector<const char*> Warnings; // their texts, in order
    };
    // For example, a start of 2 plus 8 bytes takes bytes 2..9 of an 8-byte PGN. "$01" is read as
    // source 1, which duplicates row 1. On a peer-to-peer bus, source 7 still collides because
    // sources are not compared. A topic reading 8 bytes from 26 covers 26..33, where the rules
    // fill only up to 27. A subscribe topic writing 2..3 leaves 0..1 and 4..7 of the send rule
    // unwritten.
    const Case cases[] = {
        {"clean project", [](Project&) {}, {}},
        {"unknown PGN",
         [](Project& p) { p.Receive[0] = Receive_Row("12345", "1", "N", "", "8"); },
         {"NMEA_Rec_Frames.xml, receive rules, row 1: PGN 12345 is unknown to the PGN catalogue"}},
        {"unknown PGN in a proprietary range",
         [](Project& p) { p.Send[0] = Send_Row("65400", "N", "8"); },
         {"NMEA_Send_Frames.xml, send rules, row 1: PGN 65400 is unknown to the PGN catalogue (it lies in "
          "the range "
          "0xFF00-0xFFFF: Manufacturer Proprietary single-frame non-addressed)"}},
        {"fast-packet PGN without Fast Packet",
         [](Project& p) { p.Receive[1] = Receive_Row("129029", "1", "N", "", "20"); },
         {"NMEA_Rec_Frames.xml, receive rules, row 2: PGN 129029, GNSS Position Data (Fast), is a "
          "fast-packet PGN, "
          "but the rule does not have Fast Packet set"}},
        {"single-frame PGN sent as fast packet",
         [](Project& p) { p.Send[0] = Send_Row("127245", "Y", "8"); },
         {"NMEA_Send_Frames.xml, send rules, row 1: PGN 127245, Rudder (Single), is a single-frame PGN, but "
          "the rule "
          "has Fast Packet set"}},
        {"bytes past the PGN's length",
         [](Project& p) { p.Receive[0] = Receive_Row("130306", "1", "N", "2", "8"); },
         {"NMEA_Rec_Frames.xml, receive rules, row 1: takes bytes 2..9 of PGN 130306, Wind Data (Single), "
          "which has 8 "
          "bytes"}},
        {"two receive rules for one PGN and source",
         [](Project& p) { p.Receive.push_back(Receive_Row("130306", "$01", "N", "", "8")); },
         {"NMEA_Rec_Frames.xml, receive rules, row 3: takes PGN 130306 from source address 1, as row 1 does "
          "already"}},
        {"two receive rules for one PGN on a peer-to-peer bus",
         [](Project& p) {
             p.Peer_To_Peer = true;
             p.Receive.push_back(Receive_Row("130306", "7", "N", "", "8"));
         },
         {"NMEA_Rec_Frames.xml, receive rules, row 3: takes PGN 130306, as row 1 does already: on a "
          "peer-to-peer "
          "bus the source address is not compared"}},
        {"publish topic reads bytes no rule fills",
         [](Project& p) { p.Publish[1] = Topic_Row("boat/gnss", "8", "26"); },
         {"MQTT_Set_Topic.xml, publish topics, row 2: reads bytes 26..33 of the input data array, and no "
          "receive "
          "rule fills bytes 28..33"}},
        {"send rule sends bytes no topic writes",
         [](Project& p) { p.Subscribe[0] = Topic_Row("boat/rudder/set", "2", "2"); },
         {"NMEA_Send_Frames.xml, send rules, row 1: sends bytes 0..7 of the output data array, and no "
          "subscribe topic "
          "writes bytes 0..1, 4..7"}},
        {"topic both published and subscribed",
         [](Project& p) { p.Subscribe.push_back(Topic_Row("boat/wind", "1", "100")); },
         {"MQTT_Set_Topic.xml, subscribe topics, row 2: subscribes to \"boat/wind\", which publish topic row "
          "1 "
          "publishes"}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Name);
        Project project;
        // Each case starts from a fresh baseline and its own directory, so changes never leak
        // between cases.
        entry.Change(project);
        QTemporaryDir dir;
        test::Write_Rec_Frames(dir.path(), project.Receive);
        test::Write_Send_Frames(dir.path(), project.Send);
        test::Write_Topics(dir.path(), project.Publish, project.Subscribe);
        test::Write_ParGen(dir.path(), {{QStringLiteral("NMEA2000_PEER_TO_PEER"),
                                         project.Peer_To_Peer ? QStringLiteral("1") : QStringLiteral("0")}});
        QStringList texts;
        for (const Lint_Warning& warning : Lint_Project(dir.path(), Pgn_Catalogue::Shipped())) {
            texts.push_back(warning.Text());
        }
        QStringList expected;
        for (const char* text : entry.Warnings) {
            expected.push_back(QString::fromUtf8(text));
        }
        EXPECT_EQ(texts, expected);
    }
}

// The spans that the warnings use are the data offsets of the compiled receive table.
TEST(Project_Lint, Data_Spans_Are_The_Compiled_Offsets) {
    // These texts count 8, 8, 12, 16, 0, 3 and 8 bytes. Empty and non-numeric text both give the
    // plain 8 bytes, "$10" is hex for 16, and a leading blank is allowed.
    const char* counts[] = {"", "abc", "12", "$10", "0", " 3", "8"};
    std::vector<Fields> rows;
    std::vector<QString> texts;
    for (const char* count : counts) {
        rows.push_back(Receive_Row("130306", "1", "N", "", count));
        texts.push_back(QString::fromUtf8(count));
    }
    QTemporaryDir dir;
    test::Write_Rec_Frames(dir.path(), rows);
    bool peer_to_peer = false;
    const std::vector<Replay_Rule> compiled = Load_Replay_Rules(dir.path(), peer_to_peer);
    // The views point into texts, which must outlive spans for as long as it is read.
    const std::vector<QStringView> views(texts.begin(), texts.end());
    const std::vector<Data_Span> spans = Rule_Data_Spans(views);
    ASSERT_EQ(compiled.size(), spans.size());
    for (std::size_t index = 0; index < spans.size(); ++index) {
        SCOPED_TRACE(counts[index]);
        EXPECT_EQ(spans[index].Offset, compiled[index].Entry.Data_Offset);
        EXPECT_EQ(spans[index].Length, compiled[index].Entry.Data_Length);
    }
    // The last span ends at the sum of all counts, 55.
    EXPECT_EQ(spans.back().End(), 8 + 8 + 12 + 16 + 0 + 3 + 8);
}

// A file past its editor's grid is linted whole, and says that an update sends it whole.
TEST(Project_Lint, A_File_Past_Its_Editors_Capacity_Is_Linted_And_Warned_About) {
    QTemporaryDir dir;
    // 69 rules of 8 bytes and one of 1 byte make 553 bytes, past the 512-byte data array.
    std::vector<Fields> rows(70, Receive_Row("130306", "1", "N", "0", "8"));
    rows.back() = Receive_Row("99999", "1", "N", "0", "1"); // row 70, unknown to the catalogue
    test::Write_Rec_Frames(dir.path(), rows);
    const std::vector<Lint_Warning> warnings = Lint_Project(dir.path(), Pgn_Catalogue::Shipped());
    const auto row_of = [&](const QString& part) {
        for (const Lint_Warning& warning : warnings) {
            if (warning.File == u"NMEA_Rec_Frames.xml" && warning.Section == u"receive rules" &&
                warning.Message.contains(part)) {
                return warning.Row;
            }
        }
        // Returns 0 when no warning matches, so a missing warning fails the comparison instead of
        // being skipped.
        return 0;
    };
    EXPECT_EQ(row_of(QStringLiteral("PGN 99999 is unknown")), 70);
    // The capacity warning sits on row 63, the first past the 62 rows; the size warning sits on
    // row 65, since 64 × 8 is exactly 512 and row 65 is the first to cross it.
    EXPECT_EQ(row_of(QStringLiteral("70 rules, more than the 62 rows")), 63);
    EXPECT_EQ(row_of(QStringLiteral("The rules take 553 data bytes, more than the 512")), 65);
}

TEST(Project_Lint, Missing_Files_Are_Empty_And_A_Damaged_File_Raises) {
    QTemporaryDir dir;
    // An empty directory yields no warnings, but an unclosed root element must raise
    // Project_Error.
    EXPECT_TRUE(Lint_Project(dir.path(), Pgn_Catalogue::Shipped()).empty());
    test::Write_Test_File(QDir(dir.path()).filePath(QStringLiteral("NMEA_Rec_Frames.xml")),
                          "<Receive_NMEA_2000>");
    EXPECT_THROW(Lint_Project(dir.path(), Pgn_Catalogue::Shipped()), Project_Error);
}

} // namespace
} // namespace quillan
