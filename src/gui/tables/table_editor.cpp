/*
 * Implements the dialog every table editor shares: it builds the labels and buttons, sends the row
 * buttons to the row operations on the active grid, and keeps one QUndoStack that the model of
 * every added grid pushes its cell edits onto. Row operations change the data directly, and
 * Record_Rows takes the texts of the affected band before and after to push an already applied
 * command. Each opening clears the history, loads the file through FormShow and shows the window;
 * OK and the close box first commit any open cell editor so its text is checked, saved or counted
 * as an unsaved edit.
 */
#include "gui/tables/table_editor.h"

#include "core/shell/application_state.h"
#include "core/tables/row_operations.h"
#include "gui/shell/message_box.h"
#include "gui/shell/quillan_application.h"
#include "gui/shell/window_parts.h"
#include "gui/tables/grid_edit_command.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/table_grid.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QUndoStack>
#include <algorithm>

namespace quillan {

Table_Editor::Table_Editor(Application_State& state, Message_Box& messages, const char* object_name,
                           QSize size, int button_top, int delete_question_entry, QWidget* parent)
    : QDialog(parent, Fixed_Dialog_Flags), State_(state), Messages_(messages),
      Delete_Question_Entry_(delete_question_entry), Undo_(new QUndoStack(this)) {
    setObjectName(QString::fromLatin1(object_name));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(size);

    L_SW_Code = Make_Label(this, u"L_SW_Code", {8, 6}, Title_Font_Pixels);
    L_SW_Desc = Make_Label(this, u"L_SW_Desc", {8, 38}, Subtitle_Font_Pixels);
    Set_Label_Text(L_SW_Code, State_.SW_Code);

    // The row buttons on the left under the grid, OK and Cancel on the right.
    Btn_DelRow = Make_Button(this, u"Btn_DelRow", {8, button_top, 96, 32});
    Btn_InsRow = Make_Button(this, u"Btn_InsRow", {110, button_top, 96, 32});
    Btn_CopyRow = Make_Button(this, u"Btn_CopyRow", {212, button_top, 96, 32});
    Btn_PasteRow = Make_Button(this, u"Btn_PasteRow", {314, button_top, 96, 32});
    // OK and Cancel keep an 8 pixel right margin: for a width of 800, OK spans 604 to 694 and
    // Cancel 702 to 792.
    Btn_OK = Make_Button(this, u"Btn_OK", {size.width() - 196, button_top, 90, 32});
    Btn_Cancel = Make_Button(this, u"Btn_Cancel", {size.width() - 98, button_top, 90, 32});
    // Enter belongs to the grid: no button of this window is the default one.
    for (QPushButton* button : {Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow, Btn_OK, Btn_Cancel}) {
        button->setAutoDefault(false);
    }
    connect(Btn_OK, &QPushButton::clicked, this, &Table_Editor::Btn_OKClick);
    // Cancel calls QDialog::reject directly, past the reject() override, so it never asks about
    // unsaved edits.
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    connect(Btn_DelRow, &QPushButton::clicked, this, &Table_Editor::Btn_DelRowClick);
    connect(Btn_InsRow, &QPushButton::clicked, this, &Table_Editor::Btn_InsRowClick);
    connect(Btn_CopyRow, &QPushButton::clicked, this, &Table_Editor::Btn_CopyRowClick);
    connect(Btn_PasteRow, &QPushButton::clicked, this, &Table_Editor::Btn_PasteRowClick);

    // Undo and redo anywhere in the window; an open cell editor keeps them for its own text.
    auto* undo = new QAction(this);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(undo, &QAction::triggered, this, [this] {
        // The text of an open cell editor is committed first, so it lands on the stack as its own
        // command before the stack steps back or forward.
        Commit_Edits();
        Undo_->undo();
    });
    auto* redo = new QAction(this);
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(redo, &QAction::triggered, this, [this] {
        Commit_Edits();
        Undo_->redo();
    });
    addAction(undo);
    addAction(redo);
}

void Table_Editor::Ensure_Grids() const {
    if (!Grids_Made_) {
        // The editor is never const itself; only the making of its grids is put off.
        auto* editor = const_cast<Table_Editor*>(this);
        // Set before Make_Grids so a call made while the grids are being built does not build them
        // again.
        editor->Grids_Made_ = true;
        editor->Make_Grids();
    }
}

void Table_Editor::setVisible(bool visible) {
    if (visible) {
        // Every way of showing the dialog makes the grids first, not only Show_Editor.
        Ensure_Grids();
    }
    QDialog::setVisible(visible);
}

void Table_Editor::Set_Button_Tab_Order(QWidget* before) {
    setTabOrder(before, Btn_OK);
    setTabOrder(Btn_OK, Btn_Cancel);
    setTabOrder(Btn_Cancel, Btn_DelRow);
    setTabOrder(Btn_DelRow, Btn_InsRow);
    setTabOrder(Btn_InsRow, Btn_CopyRow);
    setTabOrder(Btn_CopyRow, Btn_PasteRow);
}

void Table_Editor::Add_Grid(Table_Grid* grid) {
    Grids_.push_back({grid, false});
    grid->Model()->Set_Undo_Stack(Undo_);
    // The grid's own Show_Cell connection makes the cell current; this one lets the editor bring
    // the grid itself forward.
    connect(grid->Model(), &Grid_Model::Show_Cell, this, [this, grid] { Show_Grid(grid); });
}

void Table_Editor::Show_Grid(Table_Grid*) {}

bool Table_Editor::Has_Unsaved_Edits() const {
    return !Undo_->isClean();
}

void Table_Editor::reject() {
    Commit_Edits(); // the close box while a cell is being edited: its text counts
    Close_Asking_To_Save(
        Messages_, this, State_.Lang_Text, Has_Unsaved_Edits(), [this] { Btn_OKClick(); },
        [this] { QDialog::reject(); });
}

template <typename Operation>
bool Table_Editor::Record_Rows(Table_Grid* grid, int first_row, int last_row, Operation operation) {
    const Grid_Data& data = grid->Data();
    // When first_row holds no data cell the operation still runs, but leaves no undo step.
    if (!data.Is_Data_Cell(first_row, 1)) {
        return operation();
    }
    std::vector<QString> before = Row_Texts(data, first_row, last_row);
    const bool result = operation();
    std::vector<QString> after = Row_Texts(data, first_row, last_row);
    // An operation that changed nothing in the band pushes no command; applied is true, so push()
    // does not make the change a second time.
    if (before != after) {
        Undo_->push(new Grid_Edit_Command(grid->Model(), grid->Current_Cell(), first_row, std::move(before),
                                          std::move(after), true));
    }
    return result;
}

Table_Editor::Grid_Entry* Table_Editor::Entry(const Table_Grid* grid) {
    const auto found = std::find_if(Grids_.begin(), Grids_.end(),
                                    [grid](const Grid_Entry& entry) { return entry.Grid == grid; });
    return found == Grids_.end() ? nullptr : &*found;
}

bool Table_Editor::Row_Copied(const Table_Grid* grid) const {
    return std::any_of(Grids_.begin(), Grids_.end(),
                       [grid](const Grid_Entry& entry) { return entry.Grid == grid && entry.Copied; });
}

void Table_Editor::Set_Button_Texts(int first_caption) {
    const Text_Table& text = State_.Lang_Text;
    QPushButton* const buttons[] = {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow};
    for (int i = 0; i < 6; ++i) {
        // For first_caption 40, the captions are entries 40 to 45 in the order of buttons, the
        // hints entries 46 to 51.
        buttons[i]->setText(text[first_caption + i]);
        buttons[i]->setToolTip(text[first_caption + 6 + i]);
    }
}

void Table_Editor::Show_Editor() {
    Run_Reporting_Failures(&Messages_, [this] {
        // The copy flags do not survive a reopening; the row clipboard does.
        for (Grid_Entry& entry : Grids_) {
            entry.Copied = false;
        }
        // A new history: what the file holds is the clean state.
        Undo_->clear();
        // The grids must exist before FormShow fills them.
        Ensure_Grids();
        // If FormShow raises, show() is never reached and the failure is reported, so the editor
        // stays closed.
        FormShow();
        show();
        raise();
        activateWindow();
        Active_Grid()->setFocus();
    });
}

void Table_Editor::Commit_Edits() {
    for (const Grid_Entry& entry : Grids_) {
        entry.Grid->Commit_Edit();
    }
}

void Table_Editor::Btn_OKClick() {
    Commit_Edits(); // the text of a cell still being edited counts
    // A failed check keeps the window open; Check_Tables has already shown its message.
    if (!Check_Tables()) {
        return;
    }
    // The window closes only when Save_File ran without a reported failure.
    if (Run_Reporting_Failures(&Messages_, [this] { Save_File(); })) {
        accept();
    }
}

void Table_Editor::Btn_DelRowClick() {
    Table_Grid* grid = Active_Grid();
    const int row = grid->Current_Row();
    // A current row below 1 asks nothing and deletes nothing.
    if (row < 1) {
        return;
    }
    // The question ends with the row number, as in "... Row number 3".
    if (Messages_.Question(this, State_.Lang_Text[Delete_Question_Entry_] + QString::number(row))) {
        // Every row from the deleted one to the last can shift, so that whole band is recorded.
        Record_Rows(grid, row, grid->Data().Last_Row(), [&] {
            Delete_Row(row, grid->Data());
            return true;
        });
        // The row operation changed the data outside the model, so every cell is shown again.
        grid->Cells_Changed();
    }
}

void Table_Editor::Btn_InsRowClick() {
    Table_Grid* grid = Active_Grid();
    const int row = grid->Current_Row();
    // Inserting can shift every row from row to the last, so the band reaches Last_Row.
    Record_Rows(grid, row, grid->Data().Last_Row(), [&] {
        Insert_Row(row, grid->Data());
        return true;
    });
    grid->Cells_Changed();
}

void Table_Editor::Btn_CopyRowClick() {
    Table_Grid* grid = Active_Grid();
    Copy_Row(grid->Data(), grid->Current_Row(), State_.Row_Clipboard);
    // Only the grid copied from may take the row.
    for (Grid_Entry& entry : Grids_) {
        // Every other grid's flag is cleared, while the row itself stays in the shared
        // State_.Row_Clipboard.
        entry.Copied = entry.Grid == grid;
    }
}

void Table_Editor::Btn_PasteRowClick() {
    Table_Grid* grid = Active_Grid();
    // The dialog lets Paste_Row show an error or ask a question by text-table entry, through this
    // window's message box.
    const Paste_Row_Dialog dialog{
        [this](int entry) { Messages_.Error(this, State_.Lang_Text[entry]); },
        [this](int entry) { return Messages_.Question(this, State_.Lang_Text[entry]); }};
    const int row = grid->Current_Row();
    // Only the pasted row can change, so the band is that single row.
    const bool pasted = Record_Rows(grid, row, row, [&] {
        return Paste_Row(grid->Data(), row, Row_Copied(grid), State_.Row_Clipboard, dialog);
    });
    if (pasted) {
        grid->Cells_Changed();
    }
}

} // namespace quillan
