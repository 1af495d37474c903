/*
 * Stores a grid's cell texts in one row-major vector that is allocated only when the first
 * non-empty text is set, and finds the cell the Enter key moves to.
 */
#include "core/tables/grid_data.h"

namespace quillan {

Grid_Data::Grid_Data(int row_count, std::vector<Grid_Column> data_columns)
    : Row_Count_(row_count < 1 ? 1 : row_count), Columns_(std::move(data_columns)) {}

qsizetype Grid_Data::Index(int row, int column) const {
    Q_ASSERT(Is_Data_Cell(row, column));
    // Example: with 3 data columns, row 2 column 1 maps to 1 * 3 + 0 = 3.
    return static_cast<qsizetype>(row - 1) * static_cast<qsizetype>(Columns_.size()) + (column - 1);
}

const Grid_Column& Grid_Data::Column(int column) const {
    Q_ASSERT(column >= 1 && column < Column_Count());
    return Columns_[static_cast<std::size_t>(column - 1)];
}

Grid_Column& Grid_Data::Column(int column) {
    Q_ASSERT(column >= 1 && column < Column_Count());
    return Columns_[static_cast<std::size_t>(column - 1)];
}

const QString& Grid_Data::Cell(int row, int column) const {
    static const QString empty;
    const auto index = static_cast<std::size_t>(Index(row, column));
    return Cells_.empty() ? empty : Cells_[index];
}

void Grid_Data::Set_Cell(int row, int column, const QString& text) {
    const auto index = static_cast<std::size_t>(Index(row, column));
    if (Cells_.empty()) {
        if (text.isEmpty()) {
            return;
        }
        // The first non-empty text allocates (R - 1) * (C - 1) cells, and empty texts before that
        // change nothing.
        Cells_.resize(static_cast<std::size_t>(Row_Count_ - 1) * Columns_.size());
    }
    Cells_[index] = text;
}

void Grid_Data::Clear() {
    // The storage is kept; only the texts are emptied.
    for (QString& cell : Cells_) {
        cell.clear();
    }
}

Grid_Cell Grid_Data::Next_Cell(Grid_Cell from) const {
    if (!Is_Data_Cell(from.Row, from.Column)) {
        return from;
    }
    int first_visible = 0;
    int next_visible = 0;
    for (int column = 1; column < Column_Count(); ++column) {
        if (!Column(column).Visible) {
            continue;
        }
        if (first_visible == 0) {
            first_visible = column;
        }
        if (column > from.Column && next_visible == 0) {
            next_visible = column;
        }
    }
    if (first_visible == 0) {
        return from;
    }
    if (next_visible != 0) {
        return {from.Row, next_visible};
    }
    // Example: with columns 1 to 3 and column 2 hidden, (1, 1) moves to (1, 3) and (1, 3) moves to
    // (2, 1). Column 3 of the last row moves back to (1, 1).
    return {from.Row < Last_Row() ? from.Row + 1 : 1, first_visible};
}

} // namespace quillan
