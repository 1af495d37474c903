#pragma once

#include <QAbstractTableModel>

namespace quillan {

class Grid_Data;

// The core grid data as a Qt table model. Model row r is grid row r + 1 and model column c is grid column
// c + 1: the header row and the number column are the view's headers. Check-box cells show a check
// state and store "Y" or "N"; header cells carry the column hints.
class Grid_Model final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit Grid_Model(Grid_Data& data, QObject* parent = nullptr);

    Grid_Data& Data() const { return Data_; }

    // The data changed outside the model (a load, a row operation): every cell is shown again.
    void Cells_Changed();
    // Headers, hints or visibility changed.
    void Headers_Changed();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    Grid_Data& Data_;
};

} // namespace quillan
