#pragma once

#include "core/tables/grid_data.h"

#include <QTableView>
#include <functional>

namespace quillan {

struct Application_State;
class Grid_Model;

// A table editor's grid: a view of core grid data with one cell editor per column kind. The header row
// shows the column headers with their hints; the number column shows the row numbers, stays in place
// when the grid scrolls, and a click on it selects its row. Keyboard editing works as in a spreadsheet:
// typing starts editing, F2 opens the cell, Escape cancels, Tab moves to the next cell and Ctrl+Tab
// leaves the grid. The two table options of the settings are
// read at every key press and double click.
//
// Rows and columns are addressed as in the core data: the header row and the number column are 0, data
// cells count from 1, hidden columns included.
class Table_Grid final : public QTableView {
    Q_OBJECT
public:
    Table_Grid(Grid_Data& data, const Application_State& state, QWidget* parent = nullptr);

    Grid_Data& Data() const { return Data_; }
    Grid_Model* Model() const { return Model_; }

    // Gives the view its model, rows, cell editors and column widths, once: at the first opening of its
    // window, or at the first call that needs them. Before that the grid costs next to nothing.
    void Ensure_Rows();
    // Shows the data again after it changed outside the grid (a load, a row operation).
    void Cells_Changed();
    // Shows headers, hints and hidden columns again after they changed; the widths stay as the user left
    // them (each column starts at its Grid_Column::Width).
    void Columns_Changed();

    // Whether a cell editor is open.
    bool Is_Editing() const { return state() == QAbstractItemView::EditingState; }
    // Stores the text of a cell editor that is still open and closes it.
    void Commit_Edit();

    // The current cell; {0, 0} when there is none.
    Grid_Cell Current_Cell() const;
    int Current_Row() const { return Current_Cell().Row; }
    void Set_Current_Cell(Grid_Cell cell);

    // With the Enter-key option on, moves the current cell on (Grid_Data::Next_Cell).
    bool Enter_Jumps() const;
    void Jump_Next_Cell();
    // With the auto-size option on and the header row clicked, fits the column to its widest text.
    void Auto_Size_Column(int clicked_row, int clicked_column);

    // Called on a double click on a data cell before the cell editor opens; returning true means that
    // the double click was handled (for instance by opening a dialog) and no editor opens.
    void Set_Double_Click_Handler(std::function<bool(Grid_Cell)> handler);

signals:
    void Current_Cell_Changed();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QModelIndex Model_Index(Grid_Cell cell);

    Grid_Data& Data_;
    const Application_State& State_;
    Grid_Model* Model_;
    QWidget* Corner_ = nullptr;
    std::function<bool(Grid_Cell)> Double_Click_Handler_;
};

} // namespace quillan
