#pragma once

#include <QAbstractTableModel>
#include <vector>

class QUndoStack;

namespace quillan {

class Grid_Data;
struct Grid_Cell;

// The core grid data as a Qt table model. Model row r is grid row r + 1 and model column c is grid column
// c + 1: the header row and the number column are the view's headers. Check-box cells show a check
// state and store "Y" or "N"; header cells carry the column hints.
class Grid_Model final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit Grid_Model(Grid_Data& data, QObject* parent = nullptr);

    Grid_Data& Data() const { return Data_; }

    // The model shows no rows until this is called (the first opening of its window): a view over 1024
    // rows costs time and memory at start-up that a window never opened should not.
    void Show_Rows();
    bool Rows_Shown() const { return Rows_Shown_; }

    // The data changed outside the model (a load, a row operation): every cell is shown again.
    void Cells_Changed();
    // Headers, hints or visibility changed.
    void Headers_Changed();

    // With a stack set, every cell the user changes is stored through an undoable command on it.
    void Set_Undo_Stack(QUndoStack* stack) { Undo_ = stack; }
    // Puts texts (every data column of each row, row after row) into the rows from first_row on and
    // shows them.
    void Put_Rows(int first_row, const std::vector<QString>& texts);
    // Asks the view to make a cell current (after an undo or a redo).
    void Show(Grid_Cell cell);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void Show_Cell(int row, int column);

private:
    Grid_Data& Data_;
    QUndoStack* Undo_ = nullptr;
    bool Rows_Shown_ = false;
};

} // namespace quillan
