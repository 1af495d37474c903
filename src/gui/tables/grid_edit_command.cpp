/*
 * Records a grid change as the full texts of a band of rows before and after it, and replays
 * either set through Grid_Model::Put_Rows before asking the model to show the changed cell.
 */
#include "gui/tables/grid_edit_command.h"

#include "gui/tables/grid_model.h"

#include <utility>

namespace quillan {

std::vector<QString> Row_Texts(const Grid_Data& data, int first_row, int last_row) {
    std::vector<QString> texts;
    // Column 0 is the number column and is skipped, so each row gives Column_Count() - 1 texts; an
    // empty or reversed range reserves nothing.
    texts.reserve(static_cast<std::size_t>(std::max(0, last_row - first_row + 1)) *
                  static_cast<std::size_t>(data.Column_Count() - 1));
    for (int row = first_row; row <= last_row; ++row) {
        for (int column = 1; column < data.Column_Count(); ++column) {
            texts.push_back(data.Cell(row, column));
        }
    }
    return texts;
}

Grid_Edit_Command::Grid_Edit_Command(Grid_Model* model, Grid_Cell at, int first_row,
                                     std::vector<QString> before, std::vector<QString> after, bool applied)
    : Model_(model), At_(at), First_Row_(first_row), Before_(std::move(before)), After_(std::move(after)),
      Applied_(applied) {}

void Grid_Edit_Command::undo() {
    Model_->Put_Rows(First_Row_, Before_);
    Model_->Show(At_);
}

void Grid_Edit_Command::redo() {
    // The first redo is the change itself, made where the user is working: nothing to bring into view.
    if (std::exchange(First_, false)) {
        // A cell edit arrives unapplied and is stored here, when QUndoStack::push runs this first
        // redo.
        if (!Applied_) {
            Model_->Put_Rows(First_Row_, After_);
        }
        return;
    }
    Model_->Put_Rows(First_Row_, After_);
    Model_->Show(At_);
}

} // namespace quillan
