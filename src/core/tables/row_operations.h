#pragma once

// The row operations every table editor offers at its grid's current row. They work on data columns 1 to
// C - 1, hidden columns included; the number column and the row count never change.

#include "core/tables/grid_data.h"

#include <QStringList>
#include <functional>

namespace quillan {

// Moves every row below row up by one and empties the last row.
void Delete_Row(int row, Grid_Data& grid);

// Moves row and every row below it down by one, losing the last row's texts, and empties row.
void Insert_Row(int row, Grid_Data& grid);

// Replaces the clipboard with the texts of the row's data columns, in column order.
void Copy_Row(const Grid_Data& grid, int row, QStringList& clipboard);

// Whether a row holds any text, blanks aside, outside its check-box columns.
bool Row_In_Use(const Grid_Data& grid, int row);

// What Paste_Row has to tell and ask the user, by text-table entry.
struct Paste_Row_Dialog {
    std::function<void(int entry)> Error;    // error box with OK
    std::function<bool(int entry)> Question; // Yes / No; true for Yes
};

// Puts the clipboard's texts into the row's data columns. Refuses, with an error, when no row was copied
// since the editor was shown (1102) or when the clipboard does not hold one text per data column (1101);
// asks before overwriting a row in use (1100). Returns whether the row was pasted. The clipboard keeps
// its content.
bool Paste_Row(Grid_Data& grid, int row, bool copied, const QStringList& clipboard,
               const Paste_Row_Dialog& dialog);

} // namespace quillan
