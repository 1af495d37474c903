#pragma once

// One cell editor per column kind of a table grid.

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace quillan {

class Table_Grid;

// Plain text cells, and the base of the other kinds: with the Enter-key option on, Enter in an open cell
// editor stores the text and moves on like Enter outside an editor.
class Text_Delegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit Text_Delegate(Table_Grid* grid);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

    Table_Grid* Grid_;
};

// Drop-down cells: a fixed list of items, or items and free text.
class List_Delegate final : public Text_Delegate {
    Q_OBJECT
public:
    List_Delegate(Table_Grid* grid, bool editable);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    bool Editable_;
};

// Check-box cells: a centred box that a click or the space bar turns between "Y" and "N".
class Check_Box_Delegate final : public Text_Delegate {
    Q_OBJECT
public:
    explicit Check_Box_Delegate(Table_Grid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    // The cell the mouse button went down on: only a click that ends on the same cell turns it.
    QPersistentModelIndex Pressed_;
};

} // namespace quillan
