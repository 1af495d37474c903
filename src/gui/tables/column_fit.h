#pragma once

class QHeaderView;
class QTableView;

namespace quillan {

// The width that shows a column's header and the text of every one of its rows whole. The widest text is
// looked for over all rows, not only those on screen, with the font metrics the cells are painted with;
// only that cell is then measured as the view paints it (margins, check indicator, grid line). Column
// counts from 0, as in the view's model.
int Column_Fit_Width(const QTableView& view, int column);

// Sets the column to Column_Fit_Width.
void Fit_Column_To_Texts(QTableView& view, int column);

// The width a column needs to paint its header text whole: the text in the header's font, the header's
// margins on both sides and the grid line.
int Header_Fit_Width(const QHeaderView& header, int column);

// The last shown column takes the room the others leave, as a stretched last section does, but never
// less than its header needs nor less than the width it had when this was set up (or was given since by
// the user or an auto-size): where the columns cannot all fit in the view's width, the view scrolls
// sideways instead of cutting the last header.
void Keep_Last_Column_Filling(QTableView& view);

// After the headers changed (a language change): widens each shown column whose header needs more room
// than it has, never narrows one, and fits the last column again.
void Widen_Columns_To_Headers(QTableView& view);

} // namespace quillan
