/*
 * Builds the byte map of the gateway's two data arrays from the project's rule and topic tables,
 * then renders it as text or as an SVG drawing. Add_Rules and Add_Topics turn each table row into
 * a Map_Span. Build_Array sorts the spans of one array, gives them drawing lanes and derives the
 * problem regions from their boundaries. Build_Data_Map puts the receive rules and publish topics
 * into the input array, and the subscribe topics and send rules into the output array. The text
 * and SVG renderers only read the finished Data_Map.
 */
#include "core/review/data_map.h"

#include "core/compiler/frame_tables.h"
#include "core/nmea/frame_rules.h"
#include "core/projects/project_file_names.h"
#include "core/tables/integer_text.h"
#include "core/topics/topic_tables.h"

#include <QXmlStreamWriter>
#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace quillan {

namespace {

// The result is 1-based like the grid's columns: the entry at index 0 of Columns is grid column 1.
// The result is -1 when the format has no column with that attribute.
template <typename Format> int Column_Of(const Format& format, QStringView attribute) {
    for (std::size_t index = 0; index < format.Columns.size(); ++index) {
        if (format.Columns[index].Attribute == attribute) {
            return static_cast<int>(index) + 1;
        }
    }
    return -1;
}

void Add_Rules(const Grid_Data& grid, const Rule_Table_Format& format, Map_Table table,
               std::vector<Map_Span>& spans) {
    // The byte counts of all rows go to Rule_Data_Spans together. The loop below reads data[row -
    // 1], so it relies on getting exactly one span per row.
    const int rows = Rule_Table_End(grid, format);
    const int bytes_column = Column_Of(format, u"TP_NByte");
    const int mnemonic_column = Column_Of(format, u"Mnemonic");
    std::vector<QStringView> byte_counts;
    for (int row = 1; row <= rows; ++row) {
        byte_counts.push_back(grid.Cell(row, bytes_column));
    }
    const std::vector<Data_Span> data = Rule_Data_Spans(byte_counts);
    for (int row = 1; row <= rows; ++row) {
        const Data_Span& span = data[static_cast<std::size_t>(row - 1)];
        Map_Span out;
        out.Table = table;
        out.Row = row;
        // The key cell is trimmed so that stray blanks do not reach the label. For example, "
        // 127250 " gives "PGN 127250".
        out.Name = QStringLiteral("PGN %1").arg(grid.Cell(row, format.Key_Column).trimmed());
        out.Mnemonic = grid.Cell(row, mnemonic_column);
        out.Offset = span.Offset;
        out.Length = span.Length;
        // Receive rules fill the input array; send rules only read the output array.
        out.Writes = table == Map_Table::Receive;
        spans.push_back(std::move(out));
    }
}

void Add_Topics(const Grid_Data& grid, const Topic_Table_Format& format, Map_Table table,
                std::vector<Map_Span>& spans) {
    const int rows = Topic_Table_End(grid);
    const int mnemonic_column = Column_Of(format, u"Mnemonic");
    for (int row = 1; row <= rows; ++row) {
        Map_Span out;
        out.Table = table;
        out.Row = row;
        QString topic = grid.Cell(row, Topic_Column);
        // Line breaks are removed so that each topic stays on its single line in Data_Map_Text.
        topic.remove(u'\r');
        topic.remove(u'\n');
        out.Name = QStringLiteral("\"%1\"").arg(topic);
        out.Mnemonic = grid.Cell(row, mnemonic_column);
        // Integer_Text falls back to its second argument for a cell that is not a number. A blank
        // Position therefore gives offset 0 and a blank Dimension gives 4 bytes. A negative
        // Dimension is raised to 0, which leaves a span of no bytes.
        out.Offset = Integer_Text(grid.Cell(row, Topic_Position_Column), 0);
        out.Length = std::max<std::int64_t>(Integer_Text(grid.Cell(row, Topic_Dimension_Column), 4), 0);
        // Subscribe topics fill the output array; publish topics only read the input array.
        out.Writes = table == Map_Table::Subscribe;
        spans.push_back(std::move(out));
    }
}

// Gives each span the first lane of its kind (writers or readers) where it shares no byte with another.
void Assign_Lanes(std::vector<Map_Span>& spans) {
    // The spans arrive sorted by offset, so a lane whose end is at or before this span's offset is
    // free. For example, writers at 0..3, 2..5 and 4..7 take lanes 0, 1 and 0: the third starts at
    // 4, where lane 0 ends.
    std::vector<std::int64_t> lane_ends[2]; // per kind: one past the last byte taken in each lane
    for (Map_Span& span : spans) {
        std::vector<std::int64_t>& ends = lane_ends[span.Writes ? 0 : 1];
        // Without the extra byte, a zero-length span would leave its lane end at its own offset,
        // and the next span at that offset would be drawn over it.
        const std::int64_t end = std::max(span.End(), span.Offset + 1); // an empty span still takes room
        std::size_t lane = 0;
        while (lane < ends.size() && ends[lane] > span.Offset) {
            ++lane;
        }
        if (lane == ends.size()) {
            ends.push_back(end);
        } else {
            ends[lane] = end;
        }
        span.Lane = static_cast<int>(lane);
    }
}

// The stretches between span boundaries where nothing fills what is read, nothing reads what is filled,
// or two writers fill the same bytes; neighbours of one kind are joined.
std::vector<Map_Region> Find_Regions(const std::vector<Map_Span>& spans) {
    // Only spans that cover bytes set bounds, and a span counts for a stretch only if it spans all
    // of it. Zero-length spans therefore never count.
    std::set<std::int64_t> bounds;
    for (const Map_Span& span : spans) {
        if (span.Length > 0) {
            bounds.insert(span.Offset);
            bounds.insert(span.End());
        }
    }
    std::vector<Map_Region> regions;
    // For example, a writer at 0..7 and a reader at 4..11 give bounds 0, 4, 8 and 12. Stretch 0..3
    // has one writer and no reader (Unread), 4..7 has one of each (no region), and 8..11 has a
    // reader alone (Unfilled).
    for (auto at = bounds.begin(); at != bounds.end() && std::next(at) != bounds.end(); ++at) {
        const std::int64_t from = *at;
        const std::int64_t to = *std::next(at);
        int writers = 0;
        int readers = 0;
        for (const Map_Span& span : spans) {
            // Every non-empty span starts and ends on a bound, so a span that touches a stretch
            // always covers the whole of it.
            if (span.Offset <= from && span.End() >= to) {
                (span.Writes ? writers : readers) += 1;
            }
        }
        std::optional<Map_Region::Kind> kind;
        if (writers >= 2) {
            kind = Map_Region::Kind::Overlap;
        } else if (writers == 0 && readers > 0) {
            kind = Map_Region::Kind::Unfilled;
        } else if (writers == 1 && readers == 0) {
            kind = Map_Region::Kind::Unread;
        }
        // A stretch with no span at all, or with one writer and any readers, is correct and makes
        // no region.
        if (!kind) {
            continue;
        }
        // Regions are joined only when the previous one ends exactly at from. A run of correct
        // bytes between two regions of one kind therefore keeps them apart.
        if (!regions.empty() && regions.back().Type == *kind && regions.back().End() == from) {
            regions.back().Length += to - from;
        } else {
            regions.push_back({*kind, from, to - from});
        }
    }
    return regions;
}

Data_Array_Map Build_Array(bool input, std::vector<Map_Span> spans) {
    // Assign_Lanes needs ascending offsets, so this sort must come first. Among spans at one
    // offset, writers come first, and stable_sort keeps the order in which the tables were added
    // within each kind.
    std::stable_sort(spans.begin(), spans.end(), [](const Map_Span& a, const Map_Span& b) {
        if (a.Offset != b.Offset) {
            return a.Offset < b.Offset;
        }
        return a.Writes && !b.Writes;
    });
    Assign_Lanes(spans);
    Data_Array_Map array;
    array.Input = input;
    array.Regions = Find_Regions(spans);
    // Extent stays 0 for an array without spans.
    for (const Map_Span& span : spans) {
        array.Extent = std::max(array.Extent, span.End());
    }
    array.Spans = std::move(spans);
    return array;
}

// For example, (5, 0) gives "5 (none)", (5, 1) gives "5", and (16, 8) gives "16..23".
QString Byte_Range(std::int64_t offset, std::int64_t length) {
    if (length <= 0) {
        return QStringLiteral("%1 (none)").arg(offset);
    }
    return length == 1 ? QString::number(offset)
                       : QStringLiteral("%1..%2").arg(offset).arg(offset + length - 1);
}

// Characters that XML cannot carry, written out, so that the document stays well-formed.
QString Xml_Safe(const QString& text) {
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || u == 0xFFFE || u == 0xFFFF || c.isSurrogate()) {
            out += QStringLiteral("\\u") + QString::number(u, 16).toUpper().rightJustified(4, u'0');
        } else {
            out += c;
        }
    }
    return out;
}

