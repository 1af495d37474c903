#pragma once

#include "core/tables/grid_data.h"

#include <QUndoCommand>
#include <vector>

namespace quillan {

class Grid_Model;

// The texts of rows first_row to last_row, every data column of each, row after row.
std::vector<QString> Row_Texts(const Grid_Data& data, int first_row, int last_row);

// One undoable change of a grid: the texts of a band of whole rows before and after it. A cell edit is a
// band of one row; Delete Row and Insert Row change the rows from the current one to the last. Undo and
// redo put the texts back and bring the cell the change was made at into view.
class Grid_Edit_Command final : public QUndoCommand {
public:
    // applied: the change is already in the data (a row operation); otherwise the first redo makes it.
    Grid_Edit_Command(Grid_Model* model, Grid_Cell at, int first_row, std::vector<QString> before,
                      std::vector<QString> after, bool applied);

    void undo() override;
    void redo() override;

private:
    Grid_Model* Model_;
    Grid_Cell At_;
    int First_Row_;
    std::vector<QString> Before_;
    std::vector<QString> After_;
    bool Applied_;
    bool First_ = true;
};

} // namespace quillan
