/*
 * Edits a grid one row at a time, using only data columns 1 to Column_Count() - 1, so the number
 * column and the row count never change. Delete and insert move the texts of neighbouring rows
 * rather than adding or removing rows. Copy and paste pass a row through a QStringList that must
 * hold one text per data column. Delete, insert, copy and paste leave the grid unchanged for a row
 * outside 1 to Last_Row().
 */
#include "core/tables/row_operations.h"

#include "core/base/text_trim.h"

namespace quillan {

namespace {

void Copy_Cells(Grid_Data& grid, int from_row, int to_row) {
    for (int column = 1; column < grid.Column_Count(); ++column) {
        grid.Set_Cell(to_row, column, grid.Cell(from_row, column));
    }
}

void Empty_Row(Grid_Data& grid, int row) {
    for (int column = 1; column < grid.Column_Count(); ++column) {
        grid.Set_Cell(row, column, QString());
    }
}

bool Is_Data_Row(const Grid_Data& grid, int row) {
    return row >= 1 && row <= grid.Last_Row();
}

} // namespace

void Delete_Row(int row, Grid_Data& grid) {
    if (!Is_Data_Row(grid, row)) {
        return;
    }
    // Copying top-down pulls each row up before it is overwritten. With Last_Row() 5 and row 2,
    // rows 3, 4 and 5 land in 2, 3 and 4, then row 5 is emptied.
    for (int i = row; i < grid.Last_Row(); ++i) {
        Copy_Cells(grid, i + 1, i);
    }
    Empty_Row(grid, grid.Last_Row());
}

void Insert_Row(int row, Grid_Data& grid) {
    if (!Is_Data_Row(grid, row)) {
        return;
    }
    // Copying bottom-up moves each row down before the row above overwrites it. The last row's old
    // texts are overwritten first and lost.
    for (int i = grid.Last_Row() - 1; i >= row; --i) {
        Copy_Cells(grid, i, i + 1);
    }
    Empty_Row(grid, row);
}

void Copy_Row(const Grid_Data& grid, int row, QStringList& clipboard) {
    // The clipboard is cleared first, so an invalid row leaves it empty. Paste_Row then refuses
    // that empty clipboard with 1101 whenever the grid has data columns.
    clipboard.clear();
    if (!Is_Data_Row(grid, row)) {
        return;
    }
    for (int column = 1; column < grid.Column_Count(); ++column) {
        clipboard.append(grid.Cell(row, column));
    }
}

bool Row_In_Use(const Grid_Data& grid, int row) {
    for (int column = 1; column < grid.Column_Count(); ++column) {
        if (grid.Column(column).Kind != Cell_Kind::Check_Box &&
            !Trim_Blanks_And_Controls(grid.Cell(row, column)).isEmpty()) {
            return true;
        }
    }
    return false;
}

bool Paste_Row(Grid_Data& grid, int row, bool copied, const QStringList& clipboard,
               const Paste_Row_Dialog& dialog) {
    if (!copied) {
        dialog.Error(1102); // "Error!!! Copy a valid row before Paste it"
        return false;
    }
    if (clipboard.size() != grid.Column_Count() - 1) {
        dialog.Error(1101); // "Error in the Copy values!!! Copy a valid row before Paste it"
        return false;
    }
    if (!Is_Data_Row(grid, row)) {
        return false;
    }
    // The question is asked only for a row in use; answering No leaves the row untouched.
    if (Row_In_Use(grid, row) && !dialog.Question(1100)) { // "Row Already used. Do you want to overwrite ..."
        return false;
    }
    for (int column = 1; column < grid.Column_Count(); ++column) {
        grid.Set_Cell(row, column, clipboard[column - 1]);
    }
    return true;
}

} // namespace quillan
