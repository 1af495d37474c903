#pragma once

class QTableView;

namespace quillan {

// The width that shows a column's header and the text of every one of its rows whole. The widest text is
// looked for over all rows, not only those on screen, with the font metrics the cells are painted with;
// only that cell is then measured as the view paints it (margins, check indicator, grid line). Column
// counts from 0, as in the view's model.
int Column_Fit_Width(const QTableView& view, int column);

// Sets the column to Column_Fit_Width.
void Fit_Column_To_Texts(QTableView& view, int column);

// Widens each shown column whose header text needs more room than the column has, after the headers
// changed (a language change); a column is never made narrower. The last column, which takes the room
// that is left, is kept at least as wide as its header, so that where the columns cannot all fit in the
// view's width the view scrolls sideways instead of cutting a header.
void Widen_Columns_To_Headers(QTableView& view);

} // namespace quillan
