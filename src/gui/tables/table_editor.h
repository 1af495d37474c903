#pragma once

#include <QDialog>
#include <QSize>
#include <vector>

class QLabel;
class QPushButton;
class QUndoStack;

namespace quillan {

struct Application_State;
class Message_Box;
class Table_Grid;

// What every table editor shares: the title labels, one or more grids over a project file, the four row
// buttons acting at the current row of the active grid, OK (commit the open cell, check, rewrite the
// file, close) and Cancel (store nothing), and one undo stack for every cell edit and row operation of
// the editor's grids. Escape and the window's close box ask before unsaved edits are dropped.
//
// Created once at start-up; the grids and what hangs on them are made at the first opening (or when
// first asked for), and every opening reloads the file and starts a new undo history.
class Table_Editor : public QDialog {
    Q_OBJECT
public:
    // Opens the editor on the active project's file. A file the editor cannot take is reported and the
    // editor stays closed, so the file is never overwritten.
    void Show_Editor();

    // Empties the grids and loads the project's file; raises Project_Error for a file it cannot take.
    virtual void FormShow() = 0;
    // The grid the row buttons act on.
    virtual Table_Grid* Active_Grid() const = 0;

    void Btn_OKClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();

    // Whether a row of grid was copied since the editor was last shown (a paste into grid needs it).
    bool Row_Copied(const Table_Grid* grid) const;
    // Every cell edit and row operation since the opening, for Undo (Ctrl+Z) and Redo (Ctrl+Y,
    // Ctrl+Shift+Z).
    QUndoStack* Undo_Stack() const { return Undo_; }
    // Edits since the opening that are not undone.
    bool Has_Unsaved_Edits() const;

    // Escape and the close box: an untouched editor closes at once; with unsaved edits the user chooses
    // to save (as OK, checks included), to drop them, or to go on editing. Cancel closes without asking.
    void reject() override;
    void setVisible(bool visible) override;

protected:
    // delete_question_entry: "Are you sure to delete the Row number " of this editor.
    Table_Editor(Application_State& state, Message_Box& messages, const char* object_name, QSize size,
                 int button_top, int delete_question_entry, QWidget* parent);

    // Makes the grids, once: at the first opening, or when a grid is first asked for.
    void Ensure_Grids() const;
    virtual void Make_Grids() = 0;

    // The checks of OK: true when every row passes, otherwise the first message is shown.
    virtual bool Check_Tables() = 0;
    // Rewrites the project's file from the grids; raises Project_Error when it cannot.
    virtual void Save_File() = 0;

    // Makes grid one of the editor's grids: its edits go on the undo stack, it has its own copy flag.
    void Add_Grid(Table_Grid* grid);
    // Brings grid into view (its tab page, for instance) when an undo or a redo changes it.
    virtual void Show_Grid(Table_Grid* grid);
    // Tab order: after before (the last grid), OK, Cancel and the row buttons.
    void Set_Button_Tab_Order(QWidget* before);
    // Button captions from the text table: OK, Cancel, Delete, Insert, Copy and Paste Row are six
    // entries from first_caption, their hints the six entries after them.
    void Set_Button_Texts(int first_caption);

    Application_State& State_;
    Message_Box& Messages_;

    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_DelRow;
    QPushButton* Btn_InsRow;
    QPushButton* Btn_CopyRow;
    QPushButton* Btn_PasteRow;

private:
    bool Grids_Made_ = false;
    struct Grid_Entry {
        Table_Grid* Grid;
        bool Copied;
    };
    Grid_Entry* Entry(const Table_Grid* grid);
    void Commit_Edits();
    // Runs a row operation on grid, which may change rows first_row to last_row, and records the change
    // for undo; returns what the operation returned.
    template <typename Operation>
    bool Record_Rows(Table_Grid* grid, int first_row, int last_row, Operation operation);

    const int Delete_Question_Entry_;
    std::vector<Grid_Entry> Grids_;
    QUndoStack* Undo_;
};

} // namespace quillan