// Colours of the drawing (the Data Map window uses the same).
constexpr const char* Writer_Colour = "#4a86c8";
constexpr const char* Reader_Colour = "#5aa55a";
constexpr const char* Unfilled_Colour = "#e04b3c";
constexpr const char* Unread_Colour = "#f2c230";
constexpr const char* Overlap_Colour = "#9b4fb0";

} // namespace

const char* Map_Region_Colour(Map_Region::Kind kind) {
    switch (kind) {
    case Map_Region::Kind::Unfilled:
        return Unfilled_Colour;
    case Map_Region::Kind::Unread:
        return Unread_Colour;
    case Map_Region::Kind::Overlap:
        return Overlap_Colour;
    }
    // Reached only for a value outside the three enumerators; the fallback still returns a usable
    // colour.
    return Unfilled_Colour;
}

QString Map_Span::Where() const {
    switch (Table) {
    case Map_Table::Receive:
        return QStringLiteral("%1, receive rules, row %2").arg(NMEA_Rec_Frames_File_Name).arg(Row);
    case Map_Table::Send:
        return QStringLiteral("%1, send rules, row %2").arg(NMEA_Send_Frames_File_Name).arg(Row);
    case Map_Table::Publish:
        return QStringLiteral("%1, publish topics, row %2").arg(MQTT_Set_Topic_File_Name).arg(Row);
    case Map_Table::Subscribe:
        return QStringLiteral("%1, subscribe topics, row %2").arg(MQTT_Set_Topic_File_Name).arg(Row);
    }
    return {};
}

