/*
 * Edits and paints the cells of a Table_Grid. Text_Delegate gives every editor the grid's
 * Enter-to-jump behaviour, and the other two delegates inherit it. List_Delegate edits through a
 * combo box filled from the column's item list, which is either editable or fixed.
 * Check_Box_Delegate paints a centred check box without text and toggles it on a click or on
 * Space.
 */
#include "gui/tables/grid_delegates.h"

#include "core/tables/grid_data.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/table_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quillan {

Text_Delegate::Text_Delegate(Table_Grid* grid) : QStyledItemDelegate(grid), Grid_(grid) {}

bool Text_Delegate::eventFilter(QObject* object, QEvent* event) {
    // Acts only while the grid's Enter_Jumps is on. Return or Enter stores the editor's value,
    // closes the editor and moves on to the next cell; otherwise the base class handles the key.
    if (event->type() == QEvent::KeyPress && Grid_->Enter_Jumps()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* editor = qobject_cast<QWidget*>(object);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && editor != nullptr) {
            emit commitData(editor);
            // NoHint leaves the view's current cell where it is; the move is left to
            // Jump_Next_Cell.
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            Grid_->Jump_Next_Cell();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

List_Delegate::List_Delegate(Table_Grid* grid, bool editable) : Text_Delegate(grid), Editable_(editable) {}

QWidget* List_Delegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                     const QModelIndex& index) const {
    auto* combo = new QComboBox(parent);
    combo->setEditable(Editable_);
    combo->setFrame(false);
    // Grid data columns count from 1 and view columns from 0, so view column 2 takes the items of
    // data column 3.
    combo->addItems(Grid_->Data().Column(index.column() + 1).Items);
    return combo;
}

void List_Delegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    if (Editable_) {
        combo->setCurrentText(text);
    } else {
        // findText gives -1 for a text that is not in the list, which leaves the combo with no
        // choice.
        combo->setCurrentIndex(combo->findText(text));
    }
}

void List_Delegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    // A fixed list left without a choice keeps the cell's text, even one that is not an item.
    if (!Editable_ && combo->currentIndex() < 0) {
        return;
    }
    model->setData(index, combo->currentText(), Qt::EditRole);
}

Check_Box_Delegate::Check_Box_Delegate(Table_Grid* grid) : Text_Delegate(grid) {}

void Check_Box_Delegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    // The cell is drawn first, without its own indicator or text, so its selection and background
    // look like any other cell's. The box is drawn afterwards, centred.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    const bool checked = cell.checkState == Qt::Checked;
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    QStyleOptionViewItem box = option;
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget);
    box.rect = QStyle::alignedRect(option.direction, Qt::AlignCenter, {width, height}, option.rect);
    // Only the enabled flag carries over from the cell's state, plus on or off from its check
    // state.
    box.state = (option.state & QStyle::State_Enabled) | (checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

bool Check_Box_Delegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                                     const QModelIndex& index) {
    bool toggle = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The press is remembered but not consumed, so the view still selects the cell. A release
        // over a different cell toggles nothing.
        Pressed_ = index;
        return false;
    case QEvent::MouseButtonRelease:
        toggle = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && Pressed_ == index;
        Pressed_ = QPersistentModelIndex();
        break;
    case QEvent::MouseButtonDblClick:
        return true; // the release that follows toggles again, as in any check box list
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Space or Select toggles the current cell.
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
        break;
    }
    default:
        break;
    }
    if (!toggle) {
        return false;
    }
    const bool checked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    // Returns whether the model took the change; if the model refuses it, the event goes
    // unconsumed.
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

} // namespace quillan
