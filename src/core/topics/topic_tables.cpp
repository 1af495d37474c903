/*
 * Describes the two MQTT topic tables and moves them between the topic XML file, the editor's
 * grids and the row checks. The constant column and table formats drive every step. Make_Grid
 * builds grids from them, Fill_Grid and Add_Section map grid column c to the attribute of
 * Columns[c - 1], and Check_Topic_Row takes its limits and message entries from them. The editor
 * path loads at most Topic_Grid_Topic_Count rows and ends each table at its first blank Topic.
 * Read_Topic_File_Rows instead sizes its grids to the file, so the compile check sees every row.
 */
#include "core/topics/topic_tables.h"

#include "core/base/file_read.h"
#include "core/base/project_error.h"
#include "core/base/text_trim.h"
#include "core/compiler/project_input.h"
#include "core/localisation/text_table.h"
#include "core/tables/integer_text.h"
#include "core/xml/xml_document.h"

#include <QDir>
#include <array>

namespace quillan {

namespace {

using enum Cell_Kind;

// clang-format off
constexpr std::array Publish_Columns = std::to_array<Topic_Column_Format>({
    {u"Topic",         Text,          true,  true,  u"",  715, 719, 220},
    {u"Retained",      Check_Box,     true,  true,  u"",  716, 720, 60},
    {u"QoS",           Fixed_List,    true,  true,  u"",  717, 721, 50},
    {u"DataType",      Fixed_List,    true,  false, u"",  737, 740, 76},
    {u"Dimension",     Text,          true,  false, u"",  738, 741, 70},
    {u"Position",      Text,          true,  false, u"",  739, 742, 60},
    {u"IPAddress",     Text,          false, false, u"",  762, 764, 100},
    {u"InputTemplate", Text,          false, false, u"",  763, 765, 100},
    {u"Template",      Editable_List, true,  false, u"",  735, 736, 260},
    {u"OnChange",      Check_Box,     false, false, u"N", 781, 782, 70},
    {u"Mnemonic",      Text,          true,  true,  u"",  718, 722, 180},
});

// Each entry gives the attribute, kind, visibility, whether it is required, the text for a missing
// attribute, the header and hint entries, and the width. Array order is grid column order, so
// Template is column 11 here and column 9 in the publish table, matching each format's
// Template_Column.
constexpr std::array Subscribe_Columns = std::to_array<Topic_Column_Format>({
    {u"Topic",         Text,          true,  true,  u"",  725, 729, 220},
    {u"Retained",      Check_Box,     false, true,  u"",  726, 730, 60},
    {u"QoS",           Fixed_List,    true,  true,  u"",  727, 731, 50},
    {u"DataType",      Fixed_List,    true,  false, u"",  743, 747, 76},
    {u"Dimension",     Text,          true,  false, u"",  744, 748, 70},
    {u"Position",      Text,          true,  false, u"",  745, 749, 60},
    {u"IPAddress",     Text,          false, false, u"",  766, 770, 100},
    {u"Port",          Text,          false, false, u"",  767, 771, 60},
    {u"EthType",       Fixed_List,    false, false, u"",  768, 772, 60},
    {u"InputTemplate", Text,          false, false, u"",  769, 773, 100},
    {u"Template",      Editable_List, true,  false, u"",  746, 750, 320},
    {u"Mnemonic",      Text,          true,  true,  u"",  728, 732, 180},
});
// clang-format on

const Topic_Table_Format Publish_Format{
    u"MQTT_Publish", Publish_Columns, 714, 9, Topic_Byte_In, 752, 753, 754, 755, 756, 783, 778};
// Both formats take Byte_Limit from constants of 1440, so Position is limited to 0 to 1439 in
// either table.
const Topic_Table_Format Subscribe_Format{
    u"MQTT_Subscribe", Subscribe_Columns, 724, 11, Topic_Byte_Out, 757, 758, 759, 760, 761, 784, 780};

// Gives a list column's choices, picked by attribute name. Template offers only
// Topic_Default_Template, and every other attribute, including text and check-box columns, gets no
// choices.
QStringList Items_Of(QStringView attribute) {
    if (attribute == u"QoS") {
        return {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    }
    if (attribute == u"DataType") {
        return {QStringLiteral("Int"), QStringLiteral("Float"), QStringLiteral("String"),
                QStringLiteral("Base64")};
    }
    if (attribute == u"EthType") {
        return {QStringLiteral("TCP"), QStringLiteral("UDP")};
    }
    if (attribute == u"Template") {
        return {Topic_Default_Template.toString()};
    }
    return {};
}

// A cell read as a number for a check: -1 when it is not an integer text.
int Number(const Grid_Data& grid, int row, int column) {
    // The -1 lies outside every range Check_Topic_Row accepts, so an empty or non-numeric
    // Dimension, Position or QoS cell fails its rule just like a wrong number.
    return Integer_Text(grid.Cell(row, column), -1);
}

// Returns a reference into root, so root must outlive the result.
const Xml_Element& Section(const Xml_Element& root, const Topic_Table_Format& format, const QString& path) {
    const Xml_Element* section = root.Child(format.Section);
    if (section == nullptr) {
        throw Project_Error(QStringLiteral("The file %1 has no %2 element: it is not opened.")
                                .arg(QDir::toNativeSeparators(path), format.Section));
    }
    return *section;
}

// A missing section is skipped here and reported later by Section. Counting children regardless of
// their names matches how Fill_Grid assigns rows, so this refusal keeps Fill_Grid from writing any
// row past 1024.
void Refuse_Overfull_Section(const Xml_Element& root, const Topic_Table_Format& format, const QString& path) {
    const Xml_Element* section = root.Child(format.Section);
    if (section == nullptr) {
        return;
    }
    const auto rows = static_cast<qsizetype>(section->Children.size());
    if (rows > Topic_Grid_Topic_Count) {
        throw Project_Error(
            QStringLiteral("The file %1 holds %2 rows in %3, and the table has room for %4 only: "
                           "it is not opened, so that no topic is lost.")
                .arg(QDir::toNativeSeparators(path))
                .arg(rows)
                .arg(format.Section)
                .arg(Topic_Grid_Topic_Count));
    }
}

void Fill_Grid(Grid_Data& grid, const Topic_Table_Format& format, const Xml_Element& section,
               const QString& path) {
    // Row 1 is the first data row. The grid must have at least as many data rows as the section
    // has children.
    int row = 1;
    for (const Xml_Element& element : section.Children) {
        // A row that lacks a required attribute stops the load before any of its cells is filled.
        for (const Topic_Column_Format& column_format : format.Columns) {
            if (column_format.Required && element.Attribute(column_format.Attribute) == nullptr) {
                throw Project_Error(
                    QStringLiteral("The file %1 cannot be opened: row %2 of %3 has no attribute %4.")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(row)
                        .arg(format.Section, column_format.Attribute));
            }
        }
        for (int column = 1; column < grid.Column_Count(); ++column) {
            const Topic_Column_Format& column_format = format.Columns[static_cast<std::size_t>(column - 1)];
            const QString* value = element.Attribute(column_format.Attribute);
            // An absent attribute takes If_Missing, which is empty except for the publish OnChange
            // column's "N". An attribute that is present but empty stays empty.
            grid.Set_Cell(row, column, value != nullptr ? *value : column_format.If_Missing.toString());
        }
        ++row;
    }
}

void Add_Section(Xml_Element& root, const Grid_Data& grid, const Topic_Table_Format& format) {
    Xml_Element& section = root.Add_Child(format.Section.toString());
    // Only rows before the first blank Topic are written, so any rows after a blank row are
    // dropped from the file.
    const int topics = Topic_Table_End(grid);
    section.Children.reserve(static_cast<std::size_t>(topics));
    for (int row = 1; row <= topics; ++row) {
        Xml_Element& element = section.Add_Child(QStringLiteral("row"));
        element.Attributes.reserve(format.Columns.size());
        for (int column = 1; column < grid.Column_Count(); ++column) {
            element.Attributes.push_back(
                {format.Columns[static_cast<std::size_t>(column - 1)].Attribute.toString(),
                 grid.Cell(row, column)});
        }
    }
}

// Returns at the first failing row; rows after the table's end are never checked.
std::optional<QString> Check_Table(const Grid_Data& grid, const Topic_Table_Format& format,
                                   const Text_Table& texts) {
    const int topics = Topic_Table_End(grid);
    for (int row = 1; row <= topics; ++row) {
        if (std::optional<QString> message = Check_Topic_Row(grid, format, row, texts)) {
            return message;
        }
    }
    return std::nullopt;
}

// The row_count parameter lets Read_Topic_File_Rows build grids longer than the editor's.
Grid_Data Make_Grid(const Topic_Table_Format& format, const Text_Table& texts, int row_count) {
    std::vector<Grid_Column> columns(format.Columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Topic_Column_Format& column_format = format.Columns[i];
        columns[i].Kind = column_format.Kind;
        columns[i].Visible = column_format.Visible;
        columns[i].Width = column_format.Width;
        columns[i].Items = Items_Of(column_format.Attribute);
    }
    Grid_Data grid(row_count, std::move(columns));
    Set_Topic_Grid_Texts(grid, format, texts);
    return grid;
}

// The rows of one table, each checked as the editor checks it, then a blank Topic as the table's end.
void Check_Section_Rows(const Grid_Data& grid, int rows, const Topic_Table_Format& format, bool publish,
                        const Text_Table& texts, Row_Findings& findings) {
    const Row_Table table = publish ? Row_Table::Publish_Topics : Row_Table::Subscribe_Topics;
    // The warning is filed at row 1025, the first row the editor's grid cannot hold; the extra
    // rows are still checked below.
    if (rows > Topic_Grid_Topic_Count) {
        // "[MQTT Publish] %1 rows, more than the %2 rows of the editor's table ..."
        findings.Warnings.push_back({table, Topic_Grid_Topic_Count + 1,
                                     texts[publish ? 2005 : 2006].arg(rows).arg(Topic_Grid_Topic_Count)});
    }
    // Each passing row sets Refusal back to nullopt, which lets the loop go on. The first refusal
    // ends the loop and leaves later rows unchecked.
    for (int row = 1; row <= rows && !findings.Refusal; ++row) {
        if (Trim_Blanks_And_Controls(grid.Cell(row, Topic_Column)).isEmpty()) {
            // "Error row ", "!! [MQTT Publish] The Topic is blank: the editor ends the table at this row ..."
            findings.Refusal = texts[751] + QString::number(row) + texts[publish ? 2001 : 2002];
        } else {
            findings.Refusal = Check_Topic_Row(grid, format, row, texts);
        }
    }
}

} // namespace

// Both accessors return the namespace-scope formats, whose Columns spans view the constexpr arrays
// above.
const Topic_Table_Format& Publish_Topic_Format() {
    return Publish_Format;
}

const Topic_Table_Format& Subscribe_Topic_Format() {
    return Subscribe_Format;
}

Grid_Data Make_Topic_Grid(const Topic_Table_Format& format, const Text_Table& texts) {
    return Make_Grid(format, texts, Topic_Grid_Row_Count);
}

void Set_Topic_Grid_Texts(Grid_Data& grid, const Topic_Table_Format& format, const Text_Table& texts) {
    grid.Number_Header = texts[format.Number_Header_Entry];
    for (int column = 1; column < grid.Column_Count(); ++column) {
        const Topic_Column_Format& column_format = format.Columns[static_cast<std::size_t>(column - 1)];
        grid.Column(column).Header = texts[column_format.Header_Entry];
        grid.Column(column).Hint = texts[column_format.Hint_Entry];
    }
}

// Scans from row 1 and never past Last_Row(). With topics in rows 1, 2 and 4 and row 3 blank, it
// returns 2; a blank row 1 gives 0.
int Topic_Table_End(const Grid_Data& grid) {
    int topics = 0;
    while (topics < grid.Last_Row() &&
           !Trim_Blanks_And_Controls(grid.Cell(topics + 1, Topic_Column)).isEmpty()) {
        ++topics;
    }
    return topics;
}

void Load_Topic_File(Grid_Data& publish, Grid_Data& subscribe, const QString& path) {
    // Both grids are cleared before anything is read, so after an error they hold only rows of
    // this file, never of an earlier one.
    publish.Clear();
    subscribe.Clear();
    if (Nothing_At_Path(path)) {
        return;
    }
    const Xml_Element root = Read_Xml_File(path);
    // Both length checks run before either grid is filled, so an overfull subscribe section also
    // leaves the publish grid empty.
    Refuse_Overfull_Section(root, Publish_Format, path);
    Refuse_Overfull_Section(root, Subscribe_Format, path);
    Fill_Grid(publish, Publish_Format, Section(root, Publish_Format, path), path);
    // Publish is filled first, so an error in the subscribe section leaves the publish rows
    // loaded.
    Fill_Grid(subscribe, Subscribe_Format, Section(root, Subscribe_Format, path), path);
}

void Save_Topic_File(const Grid_Data& publish, const Grid_Data& subscribe, const QString& path) {
    // The tree is built from the grids alone; nothing of the existing file is read back.
    Xml_Element root(Topic_File_Root.toString());
    Add_Section(root, publish, Publish_Format);
    Add_Section(root, subscribe, Subscribe_Format);
    Write_Project_Xml_File(path, root);
}

bool Error_In_Topic_Template(QStringView text) {
    // Only the parity counts: "$VALUE$" has two signs and passes, "$VALUE" has one and fails.
    // Where the signs stand is never checked.
    return text.count(u'$') % 2 != 0;
}

std::optional<QString> Check_Topic_Tables(const Grid_Data& publish, const Grid_Data& subscribe,
                                          const Text_Table& texts) {
    if (std::optional<QString> message = Check_Table(publish, Publish_Format, texts)) {
        return message;
    }
    return Check_Table(subscribe, Subscribe_Format, texts);
}

QString Check_Topics_File(const QString& path, const Text_Table& texts) {
    Grid_Data publish = Make_Topic_Grid(Publish_Format, texts);
    Grid_Data subscribe = Make_Topic_Grid(Subscribe_Format, texts);
    Load_Topic_File(publish, subscribe, path);
    // Both grids are local, so the check changes nothing the editor holds. Errors from
    // Load_Topic_File propagate to the caller.
    return Check_Topic_Tables(publish, subscribe, texts).value_or(QStringLiteral("OK"));
}

} // namespace quillan

namespace quillan {

std::optional<QString> Check_Topic_Row(const Grid_Data& grid, const Topic_Table_Format& format, int row,
                                       const Text_Table& texts) {
    // Each message is entry 751, then the row number, then the format's entry.
    const auto failed = [&](int entry) -> std::optional<QString> {
        return texts[751] + QString::number(row) + texts[entry]; // "Error row "
    };
    // Upper-casing lets "int", "Int" and "INT" all match.
    const QString type =
        Trim_Blanks_And_Controls(grid.Cell(row, Topic_Data_Type_Column)).toString().toUpper();
    if (type.isEmpty()) {
        return failed(format.Data_Type_Entry); // "... Data Type must be selected"
    }
    const int dimension = Number(grid, row, Topic_Dimension_Column);
    // Int takes 1, 2, 4 or 8 and Float takes 4 or 8. Any other type, whether a listed one or
    // unknown text, takes any positive dimension.
    if (type == u"INT") {
        if (dimension != 1 && dimension != 2 && dimension != 4 && dimension != 8) {
            return failed(format.Dimension_Int_Entry); // "... Dimension must be equal to 1 or 2 or 4 or 8"
        }
    } else if (type == u"FLOAT") {
        if (dimension != 4 && dimension != 8) {
            return failed(format.Dimension_Float_Entry); // "... Dimension must be equal to 4 or 8"
        }
    } else if (dimension <= 0) {
        return failed(format.Dimension_Other_Entry); // "... Dimension must be major of 0"
    }
    const int position = Number(grid, row, Topic_Position_Column);
    // With Byte_Limit 1440, positions 0 to 1439 pass, and the message ends with that 1439.
    if (position < 0 || position > format.Byte_Limit - 1) {
        // "... Position must be beetween 0 and "
        return failed(format.Position_Entry).value() + QString::number(format.Byte_Limit - 1);
    }
    // A QoS never chosen would pass here and stop the compile far from where it can be mended.
    const int qos = Number(grid, row, Topic_QoS_Column);
    if (qos < 0 || qos > 2) {
        return failed(format.QoS_Entry); // "... QoS must be selected"
    }
    // The Template column differs by table (9 for publish, 11 for subscribe), so it is read from
    // the format.
    if (Error_In_Topic_Template(Trim_Blanks_And_Controls(grid.Cell(row, format.Template_Column)))) {
        return failed(format.Template_Entry); // "... Template not Correct, Check the Keywords"
    }
    return std::nullopt;
}

Topic_File_Rows Read_Topic_File_Rows(const QString& path, const Text_Table& texts) {
    const std::optional<Xml_Element> file_root = Read_Project_File(path);
    // With no file root, both grids are editor-sized and both row counts are 0.
    if (!file_root) {
        return {Make_Topic_Grid(Publish_Format, texts), Make_Topic_Grid(Subscribe_Format, texts), 0, 0};
    }
    const Xml_Element& root = *file_root;
    const Xml_Element& publish = Section(root, Publish_Format, path);
    const Xml_Element& subscribe = Section(root, Subscribe_Format, path);
    const int publish_rows = static_cast<int>(publish.Children.size());
    const int subscribe_rows = static_cast<int>(subscribe.Children.size());
    // Each grid gets the file's row count or 1024, whichever is more, plus one. For example, 1500
    // publish rows give a 1501-row grid, so Fill_Grid has room for every row without the editor's
    // overfull refusal.
    Topic_File_Rows file{
        Make_Grid(Publish_Format, texts, std::max(publish_rows, Topic_Grid_Topic_Count) + 1),
        Make_Grid(Subscribe_Format, texts, std::max(subscribe_rows, Topic_Grid_Topic_Count) + 1),
        publish_rows, subscribe_rows};
    Fill_Grid(file.Publish, Publish_Format, publish, path);
    Fill_Grid(file.Subscribe, Subscribe_Format, subscribe, path);
    return file;
}

Row_Findings Check_Topic_File_Rows(const Topic_File_Rows& rows, const Text_Table& texts) {
    Row_Findings findings;
    Check_Section_Rows(rows.Publish, rows.Publish_Rows, Publish_Format, true, texts, findings);
    // Subscribe is checked only when publish has no refusal; warnings from the publish rows are
    // kept either way.
    if (!findings.Refusal) {
        Check_Section_Rows(rows.Subscribe, rows.Subscribe_Rows, Subscribe_Format, false, texts, findings);
    }
    return findings;
}

Row_Findings Check_Topic_File_Rows(const QString& path, const Text_Table& texts) {
    return Check_Topic_File_Rows(Read_Topic_File_Rows(path, texts), texts);
}

} // namespace quillan