QString Map_Span::Bytes() const {
    return Length > 0 ? QStringLiteral("bytes %1").arg(Byte_Range(Offset, Length))
                      : QStringLiteral("no bytes");
}

QString Map_Span::Text() const {
    // Used as the SVG tooltip of each span, so every part of it must fit on one line.
    return QStringLiteral("%1: %2, %3, Mnemonic \"%4\"").arg(Where(), Name, Bytes(), Mnemonic);
}

QString Map_Region::Text() const {
    QString what;
    switch (Type) {
    case Kind::Unfilled:
        what = QStringLiteral("read, and nothing fills them");
        break;
    case Kind::Unread:
        what = QStringLiteral("filled, and nothing reads them");
        break;
    case Kind::Overlap:
        what = QStringLiteral("filled by more than one topic");
        break;
    }
    // The part after ": " is reused by Data_Map_Text, which prints the byte range in its own
    // column.
    return QStringLiteral("bytes %1: %2").arg(Byte_Range(Offset, Length), what);
}

QString Data_Array_Map::Title() const {
    return Input ? QStringLiteral("Input data array (receive rules fill it, publish topics read it)")
                 : QStringLiteral("Output data array (subscribe topics fill it, send rules read it)");
}

Data_Map Build_Data_Map(const Lint_Tables& tables) {
    std::vector<Map_Span> input;
    // Spans are appended in table order. Build_Array's stable sort keeps that order among spans of
    // one offset and one kind, so rows stay ascending there.
    Add_Rules(tables.Receive, Receive_Rule_Format(), Map_Table::Receive, input);
    Add_Topics(tables.Publish, Publish_Topic_Format(), Map_Table::Publish, input);
    std::vector<Map_Span> output;
    Add_Topics(tables.Subscribe, Subscribe_Topic_Format(), Map_Table::Subscribe, output);
    Add_Rules(tables.Send, Send_Rule_Format(), Map_Table::Send, output);
    return {Build_Array(true, std::move(input)), Build_Array(false, std::move(output))};
}

