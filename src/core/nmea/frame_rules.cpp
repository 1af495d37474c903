#include "core/nmea/frame_rules.h"

#include "core/base/file_read.h"
#include "core/base/project_error.h"
#include "core/base/text_trim.h"
#include "core/compiler/bank_layout.h"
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
constexpr std::array Receive_Columns = std::to_array<Rule_Column_Format>({
    {u"PGN",      Text,      u"",  3515, 3523, 70},
    {u"SA",       Text,      u"",  3516, 3524, 100},
    {u"TP",       Check_Box, u"N", 3517, 3525, 120},
    {u"FP",       Check_Box, u"N", 3518, 3526, 80},
    {u"TP_Start", Text,      u"",  3519, 3527, 70},
    {u"TP_NByte", Text,      u"",  3520, 3528, 60},
    {u"Delete",   Check_Box, u"N", 3521, 3529, 80},
    {u"Mnemonic", Text,      u"",  3522, 3530, 120},
});

constexpr std::array Send_Columns = std::to_array<Rule_Column_Format>({
    {u"Priority",       Text,      u"",  3615, 3625, 50},
    {u"PGN",            Text,      u"",  3616, 3626, 64},
    {u"SA",             Text,      u"",  3617, 3627, 60},
    {u"FP",             Check_Box, u"N", 3618, 3628, 60},
    {u"TP_NByte",       Text,      u"",  3619, 3629, 60},
    {u"On_Request",     Check_Box, u"N", 3620, 3630, 56},
    {u"On_Data_Change", Check_Box, u"N", 3621, 3631, 60},
    {u"On_Timer",       Check_Box, u"N", 3622, 3632, 60},
    {u"SendTimer",      Text,      u"",  3623, 3633, 60},
    {u"Mnemonic",       Text,      u"",  3624, 3634, 90},
});
// clang-format on

// Receive grid columns.
constexpr int Rec_PGN = 1, Rec_SA = 2, Rec_TP = 3, Rec_FP = 4, Rec_Start = 5, Rec_NByte = 6;
// Send grid columns.
constexpr int Send_Priority = 1, Send_PGN = 2, Send_SA = 3, Send_NByte = 5, Send_On_Timer = 8, Send_Timer = 9;

const Rule_Table_Format Receive_Format{Receive_Columns, 3514, Rec_PGN};
const Rule_Table_Format Send_Format{Send_Columns, 3614, Send_PGN};

// A cell read as a number for a check: -1 when it is not an integer text.
int Number(const Grid_Data& grid, int row, int column) {
    return Integer_Text(grid.Cell(row, column), -1);
}

bool In_Range(qint64 value, qint64 low, qint64 high) {
    return value >= low && value <= high;
}

bool Blank(const Grid_Data& grid, int row, int column) {
    return Trim_Blanks_And_Controls(grid.Cell(row, column)).isEmpty();
}

// A send rule's identifier and byte count, as its editor checks them first.
std::optional<QString> Check_Send_Fields(const Grid_Data& grid, int row, const Text_Table& texts) {
    const auto failed = [&](int entry) -> std::optional<QString> {
        return texts[3635] + QString::number(row) + texts[entry]; // "Error in row "
    };
    if (!In_Range(Number(grid, row, Send_Priority), 0, 7)) {
        return failed(3636); // "!! Priority must be between 0 and 7"
    }
    if (!In_Range(Number(grid, row, Send_PGN), 0, 0x1FFFF)) {
        return failed(3637); // "!! PGN must be between 0x00000 and 0x1FFFF"
    }
    if (!In_Range(Number(grid, row, Send_SA), 0, 239)) {
        return failed(3638); // "!! Source Address must be between 0 and 239"
    }
    if (!In_Range(Number(grid, row, Send_NByte), 0, Rule_Data_Capacity)) {
        // "!! Num Byte must be between 0 and "
        return failed(3639).value() + QString::number(Rule_Data_Capacity);
    }
    return std::nullopt;
}

