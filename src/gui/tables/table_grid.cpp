/*
 * Implements the table view over one Grid_Data. It owns a Grid_Model but attaches it, with one
 * delegate per column kind and the starting column widths, only at the first show or the first
 * request for a cell (Ensure_Rows). Grid coordinates are the model's plus one in each direction;
 * Current_Cell and Set_Current_Cell convert between them. Key, double-click and header handlers
 * apply the options from Application_State: Enter jumping to the next cell and header double
 * clicks sizing a column; Ctrl+Tab leaves the grid, and the corner button is painted as the number
 * column's header.
 */
#include "gui/tables/table_grid.h"

#include "core/shell/application_state.h"
#include "gui/tables/column_fit.h"
#include "gui/tables/grid_delegates.h"
#include "gui/tables/grid_model.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <algorithm>

namespace quillan {

namespace {

constexpr int Row_Height = 22;

} // namespace

Table_Grid::Table_Grid(Grid_Data& data, const Application_State& state, QWidget* parent)
    : QTableView(parent), Data_(data), State_(state), Model_(new Grid_Model(data, this)) {
    // The view takes its model at the first opening (Ensure_Rows).
    // An undo or a redo brings the cell it changed into view.
    connect(Model_, &Grid_Model::Show_Cell, this, [this](int row, int column) {
        Set_Current_Cell({row, column});
    });
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Any typed key opens the cell editor, as do a double click and the platform edit key.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setTabKeyNavigation(true);

    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(Row_Height);
    rows->setMinimumSectionSize(Row_Height);
    rows->setHighlightSections(true);
    QHeaderView* columns = horizontalHeader();
    columns->setHighlightSections(false); // a bold header would not fit its column
    columns->setMinimumSectionSize(16);
    // A double click on a header or its divider sizes a column only when the option says so.
    disconnect(columns, SIGNAL(sectionHandleDoubleClicked(int)), this, nullptr);
    connect(columns, &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int section) { Auto_Size_Column(0, section + 1); });
    connect(columns, &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { Auto_Size_Column(0, section + 1); });

    // The corner above the row numbers is the number column's header cell.
    Corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (Corner_ != nullptr) {
        Corner_->installEventFilter(this);
    }
    // With no model yet this only signals header changes; hidden columns wait for Ensure_Rows.
    Columns_Changed();
    columns->setStretchLastSection(true);
}

void Table_Grid::Ensure_Rows() {
    if (model() != nullptr) {
        return;
    }
    // The rows are shown before the view takes the model, so it reads the full row count at once.
    Model_->Show_Rows();
    setModel(Model_);
    // Now that the view has the model, the hidden columns take effect.
    Columns_Changed();
    for (int column = 1; column < Data_.Column_Count(); ++column) {
        switch (Data_.Column(column).Kind) {
        case Cell_Kind::Text:
            setItemDelegateForColumn(column - 1, new Text_Delegate(this));
            break;
        case Cell_Kind::Fixed_List:
            setItemDelegateForColumn(column - 1, new List_Delegate(this, false));
            break;
        case Cell_Kind::Editable_List:
            setItemDelegateForColumn(column - 1, new List_Delegate(this, true));
            break;
        case Cell_Kind::Check_Box:
            setItemDelegateForColumn(column - 1, new Check_Box_Delegate(this));
            break;
        }
    }

    // Each column starts at its width, or wider when its header needs it; the last column takes the room
    // that is left.
    const QFontMetrics metrics(horizontalHeader()->font());
    // A header margin of 4 gives 10, so a header text 60 pixels wide needs 70, and a Width of 50
    // becomes 70.
    const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 2;
    for (int column = 1; column < Data_.Column_Count(); ++column) {
        const Grid_Column& description = Data_.Column(column);
        setColumnWidth(column - 1,
                       std::max(description.Width, metrics.horizontalAdvance(description.Header) + margins));
    }
    Keep_Last_Column_Filling(*this);
}

void Table_Grid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    emit Current_Cell_Changed();
}

void Table_Grid::showEvent(QShowEvent* event) {
    Ensure_Rows();
    QTableView::showEvent(event);
}

