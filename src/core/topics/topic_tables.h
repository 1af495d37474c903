#pragma once

// The MQTT topics of a project: the topics the gateway publishes (bytes of its input data array sent
// to the broker) and the topics it subscribes to (values taken from the broker into its output data
// array), both stored in MQTT_Set_Topic.xml. Each table is edited in a grid of 1024 rows; every cell is
// a text stored unchanged as an attribute of the file's row element, hidden columns included. A table
// ends at its first row whose Topic cell is empty or blank.

#include "core/tables/grid_data.h"
#include "core/tables/row_findings.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <span>

namespace quillan {

class Text_Table;

// Rows of a topic grid, the header row included: 1024 topics.
inline constexpr int Topic_Grid_Row_Count = 1025;
inline constexpr int Topic_Grid_Topic_Count = Topic_Grid_Row_Count - 1;
// Bytes of the gateway's input data array a publish topic may read (Byte_IN), and of its output data
// array a subscribe topic may write (Byte_OUT).
inline constexpr int Topic_Byte_In = 1440;
inline constexpr int Topic_Byte_Out = 1440;

inline constexpr QStringView Topic_File_Root = u"MQTT_Set_Topic";
// The one ready-made choice of the Template cells.
inline constexpr QStringView Topic_Default_Template = u"$VALUE$";

struct Topic_Column_Format {
    QStringView Attribute;
    Cell_Kind Kind;
    bool Visible;
    bool Required;          // a row without the attribute stops the load
    QStringView If_Missing; // the cell text when a row lacks an attribute that is not required
    int Header_Entry;       // text-table entries of the header and its hint
    int Hint_Entry;
    int Width;
};

// How one topic table is shown, checked and stored.
struct Topic_Table_Format {
    QStringView Section;                          // element of the file that holds the table's rows
    std::span<const Topic_Column_Format> Columns; // grid columns 1 to C - 1, in attribute order
    int Number_Header_Entry;                      // header of the number column
    int Template_Column;                          // the cell that opens the template editor
    int Byte_Limit;                               // Position must lie below it
    // Messages of the checks, after "Error row " and the row number.
    int Data_Type_Entry, Dimension_Int_Entry, Dimension_Float_Entry, Dimension_Other_Entry, Position_Entry,
        QoS_Entry, Template_Entry;
};

const Topic_Table_Format& Publish_Topic_Format();
const Topic_Table_Format& Subscribe_Topic_Format();

// Grid columns shared by both tables.
inline constexpr int Topic_Column = 1;
inline constexpr int Topic_Retained_Column = 2;
inline constexpr int Topic_QoS_Column = 3;
inline constexpr int Topic_Data_Type_Column = 4;
inline constexpr int Topic_Dimension_Column = 5;
inline constexpr int Topic_Position_Column = 6;

// An empty grid of the format, its headers and hints taken from texts.
Grid_Data Make_Topic_Grid(const Topic_Table_Format& format, const Text_Table& texts);
// Takes the headers and hints from texts again (after a language change).
void Set_Topic_Grid_Texts(Grid_Data& grid, const Topic_Table_Format& format, const Text_Table& texts);

// Number of topics: the rows before the first row whose Topic cell is empty or blank.
int Topic_Table_End(const Grid_Data& grid);

// Empties both grids and fills them from the file (a missing file leaves them empty): the i-th child of
// MQTT_Publish fills publish row i + 1, whatever its name, and likewise for MQTT_Subscribe. An attribute
// a row lacks takes its column's If-missing text. Raises Project_Error naming the file, and stops there,
// for a file that is not well-formed, a missing section, or a row without a required attribute (the
// rows before it stay filled); a section with more rows than the grid is refused before any row is
// filled, so that a later save can never drop topics.
void Load_Topic_File(Grid_Data& publish, Grid_Data& subscribe, const QString& path);

// Rewrites the file: the root, MQTT_Publish with one row element per publish topic and MQTT_Subscribe
// likewise, every column in attribute order, then the version comment. Refuses (with Project_Error) a
// path that exists but is not a regular file.
void Save_Topic_File(const Grid_Data& publish, const Grid_Data& subscribe, const QString& path);

// The one syntax rule of a template: true when it holds an odd number of dollar signs.
bool Error_In_Topic_Template(QStringView text);

// The checks of the editor's OK button, the publish table first, each row in order: the message of the
// first failing rule, or nothing when both tables pass.
std::optional<QString> Check_Topic_Tables(const Grid_Data& publish, const Grid_Data& subscribe,
                                          const Text_Table& texts);

// Loads the topic file as the editor does and checks it as its OK button does: the first message, or
// "OK". A missing file is two empty tables. Raises Project_Error where the editor would not open the
// file.
QString Check_Topics_File(const QString& path, const Text_Table& texts);

// The check of one row of the editor's OK button: the message, or nothing when the row passes.
std::optional<QString> Check_Topic_Row(const Grid_Data& grid, const Topic_Table_Format& format, int row,
                                       const Text_Table& texts);

// Both tables of the topic file as the compile takes them: each grid has room for every row of its
// section (at least the editor's 1024), and the counts say how many the file holds. A missing file has
// none. Raises Project_Error where the editor would not open the file for a reason other than its length.
struct Topic_File_Rows {
    Grid_Data Publish;
    Grid_Data Subscribe;
    int Publish_Rows = 0;
    int Subscribe_Rows = 0;
};
Topic_File_Rows Read_Topic_File_Rows(const QString& path, const Text_Table& texts);

// Checks every row the compile takes with the editor's row check, the publish table first. A row with a
// blank Topic, which the editor takes as the table's end and drops with every row after it, is refused
// too. More rows than the editor's grid is a warning: the gateway takes them.
Row_Findings Check_Topic_File_Rows(const Topic_File_Rows& rows, const Text_Table& texts);
Row_Findings Check_Topic_File_Rows(const QString& path, const Text_Table& texts);

} // namespace quillan
