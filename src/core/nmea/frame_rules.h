#pragma once

// The NMEA 2000 frame rules of a project: the receive rules (which frames the gateway takes from the bus,
// file NMEA_Rec_Frames.xml) and the send rules (which frames it puts on the bus, NMEA_Send_Frames.xml).
// Both are edited in a grid of 62 rows; each row is one rule, every cell a text stored unchanged as an
// attribute of the file's row element. The table ends at its first row whose PGN cell is empty.

#include "core/tables/grid_data.h"
#include "core/tables/row_findings.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <span>

namespace quillan {

class Text_Table;

// Rows of a rule grid, the header row included: 62 rules.
inline constexpr int Rule_Grid_Row_Count = 63;
inline constexpr int Rule_Grid_Rule_Count = Rule_Grid_Row_Count - 1;
// Bytes of the gateway's input data array that the receive rules may fill (NUM_BYTE_IN), and of its
// output data array that the send rules may take (NUM_BYTE_OUT).
inline constexpr int Rule_Data_Capacity = 512;

// Root element written to both files.
inline constexpr QStringView Rule_File_Root = u"Receive_NMEA_2000";

struct Rule_Column_Format {
    QStringView Attribute;
    Cell_Kind Kind;
    QStringView If_Missing; // the cell text when a row lacks the attribute
    int Header_Entry;       // text-table entries of the header and its hint
    int Hint_Entry;
    int Width;
};

// How one rule table is shown and stored.
struct Rule_Table_Format {
    std::span<const Rule_Column_Format> Columns; // grid columns 1 to C - 1, in attribute order
    int Number_Header_Entry;                     // header of the number column
    int Key_Column;                              // the PGN column, whose first empty cell ends the table
};

const Rule_Table_Format& Receive_Rule_Format();
const Rule_Table_Format& Send_Rule_Format();

// An empty grid of the format, its headers and hints taken from texts.
Grid_Data Make_Rule_Grid(const Rule_Table_Format& format, const Text_Table& texts);
// The same with row_count rows, the header row included.
Grid_Data Make_Rule_Grid(const Rule_Table_Format& format, const Text_Table& texts, int row_count);
// Takes the headers and hints from texts again (after a language change).
void Set_Rule_Grid_Texts(Grid_Data& grid, const Rule_Table_Format& format, const Text_Table& texts);

// Number of rules: the rows before the first row whose PGN cell is the empty text.
int Rule_Table_End(const Grid_Data& grid, const Rule_Table_Format& format);

// Empties the grid and fills it from the file, the i-th child of the root filling row i + 1; a missing
// file leaves the grid empty. An attribute a row lacks takes its column's If-missing text. A file that
// is not well-formed, or that holds more rules than the grid has rows, raises Project_Error naming the
// file, so that a later save can never drop rules.
void Load_Rule_File(Grid_Data& grid, const Rule_Table_Format& format, const QString& path);

// Rewrites the file with one row element per rule, its attributes in the format's order. Refuses (with
// Project_Error) a path that exists but is not a regular file.
void Save_Rule_File(const Grid_Data& grid, const Rule_Table_Format& format, const QString& path);

// Bytes a receive rule keeps of its frame: N Byte with Transport Protocol or Fast Packet, and for a
// plain rule N Byte, or 8 when Start Byte and N Byte are both empty.
int Receive_Rule_Byte_Count(const Grid_Data& grid, int row);

// The checks of the editors' OK button over rows 1 to the end of the table, in row order; the message
// of the first failing rule, or nothing when every rule passes.
std::optional<QString> Check_Receive_Rules(const Grid_Data& grid, const Text_Table& texts);
std::optional<QString> Check_Send_Rules(const Grid_Data& grid, const Text_Table& texts);

// Loads a rule file as the editor does and checks it as its OK button does: the first message, or "OK".
// A missing file is an empty table. Raises Project_Error where the editor would not open the file.
// The messages come from texts, or from the English defaults.
QString Check_Receive_Rules_File(const QString& path, const Text_Table& texts);
QString Check_Send_Rules_File(const QString& path, const Text_Table& texts);
QString Check_Receive_Rules_File(const QString& path);
QString Check_Send_Rules_File(const QString& path);

// The check of one rule of the editor's OK button, without the sum over the table: the message, or
// nothing when the row passes.
std::optional<QString> Check_Receive_Rule(const Grid_Data& grid, int row, const Text_Table& texts);
std::optional<QString> Check_Send_Rule(const Grid_Data& grid, int row, const Text_Table& texts);

// Every row of a rule file as the compile takes it: the grid has room for all of them (at least the
// editor's 62), Rows counts the rows the file holds. A missing file has none. A file that is not
// well-formed raises Project_Error.
struct Rule_File_Rows {
    Grid_Data Grid;
    int Rows = 0;
};
Rule_File_Rows Read_Rule_File_Rows(const Rule_Table_Format& format, const Text_Table& texts,
                                   const QString& path);

// Checks every row of the file that the compile takes with its editor's row check. A row with an empty
// PGN, which the editor takes as the table's end and drops with every row after it, is refused too. More
// rules than the editor's grid, or more data bytes than it allows, are warnings: the gateway's tables
// take them.
Row_Findings Check_Rule_File_Rows(const Rule_Table_Format& format, const Rule_File_Rows& rows,
                                  const Text_Table& texts);
Row_Findings Check_Rule_File_Rows(const Rule_Table_Format& format, const QString& path,
                                  const Text_Table& texts);

} // namespace quillan