Data_Map Load_Data_Map(const QString& project_dir) {
    return Build_Data_Map(Load_Lint_Tables(project_dir));
}

QString Data_Map_Text(const Data_Map& map) {
    QString out;
    for (const Data_Array_Map* array : {&map.Input, &map.Output}) {
        out += array->Title() + QStringLiteral(":\n");
        // An array without spans prints "nothing" and shows no regions either, since regions come
        // only from spans.
        if (array->Spans.empty()) {
            out += QStringLiteral("  nothing\n");
            continue;
        }
        // Spans and regions together in byte order, a region after the spans that start where it does.
        std::multimap<std::int64_t, QString> lines;
        for (const Map_Span& span : array->Spans) {
            lines.emplace(span.Offset,
                          QStringLiteral("  %1  %2  %3: %4, Mnemonic \"%5\"\n")
                              .arg(Byte_Range(span.Offset, span.Length).leftJustified(11),
                                   span.Writes ? QStringLiteral("fills") : QStringLiteral("reads"),
                                   span.Where(), span.Name, span.Mnemonic));
        }
        for (const Map_Region& region : array->Regions) {
            lines.emplace(region.Offset, QStringLiteral("  %1  %2\n")
                                             .arg(Byte_Range(region.Offset, region.Length).leftJustified(11),
                                                  region.Text().section(QStringLiteral(": "), 1)));
        }
        for (const auto& [offset, line] : lines) {
            out += line;
        }
    }
    return out;
}