void Table_Grid::Cells_Changed() {
    // The model is attached first, so a change made before the first show still ends in a view
    // that has the rows.
    Ensure_Rows();
    Model_->Cells_Changed();
}

void Table_Grid::Columns_Changed() {
    Model_->Headers_Changed();
    if (model() == nullptr) {
        return; // the hidden columns are applied when the view takes its model
    }
    for (int column = 1; column < Data_.Column_Count(); ++column) {
        const Grid_Column& description = Data_.Column(column);
        setColumnHidden(column - 1, !description.Visible);
    }
    Widen_Columns_To_Headers(*this);
    if (Corner_ != nullptr) {
        // The corner paints Number_Header itself, so it is repainted to follow header changes.
        Corner_->update();
    }
}

void Table_Grid::Commit_Edit() {
    if (state() != QAbstractItemView::EditingState) {
        return;
    }
    // An open editor is the index widget of the current cell; committing stores its text through
    // setData (an undo command when a stack is set), and NoHint closes it without moving the
    // current cell.
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QModelIndex Table_Grid::Model_Index(Grid_Cell cell) {
    Ensure_Rows();
    // A cell that is not a data cell gives an invalid index, which Set_Current_Cell ignores.
    if (!Data_.Is_Data_Cell(cell.Row, cell.Column)) {
        return {};
    }
    return Model_->index(cell.Row - 1, cell.Column - 1);
}

Grid_Cell Table_Grid::Current_Cell() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        return {};
    }
    return {current.row() + 1, current.column() + 1};
}

void Table_Grid::Set_Current_Cell(Grid_Cell cell) {
    const QModelIndex index = Model_Index(cell);
    if (index.isValid()) {
        setCurrentIndex(index);
        scrollTo(index);
    }
}

bool Table_Grid::Enter_Jumps() const {
    return State_.Enable_Jump_Field_Tables;
}

void Table_Grid::Jump_Next_Cell() {
    const Grid_Cell from = Current_Cell();
    const Grid_Cell to = Data_.Next_Cell(from);
    // When Next_Cell returns the same cell there is nowhere to go, and the view is left as it is.
    if (to != from) {
        Set_Current_Cell(to);
    }
}

void Table_Grid::Auto_Size_Column(int clicked_row, int clicked_column) {
    // Only a click on the header row of a data column sizes the column, and only with the option
    // on and the model attached.
    if (model() != nullptr && State_.Double_Click_Auto_Size && clicked_row == 0 && clicked_column >= 1 &&
        clicked_column < Data_.Column_Count()) {
        Fit_Column_To_Texts(*this, clicked_column - 1);
    }
}

void Table_Grid::Set_Double_Click_Handler(std::function<bool(Grid_Cell)> handler) {
    Double_Click_Handler_ = std::move(handler);
}

void Table_Grid::keyPressEvent(QKeyEvent* event) {
    // Tab moves from cell to cell; Ctrl+Tab and Ctrl+Shift+Tab leave the grid.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        event->modifiers().testFlag(Qt::ControlModifier)) {
        // QWidget's version is called past QTableView's, which with tab key navigation would move
        // between cells; Ctrl+Tab goes forward, and Ctrl+Shift+Tab (Backtab, or Tab with Shift)
        // goes back.
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab &&
                                    !event->modifiers().testFlag(Qt::ShiftModifier));
        event->accept();
        return;
    }
    // With the jump option off, Enter goes to QTableView as usual.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && Enter_Jumps()) {
        Jump_Next_Cell();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void Table_Grid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton) {
        const Grid_Cell cell{index.row() + 1, index.column() + 1};
        // A handler that returns true takes the double click; otherwise the base class opens the
        // cell editor.
        if (Double_Click_Handler_ && Double_Click_Handler_(cell)) {
            event->accept();
            return;
        }
    }
    QTableView::mouseDoubleClickEvent(event);
}

bool Table_Grid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Corner_ && event->type() == QEvent::Paint) {
        QStylePainter painter(Corner_);
        QStyleOptionHeader option;
        option.initFrom(Corner_);
        option.rect = Corner_->rect();
        option.text = Data_.Number_Header;
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::OnlyOneSection;
        // Returning true keeps the button's own painting from drawing over this header.
        painter.drawControl(QStyle::CE_Header, option);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace quillan
