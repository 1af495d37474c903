#pragma once

#include "core/review/data_map.h"

#include <vector>

class QDialog;

namespace quillan {

struct Application_State;
class Table_Grid;

// A table of the project that an editor holds in one of its grids.
struct Data_Map_Grid {
    Map_Table Table;
    Table_Grid* Grid;
};

// Gives an editor the Data Map: a small button at the top right, beside the title, and the F9 key open
// it. The map shows the project's files, with the tables the editor holds taken from its grids as they
// stand, and follows their edits while it is open. A click on a span of one of these tables brings the
// editor to that row (on its tab page); a span of another editor's table names that editor.
void Install_Data_Map(QDialog* editor, Application_State& state, std::vector<Data_Map_Grid> grids);

} // namespace quillan
