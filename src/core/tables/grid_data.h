#pragma once

// The data of a table editor's grid: rows by columns of text, with the kind of cell editor, the header,
// the hint, the visibility and the starting width of each column. Row 0 is the header row and column 0
// the row numbers; both are described here but hold no cell texts. Every other cell holds a text, which
// the editors store unchanged.

#include <QString>
#include <QStringList>
#include <vector>

namespace quillan {

// How a data column's cells are edited.
enum class Cell_Kind {
    Text,          // a line of free text
    Fixed_List,    // a drop-down of fixed items
    Editable_List, // a drop-down of items or free text
    Check_Box,     // checked "Y", clear "N"; a cell never touched holds ""
};

inline constexpr QStringView Check_Box_Set = u"Y";
inline constexpr QStringView Check_Box_Clear = u"N";

// Whether a check-box text counts as set: exactly "Y".
inline bool Is_Checked(QStringView text) {
    return text == Check_Box_Set;
}

struct Grid_Column {
    Cell_Kind Kind = Cell_Kind::Text;
    QStringList Items; // items of a drop-down
    bool Visible = true;
    int Width = 80; // starting width in pixels
    QString Header;
    QString Hint; // shown on the header cell
};

// A grid cell, by grid row and grid column (the header row and the number column count as 0).
struct Grid_Cell {
    int Row = 0;
    int Column = 0;
    bool operator==(const Grid_Cell&) const = default;
};

class Grid_Data {
public:
    // row_count counts every row of the grid, the header row included (R); data_columns describes the
    // columns 1 to C - 1 in order.
    Grid_Data(int row_count, std::vector<Grid_Column> data_columns);

    // R and C: every row and every column, the header row, the number column and hidden columns included.
    int Row_Count() const { return Row_Count_; }
    int Column_Count() const { return static_cast<int>(Columns_.size()) + 1; }
    int Last_Row() const { return Row_Count_ - 1; }
    int Last_Column() const { return Column_Count() - 1; }
    bool Is_Data_Cell(int row, int column) const {
        return row >= 1 && row < Row_Count_ && column >= 1 && column < Column_Count();
    }

    // Data column 1 to C - 1.
    const Grid_Column& Column(int column) const;
    Grid_Column& Column(int column);

    // Header of the number column.
    QString Number_Header;

    // Text of a data cell, row 1 to R - 1 and column 1 to C - 1.
    const QString& Cell(int row, int column) const;
    void Set_Cell(int row, int column, const QString& text);

    // Empties every data cell.
    void Clear();

    // The cell the Enter key moves to from a data cell: the next visible column, or the first visible
    // column of the next row, or of row 1 after the last row. Other cells stay where they are.
    Grid_Cell Next_Cell(Grid_Cell from) const;

private:
    qsizetype Index(int row, int column) const;

    int Row_Count_;
    std::vector<Grid_Column> Columns_;
    // Data rows one after the other, columns 1 to C - 1 of each; empty while every cell is (a grid that
    // was never filled costs no memory).
    std::vector<QString> Cells_;
};

} // namespace quillan