std::optional<QString> Check_Send_Timer(const Grid_Data& grid, int row, const Text_Table& texts) {
    if (Is_Checked(grid.Cell(row, Send_On_Timer)) && !In_Range(Number(grid, row, Send_Timer), 1, 65535)) {
        // "Error in row ", "!! Send Timer must be between 1 and 65535 ms"
        return texts[3635] + QString::number(row) + texts[3641];
    }
    return std::nullopt;
}

// Row i + 1 of the grid from the i-th child of the root; an attribute a row lacks takes its column's
// If-missing text.
void Fill_Rule_Grid(Grid_Data& grid, const Rule_Table_Format& format, const Xml_Element& root) {
    int row = 1;
    for (const Xml_Element& element : root.Children) {
        for (int column = 1; column < grid.Column_Count(); ++column) {
            const Rule_Column_Format& column_format = format.Columns[static_cast<std::size_t>(column - 1)];
            const QString* value = element.Attribute(column_format.Attribute);
            grid.Set_Cell(row, column, value != nullptr ? *value : column_format.If_Missing.toString());
        }
        ++row;
    }
}

QString Check_File(const QString& path, const Rule_Table_Format& format, const Text_Table& texts,
                   std::optional<QString> (*check)(const Grid_Data&, const Text_Table&)) {
    Grid_Data grid = Make_Rule_Grid(format, texts);
    Load_Rule_File(grid, format, path);
    return check(grid, texts).value_or(QStringLiteral("OK"));
}

} // namespace

const Rule_Table_Format& Receive_Rule_Format() {
    return Receive_Format;
}

const Rule_Table_Format& Send_Rule_Format() {
    return Send_Format;
}

Grid_Data Make_Rule_Grid(const Rule_Table_Format& format, const Text_Table& texts) {
    return Make_Rule_Grid(format, texts, Rule_Grid_Row_Count);
}

Grid_Data Make_Rule_Grid(const Rule_Table_Format& format, const Text_Table& texts, int row_count) {
    std::vector<Grid_Column> columns(format.Columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        columns[i].Kind = format.Columns[i].Kind;
        columns[i].Width = format.Columns[i].Width;
    }
    Grid_Data grid(row_count, std::move(columns));
    Set_Rule_Grid_Texts(grid, format, texts);
    return grid;
}

void Set_Rule_Grid_Texts(Grid_Data& grid, const Rule_Table_Format& format, const Text_Table& texts) {
    grid.Number_Header = texts[format.Number_Header_Entry];
    for (int column = 1; column < grid.Column_Count(); ++column) {
        const Rule_Column_Format& column_format = format.Columns[static_cast<std::size_t>(column - 1)];
        grid.Column(column).Header = texts[column_format.Header_Entry];
        grid.Column(column).Hint = texts[column_format.Hint_Entry];
    }
}

int Rule_Table_End(const Grid_Data& grid, const Rule_Table_Format& format) {
    int rules = 0;
    while (rules < grid.Last_Row() && !grid.Cell(rules + 1, format.Key_Column).isEmpty()) {
        ++rules;
    }
    return rules;
}

void Load_Rule_File(Grid_Data& grid, const Rule_Table_Format& format, const QString& path) {
    grid.Clear();
    if (Nothing_At_Path(path)) {
        return;
    }
    const Xml_Element root = Read_Xml_File(path);
    const auto rules = static_cast<qsizetype>(root.Children.size());
    if (rules > grid.Last_Row()) {
        throw Project_Error(QStringLiteral("The file %1 holds %2 rules, and the table has room for %3 only: "
                                           "it is not opened, so that no rule is lost.")
                                .arg(QDir::toNativeSeparators(path))
                                .arg(rules)
                                .arg(grid.Last_Row()));
    }
    Fill_Rule_Grid(grid, format, root);
}

