#pragma once

// Where the project's rules and topics lie in the gateway's two data arrays. The receive rules fill the
// input data array one after the other and the publish topics read it; the subscribe topics write the
// output data array and the send rules take their data from it. The map lists every span in byte order
// with its file, row and Mnemonic, and marks the bytes read that nothing fills, the bytes filled that
// nothing reads, and the bytes that two writers fill.

#include "core/nmea/project_lint.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace quillan {

enum class Map_Table { Receive, Send, Publish, Subscribe };

struct Map_Span {
    Map_Table Table = Map_Table::Receive;
    int Row = 0;      // 1-based row of its table
    QString Name;     // "PGN 127250" for a rule, the topic for a topic
    QString Mnemonic; // the row's free description
    std::int64_t Offset = 0;
    std::int64_t Length = 0;
    bool Writes = false; // a receive rule or a subscribe topic fills the bytes; the others read them
    int Lane = 0;        // 0-based line of the drawing among the writers or the readers: spans that share
                         // a byte never share a lane

    std::int64_t End() const { return Offset + Length; }
    // "NMEA_Rec_Frames.xml, receive rules, row 3"
    QString Where() const;
    // "bytes 16..23" or "no bytes"
    QString Bytes() const;
    // Where(), then the name, the bytes and the Mnemonic: what the map shows of the row.
    QString Text() const;
};

struct Map_Region {
    enum class Kind {
        Unfilled, // read, and no writer fills it
        Unread,   // filled, and nothing reads it
        Overlap,  // filled by more than one writer
    };
    Kind Type = Kind::Unfilled;
    std::int64_t Offset = 0;
    std::int64_t Length = 0;
    std::int64_t End() const { return Offset + Length; }
    QString Text() const; // "bytes 8..15: read, and nothing fills them"
};

struct Data_Array_Map {
    bool Input = true;               // the input data array; otherwise the output data array
    std::vector<Map_Span> Spans;     // in byte order: by offset, writers first, then by row
    std::vector<Map_Region> Regions; // in byte order
    std::int64_t Extent = 0;         // one past the last byte any span names
    QString Title() const;           // "Input data array (receive rules fill it, publish topics read it)"
};

struct Data_Map {
    Data_Array_Map Input;
    Data_Array_Map Output;
};

// The spans as the compiler places them: rules through the same offsets lint and the compile use,
// topics at Position for Dimension bytes (Position 0 and Dimension 4 when the cell is not a number; a
// negative Dimension reads nothing).
Data_Map Build_Data_Map(const Lint_Tables& tables);

// Loads the project's tables as lint does and builds their map. Raises Project_Error for a file that
// cannot be loaded.
Data_Map Load_Data_Map(const QString& project_dir);

// The text form: for each array a title line, then one line per span and per region, in byte order.
QString Data_Map_Text(const Data_Map& map);

// One SVG document: each array as a band of byte cells, each span as a labelled rectangle whose <title>
// names its file, row and Mnemonic, and the regions in their own colours.
QByteArray Data_Map_Svg(const Data_Map& map);

// The colour (#rrggbb) that the drawing and the Data Map window give a region of this kind.
const char* Map_Region_Colour(Map_Region::Kind kind);

} // namespace quillan
