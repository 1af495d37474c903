/*
 * Adapts Grid_Data to QAbstractTableModel, shifting every index by one row and one column so the
 * grid's header row and number column are left to the view's headers. Rows stay hidden until
 * Show_Rows. A user edit goes either straight into the data or through a Grid_Edit_Command on the
 * undo stack, and that command writes its texts back only through Put_Rows. Show hands a cell to
 * the view through the Show_Cell signal.
 */
#include "gui/tables/grid_model.h"

#include "core/tables/grid_data.h"
#include "gui/tables/grid_edit_command.h"

#include <QUndoStack>

namespace quillan {

Grid_Model::Grid_Model(Grid_Data& data, QObject* parent) : QAbstractTableModel(parent), Data_(data) {}

void Grid_Model::Show_Rows() {
    // With no data row (Row_Count() of 1 or less) there is nothing to insert, and an empty insert
    // range is not valid, so only the flag is set.
    if (Rows_Shown_ || Data_.Row_Count() <= 1) {
        Rows_Shown_ = true;
        return;
    }
    beginInsertRows({}, 0, Data_.Row_Count() - 2);
    // Set between the begin and end calls so rowCount() already reports the new rows when
    // endInsertRows() makes a view read them.
    Rows_Shown_ = true;
    endInsertRows();
}

void Grid_Model::Cells_Changed() {
    if (rowCount() > 0 && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

void Grid_Model::Headers_Changed() {
    if (columnCount() > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
}

void Grid_Model::Put_Rows(int first_row, const std::vector<QString>& texts) {
    const int columns = Data_.Column_Count() - 1;
    if (columns <= 0 || texts.empty()) {
        return;
    }
    // A trailing partial row is dropped: with 3 columns and 7 texts, rows is 2 and the seventh
    // text is not written; text 4 goes to row first_row + 1, column 2.
    const int rows = static_cast<int>(texts.size()) / columns;
    for (int i = 0; i < rows * columns; ++i) {
        Data_.Set_Cell(first_row + i / columns, 1 + i % columns, texts[static_cast<std::size_t>(i)]);
    }
    // Before Show_Rows the model reports no rows, so the data changes without a signal.
    if (!Rows_Shown_) {
        return;
    }
    emit dataChanged(index(first_row - 1, 0), index(first_row + rows - 2, columns - 1));
}

void Grid_Model::Show(Grid_Cell cell) {
    emit Show_Cell(cell.Row, cell.Column);
}

int Grid_Model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !Rows_Shown_ ? 0 : Data_.Row_Count() - 1;
}

int Grid_Model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Data_.Column_Count() - 1;
}

QVariant Grid_Model::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const int row = index.row() + 1;
    const int column = index.column() + 1;
    const bool check_box = Data_.Column(column).Kind == Cell_Kind::Check_Box;
    switch (role) {
    case Qt::DisplayRole:
        // Check-box cells show no text, only the check state below.
        return check_box ? QVariant() : QVariant(Data_.Cell(row, column));
    case Qt::EditRole:
        return Data_.Cell(row, column);
    case Qt::CheckStateRole:
        if (check_box) {
            return Is_Checked(Data_.Cell(row, column)) ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    default:
        return {};
    }
}

bool Grid_Model::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) {
        return false;
    }
    const int row = index.row() + 1;
    const int column = index.column() + 1;
    QString text;
    if (role == Qt::CheckStateRole) {
        if (Data_.Column(column).Kind != Cell_Kind::Check_Box) {
            return false;
        }
        const bool set = value.value<Qt::CheckState>() == Qt::Checked;
        text = (set ? Check_Box_Set : Check_Box_Clear).toString();
    } else if (role == Qt::EditRole) {
        text = value.toString();
    } else {
        return false;
    }
    // An unchanged text is reported as stored without a command, so the undo stack gets no empty
    // steps.
    if (text == Data_.Cell(row, column)) {
        return true;
    }
    if (Undo_ != nullptr) {
        // The command holds the whole row; push() runs its first redo, which stores the text
        // through Put_Rows and emits dataChanged.
        std::vector<QString> before = Row_Texts(Data_, row, row);
        std::vector<QString> after = before;
        after[static_cast<std::size_t>(column - 1)] = text;
        Undo_->push(
            new Grid_Edit_Command(this, {row, column}, row, std::move(before), std::move(after), false));
        return true;
    }
    Data_.Set_Cell(row, column, text);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
    return true;
}

QVariant Grid_Model::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole && section >= 0 && section < rowCount()) {
            return QString::number(section + 1);
        }
        if (role == Qt::TextAlignmentRole) {
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        }
        return {};
    }
    if (section < 0 || section >= columnCount()) {
        return {};
    }
    const Grid_Column& column = Data_.Column(section + 1);
    switch (role) {
    case Qt::DisplayRole:
        return column.Header;
    case Qt::ToolTipRole:
        return column.Hint.isEmpty() ? QVariant() : QVariant(column.Hint);
    default:
        return {};
    }
}

Qt::ItemFlags Grid_Model::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    if (Data_.Column(index.column() + 1).Kind == Cell_Kind::Check_Box) {
        // No ItemIsEditable: a check-box cell opens no editor and changes only through
        // CheckStateRole.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

} // namespace quillan