Rule_File_Rows Read_Rule_File_Rows(const Rule_Table_Format& format, const Text_Table& texts,
                                   const QString& path) {
    const std::optional<Xml_Element> file_root = Read_Project_File(path);
    if (!file_root) {
        return {Make_Rule_Grid(format, texts), 0};
    }
    const Xml_Element& root = *file_root;
    const int rows = static_cast<int>(root.Children.size());
    Rule_File_Rows file{Make_Rule_Grid(format, texts, std::max(rows, Rule_Grid_Rule_Count) + 1), rows};
    Fill_Rule_Grid(file.Grid, format, root);
    return file;
}

void Save_Rule_File(const Grid_Data& grid, const Rule_Table_Format& format, const QString& path) {
    Xml_Element root(Rule_File_Root.toString());
    const int rules = Rule_Table_End(grid, format);
    root.Children.reserve(static_cast<std::size_t>(rules));
    for (int row = 1; row <= rules; ++row) {
        Xml_Element& element = root.Add_Child(QStringLiteral("row"));
        element.Attributes.reserve(format.Columns.size());
        for (int column = 1; column < grid.Column_Count(); ++column) {
            element.Attributes.push_back(
                {format.Columns[static_cast<std::size_t>(column - 1)].Attribute.toString(),
                 grid.Cell(row, column)});
        }
    }
    Write_Project_Xml_File(path, root);
}

int Receive_Rule_Byte_Count(const Grid_Data& grid, int row) {
    const bool protocol = Is_Checked(grid.Cell(row, Rec_TP)) || Is_Checked(grid.Cell(row, Rec_FP));
    if (!protocol && Blank(grid, row, Rec_Start) && Blank(grid, row, Rec_NByte)) {
        return 8;
    }
    return Number(grid, row, Rec_NByte);
}

