// The data map of a small project: where each rule and topic lies, and the bytes nobody fills, nobody
// reads, or two topics fill.
#include "core/nmea/frame_rules.h"
#include "core/review/data_map.h"
#include "core/topics/topic_tables.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace quillan {
namespace {

// Receive rules of 8 bytes (N Byte empty counts 8) then 8; publish topics reading 0..3 and 12..19;
// subscribe topics writing 0..3 and 2..5; one send rule of 6 bytes.
Lint_Tables Small_Project() {
    // The lambdas below fill rows of these empty tables, and Build_Data_Map reads them later.
    Lint_Tables tables = Make_Lint_Tables();
    // Writes a rule row through its format: only the PGN, TP_NByte and Mnemonic columns are set,
    // and every other column is left empty.
    const auto rule = [](Grid_Data& grid, const Rule_Table_Format& format, int row, const QString& pgn,
                         const QString& bytes, const QString& mnemonic) {
        for (std::size_t column = 0; column < format.Columns.size(); ++column) {
            const QStringView attribute = format.Columns[column].Attribute;
            // Grid columns are numbered one past the format's column index.
            const int at = static_cast<int>(column) + 1;
            if (attribute == u"PGN") {
                grid.Set_Cell(row, at, pgn);
            } else if (attribute == u"TP_NByte") {
                grid.Set_Cell(row, at, bytes);
            } else if (attribute == u"Mnemonic") {
                grid.Set_Cell(row, at, mnemonic);
            }
        }
    };
    // Topic tables have fixed column numbers, so no format is needed to place the cells.
    const auto topic = [](Grid_Data& grid, int row, const QString& text, const QString& position,
                          const QString& dimension, const QString& mnemonic) {
        grid.Set_Cell(row, Topic_Column, text);
        grid.Set_Cell(row, Topic_Position_Column, position);
        grid.Set_Cell(row, Topic_Dimension_Column, dimension);
        grid.Set_Cell(row, grid.Last_Column(), mnemonic); // Mnemonic is the last column of both tables
    };
    // An empty byte count counts as 8, so this rule fills bytes 0..7 and the next rule starts at
    // byte 8.
    rule(tables.Receive, Receive_Rule_Format(), 1, u"127250"_qs, u""_qs, u"Heading"_qs);
    // Filling bytes 8..15, this rule ends the filled part of the input array at byte 15.
    rule(tables.Receive, Receive_Rule_Format(), 2, u"129025"_qs, u"8"_qs, u"Position"_qs);
    topic(tables.Publish, 1, u"boat/heading"_qs, u"0"_qs, u"4"_qs, u"Heading value"_qs);
    // Reading bytes 12..19, this topic reads 4 bytes past the last byte any receive rule fills,
    // and it sets the input extent to 20.
    topic(tables.Publish, 2, u"boat/position"_qs, u"12"_qs, u"8"_qs, u"Position value"_qs);
    topic(tables.Subscribe, 1, u"boat/cmd/a"_qs, u"0"_qs, u"4"_qs, u"A"_qs);
    // Topic B takes bytes 2..5 and overlaps A's bytes 2..3, which gives the output array its only
    // region.
    topic(tables.Subscribe, 2, u"boat/cmd/b"_qs, u"2"_qs, u"x"_qs, u"B"_qs); // Dimension not a number: 4
    // The send rule reads bytes 0..5, which is exactly what A and B fill together, so nothing in
    // the output is unread or unfilled.
    rule(tables.Send, Send_Rule_Format(), 1, u"126208"_qs, u"6"_qs, u"Command"_qs);
    return tables;
}

TEST(Data_Map, Spans_And_Regions_Of_A_Small_Project) {
    const Data_Map map = Build_Data_Map(Small_Project());
    struct Span_Row {
        Map_Table Table;
        int Row;
        std::int64_t Offset, Length;
        bool Writes;
        int Lane;
        const char16_t* Mnemonic;
    };
    // Spans are checked in this order: by offset, and at the same offset the filling span comes
    // before the reading one, in both arrays.
    const std::vector<Span_Row> input = {
        {Map_Table::Receive, 1, 0, 8, true, 0, u"Heading"},
        {Map_Table::Publish, 1, 0, 4, false, 0, u"Heading value"},
        {Map_Table::Receive, 2, 8, 8, true, 0, u"Position"},
        {Map_Table::Publish, 2, 12, 8, false, 0, u"Position value"},
    };
    const std::vector<Span_Row> output = {
        {Map_Table::Subscribe, 1, 0, 4, true, 0, u"A"},
        {Map_Table::Send, 1, 0, 6, false, 0, u"Command"},
        {Map_Table::Subscribe, 2, 2, 4, true, 1, u"B"},
    };
    // The same checks run over the input array and then the output array.
    for (const auto& [array, expected] : {std::pair{&map.Input, &input}, std::pair{&map.Output, &output}}) {
        ASSERT_EQ(array->Spans.size(), expected->size());
        for (std::size_t i = 0; i < expected->size(); ++i) {
            SCOPED_TRACE(i);
            const Map_Span& span = array->Spans[i];
            const Span_Row& want = (*expected)[i];
            EXPECT_EQ(span.Table, want.Table);
            EXPECT_EQ(span.Row, want.Row);
            EXPECT_EQ(span.Offset, want.Offset);
            EXPECT_EQ(span.Length, want.Length);
            EXPECT_EQ(span.Writes, want.Writes);
            EXPECT_EQ(span.Lane, want.Lane);
            EXPECT_EQ(span.Mnemonic, QStringView(want.Mnemonic));
        }
    }
    // The extent is one past the last byte used: the position topic reads 12 + 8 = 20 bytes.
    EXPECT_EQ(map.Input.Extent, 20);
    ASSERT_EQ(map.Input.Regions.size(), 2u);
    // The rules fill 0..15 and the topics read 0..3 and 12..19, so 4..11 is filled and unread, and
    // 16..19 is read and unfilled.
    EXPECT_EQ(map.Input.Regions[0].Text(), u"bytes 4..11: filled, and nothing reads them");
    EXPECT_EQ(map.Input.Regions[1].Text(), u"bytes 16..19: read, and nothing fills them");
    ASSERT_EQ(map.Output.Regions.size(), 1u);
    // The range 2..3 is where A (0..3) and B (2..5) both write.
    EXPECT_EQ(map.Output.Regions[0].Text(), u"bytes 2..3: filled by more than one topic");

    // Byte ranges are inclusive, so offset 8 with length 8 prints as 8..15. Lines run by first
    // byte, and a region comes after the spans that start at the same byte.
    EXPECT_EQ(
        Data_Map_Text(map),
        u"Input data array (receive rules fill it, publish topics read it):\n"
        "  0..7         fills  NMEA_Rec_Frames.xml, receive rules, row 1: PGN 127250, Mnemonic \"Heading\"\n"
        "  0..3         reads  MQTT_Set_Topic.xml, publish topics, row 1: \"boat/heading\", Mnemonic "
        "\"Heading value\"\n"
        "  4..11        filled, and nothing reads them\n"
        "  8..15        fills  NMEA_Rec_Frames.xml, receive rules, row 2: PGN 129025, Mnemonic \"Position\"\n"
        "  12..19       reads  MQTT_Set_Topic.xml, publish topics, row 2: \"boat/position\", Mnemonic "
        "\"Position value\"\n"
        "  16..19       read, and nothing fills them\n"
        "Output data array (subscribe topics fill it, send rules read it):\n"
        "  0..3         fills  MQTT_Set_Topic.xml, subscribe topics, row 1: \"boat/cmd/a\", Mnemonic \"A\"\n"
        "  0..5         reads  NMEA_Send_Frames.xml, send rules, row 1: PGN 126208, Mnemonic \"Command\"\n"
        "  2..5         fills  MQTT_Set_Topic.xml, subscribe topics, row 2: \"boat/cmd/b\", Mnemonic \"B\"\n"
        "  2..3         filled by more than one topic\n"_qs);
}

// The drawing is one SVG document whose titles name each span's file, row and Mnemonic, even where a
// Mnemonic holds characters XML cannot carry.
TEST(Data_Map, Svg_Parses_Back_With_Every_Span_Named) {
    Lint_Tables tables = Small_Project();
    // The bell character cannot appear in XML 1.0, and & and < must be escaped, so this Mnemonic
    // tests both kinds of escaping.
    tables.Publish.Set_Cell(1, tables.Publish.Last_Column(), u"bell\u0007 & <value>"_qs);
    const Data_Map map = Build_Data_Map(tables);
    // Reading the document back through an XML parser shows that the escaping produced well-formed
    // XML.
    QXmlStreamReader reader(Data_Map_Svg(map));
    QStringList titles;
    int svg_elements = 0;
    int texts = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            svg_elements += reader.name() == u"svg" ? 1 : 0;
            texts += reader.name() == u"text" ? 1 : 0;
            if (reader.name() == u"title") {
                // Titles are collected in document order, and each is matched to a span or region
                // below.
                titles.push_back(reader.readElementText());
            }
        }
    }
    // A parse error here means some text in the drawing was not escaped.
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(svg_elements, 1);
    EXPECT_GE(texts, 7 + 2); // one label per span, and a title line per array
    for (const Data_Array_Map* array : {&map.Input, &map.Output}) {
        for (const Map_Span& span : array->Spans) {
            SCOPED_TRACE(span.Where().toStdString());
            const QString mnemonic = QString(span.Mnemonic).replace(QChar(7), u"\\u0007"_qs);
            EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [&](const QString& title) {
                // Each title names the span's place first and then its Mnemonic.
                return title.startsWith(span.Where()) &&
                       title.contains(QStringLiteral("Mnemonic \"%1\"").arg(mnemonic));
            })) << titles.join(u'\n').toStdString();
        }
        for (const Map_Region& region : array->Regions) {
            // A region's title is exactly its text.
            EXPECT_TRUE(titles.contains(region.Text()));
        }
    }
}

} // namespace
} // namespace quillan