QByteArray Data_Map_Svg(const Data_Map& map) {
    constexpr double Width = 1200;
    constexpr double Left = 10;
    constexpr double Band_Height = 18;
    constexpr double Lane_Height = 20;
    constexpr std::int64_t Max_Cells = 4096; // beyond, the band is drawn without its cell borders

    // Height of each array's drawing: title, band, writer lanes, reader lanes.
    const auto lanes = [](const Data_Array_Map& array, bool writers) {
        int count = 0;
        for (const Map_Span& span : array.Spans) {
            if (span.Writes == writers) {
                count = std::max(count, span.Lane + 1);
            }
        }
        return count;
    };
    const auto array_height = [&](const Data_Array_Map& array) {
        // For example, two writer lanes and one reader lane give 24 + 18 + 6 + 60 + 20 = 128
        // units.
        return 24 + Band_Height + 6 + Lane_Height * (lanes(array, true) + lanes(array, false)) + 20;
    };
    // The total height is worked out before writing, because the svg element's attributes must be
    // written before its children.
    const double height = array_height(map.Input) + array_height(map.Output);

    QByteArray svg;
    // QXmlStreamWriter escapes markup characters itself. Xml_Safe only handles characters that XML
    // cannot hold at all.
    QXmlStreamWriter xml(&svg);
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeAttribute(QStringLiteral("width"), QString::number(Width + 2 * Left));
    xml.writeAttribute(QStringLiteral("height"), QString::number(height));
    xml.writeAttribute(QStringLiteral("font-family"), QStringLiteral("sans-serif"));
    xml.writeAttribute(QStringLiteral("font-size"), QStringLiteral("11"));
    const auto rect = [&xml](double x, double y, double w, double h, const QString& fill,
                             const QString& title) {
        xml.writeStartElement(QStringLiteral("rect"));
        xml.writeAttribute(QStringLiteral("x"), QString::number(x, 'f', 2));
        xml.writeAttribute(QStringLiteral("y"), QString::number(y, 'f', 2));
        // A width of at least 1 keeps zero-length spans and very narrow cells visible.
        xml.writeAttribute(QStringLiteral("width"), QString::number(std::max(w, 1.0), 'f', 2));
        xml.writeAttribute(QStringLiteral("height"), QString::number(h, 'f', 2));
        xml.writeAttribute(QStringLiteral("fill"), fill);
        xml.writeAttribute(QStringLiteral("stroke"), QStringLiteral("#555555"));
        xml.writeAttribute(QStringLiteral("stroke-width"), QStringLiteral("0.3"));
        if (!title.isEmpty()) {
            xml.writeTextElement(QStringLiteral("title"), Xml_Safe(title));
        }
        xml.writeEndElement();
    };
    const auto text = [&xml](double x, double y, const QString& content) {
        xml.writeStartElement(QStringLiteral("text"));
        xml.writeAttribute(QStringLiteral("x"), QString::number(x, 'f', 2));
        xml.writeAttribute(QStringLiteral("y"), QString::number(y, 'f', 2));
        xml.writeCharacters(Xml_Safe(content));
        xml.writeEndElement();
    };

    double top = 0;
    for (const Data_Array_Map* array : {&map.Input, &map.Output}) {
        xml.writeStartElement(QStringLiteral("g"));
        xml.writeAttribute(QStringLiteral("id"),
                           array->Input ? QStringLiteral("input") : QStringLiteral("output"));
        text(Left, top + 16, QStringLiteral("%1, %2 bytes").arg(array->Title()).arg(array->Extent));
        const double band_top = top + 24;
        // The 1200 units of width are spread over the extent: 96 bytes give 12.5 units per byte.
        // An empty array divides by 1 instead of by zero.
        const double scale = Width / static_cast<double>(std::max<std::int64_t>(array->Extent, 1));
        // Up to Max_Cells each byte gets its own bordered cell; beyond that a single white bar
        // stands for the band.
        if (array->Extent <= Max_Cells) {
            for (std::int64_t byte = 0; byte < array->Extent; ++byte) {
                rect(Left + static_cast<double>(byte) * scale, band_top, scale, Band_Height,
                     QStringLiteral("#ffffff"), {});
            }
        } else {
            rect(Left, band_top, Width, Band_Height, QStringLiteral("#ffffff"), {});
        }
        // Regions are drawn after the cells, so their colours lie on top of the white band.
        for (const Map_Region& region : array->Regions) {
            rect(Left + static_cast<double>(region.Offset) * scale, band_top,
                 static_cast<double>(region.Length) * scale, Band_Height,
                 QString::fromLatin1(Map_Region_Colour(region.Type)), region.Text());
        }
        const int writer_lanes = lanes(*array, true);
        for (const Map_Span& span : array->Spans) {
            // Reader lanes are stacked below all writer lanes. With two writer lanes, reader lane
            // 0 is drawn in row 2.
            const int lane = span.Writes ? span.Lane : writer_lanes + span.Lane;
            const double x = Left + static_cast<double>(span.Offset) * scale;
            // For example, row 1 of the first array sits at y = 24 + 18 + 6 + 20 = 68.
            const double y = band_top + Band_Height + 6 + lane * Lane_Height;
            xml.writeStartElement(QStringLiteral("g"));
            rect(x, y, static_cast<double>(span.Length) * scale, Lane_Height - 4,
                 QString::fromLatin1(span.Writes ? Writer_Colour : Reader_Colour), span.Text());
            text(x + 2, y + 12, QStringLiteral("%1 %2").arg(span.Row).arg(span.Mnemonic));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        // Advancing by the same array_height used for the total keeps the output drawing below the
        // input drawing and inside the document.
        top += array_height(*array);
    }
    xml.writeEndElement();
    // writeEndDocument also closes any element still open, so the byte array holds a complete
    // document.
    xml.writeEndDocument();
    return svg;
}

} // namespace quillan