std::optional<QString> Check_Receive_Rule(const Grid_Data& grid, int row, const Text_Table& texts) {
    const auto failed = [&](int entry) -> std::optional<QString> {
        return texts[3531] + QString::number(row) + texts[entry]; // "Error in row "
    };
    if (!In_Range(Number(grid, row, Rec_PGN), 0, 0x1FFFF)) {
        return failed(3532); // "!! PGN must be between 0x00000 and 0x1FFFF"
    }
    if (!In_Range(Number(grid, row, Rec_SA), 0, 239)) {
        return failed(3533); // "!! Source Address must be between 0 and 239"
    }
    // Wide enough that no sum of two cell values overflows.
    const qint64 start = Number(grid, row, Rec_Start);
    const qint64 count = Number(grid, row, Rec_NByte);
    if (Is_Checked(grid.Cell(row, Rec_TP))) {
        if (!In_Range(start, 0, 1785)) {
            return failed(3534); // "!! Start Byte must be between 0 and 1785"
        }
        if (count < 0 || start + count > 1785) {
            return failed(3535); // "!! Start Byte plus Number Bytes must be between 0 and 1785"
        }
    } else if (Is_Checked(grid.Cell(row, Rec_FP))) {
        if (!In_Range(start, 0, 223)) {
            return failed(3536); // "!! Start Byte must be between 0 and 223"
        }
        if (count < 0 || start + count > 223) {
            return failed(3537); // "!! Start Byte plus Number Bytes must be between 0 and 223"
        }
    } else {
        const bool no_start = Blank(grid, row, Rec_Start);
        const bool no_count = Blank(grid, row, Rec_NByte);
        if (no_start != no_count) {
            return failed(3538); // "!! Start Byte and Number Bytes must be both compiled"
        }
        if (!no_start) {
            // Both given: each must be a number of at least 0, or the byte count and the offsets of
            // every later rule would be wrong.
            if (start < 0) {
                return failed(3539); // "!! The Start Byte must be between 1 and 8"
            }
            if (count < 0) {
                return failed(3540); // "!! The Number Bytes must be between 1 and 8"
            }
            if (start + count > 8) {
                return failed(3541); // "!! The Number Bytes plus Start Byte must be minor of 9"
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> Check_Send_Rule(const Grid_Data& grid, int row, const Text_Table& texts) {
    if (std::optional<QString> message = Check_Send_Fields(grid, row, texts)) {
        return message;
    }
    return Check_Send_Timer(grid, row, texts);
}

std::optional<QString> Check_Receive_Rules(const Grid_Data& grid, const Text_Table& texts) {
    const int rules = Rule_Table_End(grid, Receive_Format);
    int total = 0;
    for (int row = 1; row <= rules; ++row) {
        if (std::optional<QString> message = Check_Receive_Rule(grid, row, texts)) {
            return message;
        }
        total += Receive_Rule_Byte_Count(grid, row);
        if (total > Rule_Data_Capacity) {
            // "Error!! Too many bytes of data, the max number is "
            return texts[3542] + QString::number(Rule_Data_Capacity);
        }
    }
    return std::nullopt;
}

std::optional<QString> Check_Send_Rules(const Grid_Data& grid, const Text_Table& texts) {
    const int rules = Rule_Table_End(grid, Send_Format);
    int total = 0;
    for (int row = 1; row <= rules; ++row) {
        if (std::optional<QString> message = Check_Send_Fields(grid, row, texts)) {
            return message;
        }
        total += Number(grid, row, Send_NByte);
        if (total > Rule_Data_Capacity) {
            // "Error!! Too many bytes of data, the max number is "
            return texts[3640] + QString::number(Rule_Data_Capacity);
        }
        if (std::optional<QString> message = Check_Send_Timer(grid, row, texts)) {
            return message;
        }
    }
    return std::nullopt;
}

Row_Findings Check_Rule_File_Rows(const Rule_Table_Format& format, const Rule_File_Rows& file,
                                  const Text_Table& texts) {
    const bool receive = &format == &Receive_Format;
    const Row_Table table = receive ? Row_Table::Receive_Rules : Row_Table::Send_Rules;
    Row_Findings findings;
    if (file.Rows > Rule_Grid_Rule_Count) {
        // "%1 rules, more than the %2 rows of the editor's table ..."
        findings.Warnings.push_back(
            {table, Rule_Grid_Rule_Count + 1,
             texts[2003].arg(file.Rows).arg(Rule_Grid_Rule_Count).arg(bank_layout::Frame_Entry_Count)});
    }
    qint64 total = 0;
    bool total_reported = false;
    for (int row = 1; row <= file.Rows; ++row) {
        if (file.Grid.Cell(row, format.Key_Column).isEmpty()) {
            // "!! The PGN is empty: the editor ends the table at this row ..."
            findings.Refusal = texts[receive ? 3531 : 3635] + QString::number(row) + texts[2000];
            break;
        }
        findings.Refusal =
            receive ? Check_Receive_Rule(file.Grid, row, texts) : Check_Send_Rule(file.Grid, row, texts);
        if (findings.Refusal) {
            break;
        }
        total += receive ? Receive_Rule_Byte_Count(file.Grid, row) : Number(file.Grid, row, Send_NByte);
        if (total > Rule_Data_Capacity && !total_reported) {
            total_reported = true;
            // "the rules take %1 data bytes, more than the %2 the editor allows ..."
            findings.Warnings.push_back({table, row, QString()});
        }
    }
    for (Row_Warning& warning : findings.Warnings) {
        if (warning.Text.isEmpty()) {
            warning.Text = texts[2004].arg(total).arg(Rule_Data_Capacity);
        }
    }
    return findings;
}

Row_Findings Check_Rule_File_Rows(const Rule_Table_Format& format, const QString& path,
                                  const Text_Table& texts) {
    return Check_Rule_File_Rows(format, Read_Rule_File_Rows(format, texts, path), texts);
}

QString Check_Receive_Rules_File(const QString& path, const Text_Table& texts) {
    return Check_File(path, Receive_Format, texts, &Check_Receive_Rules);
}

QString Check_Send_Rules_File(const QString& path, const Text_Table& texts) {
    return Check_File(path, Send_Format, texts, &Check_Send_Rules);
}

QString Check_Receive_Rules_File(const QString& path) {
    return Check_Receive_Rules_File(path, Text_Table());
}

QString Check_Send_Rules_File(const QString& path) {
    return Check_Send_Rules_File(path, Text_Table());
}

} // namespace quillan
