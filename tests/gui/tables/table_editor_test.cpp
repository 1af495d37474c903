// What the topic editor and the two rule editors share: the row buttons and OK / Cancel.
#include "core/projects/project_folders.h"
#include "gui/nmea/receive_rule_editor.h"
#include "gui/nmea/send_rule_editor.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/table_grid.h"
#include "gui/topics/topic_editor.h"
#include "support/gui_fixture.h"
#include "support/project_fixture.h"

#include <QPushButton>
#include <QTabWidget>
#include <QUndoStack>
#include <functional>

namespace quillan::test {
namespace {

class Table_Editors : public Gui_Fixture {
protected:
    void SetUp() override {
        Gui_Fixture::SetUp();
        // Fixture for the tests of the three table editors: before each test the application is
        // started and a project named Boat is created, so every editor opens on a valid, still
        // empty project.
        Start();
        // Create_Project returns std::nullopt when it reports no error; any text it returns fails
        // the test here, but SetUp carries on.
        EXPECT_EQ(Create_Project(State, QStringLiteral("Boat")), std::nullopt);
    }

    // One editor under test: the object name of the main-window button that opens it, the editor
    // window from the fixture's Windows, and the tooltips its OK and Cancel buttons must show.
    struct Editor_Case {
        const char* Step_Button;
        Table_Editor* Editor;
        const char16_t* OK_Hint;
        const char16_t* Cancel_Hint;
    };
    // Built from Windows on each call, in the order topic editor, receive rule editor, transmit
    // rule editor; every loop below runs its checks once per entry.
    std::vector<Editor_Case> Editors() const {
        return {
            {"Btn_MQTT_Set_Topic", Windows.MQTT_Set_Topic, u"Confirm and save the MQTT Set Topics List",
             u"Exit without save the MQTT Set Topics List"},
            {"Btn_CAN_Rec_Frame", Windows.Receive_NMEA, u"Confirm and save the NMEA 2000 Receive Frames List",
             u"Exit without save the NMEA 2000 Receive Frames List"},
            {"Btn_CAN_Send_Frame", Windows.Transmit_NMEA, u"Confirm and save the J1939 Receive Frames List",
             u"Exit without save the 1939 Receive Frames List"}};
    }

    // Button names such as Btn_OK repeat in every editor, so the lookup is made inside the given
    // window rather than by Button, which takes only a name.
    void Click_In(QWidget* window, const char* button) { Click(Control<QPushButton>(window, button)); }
};

// Neither opening nor Cancel may raise a message box; the Boxes check at the end covers all three
// editors at once.
TEST_F(Table_Editors, Every_Editor_Shows_Its_Button_Captions_And_Hints) {
    for (const Editor_Case& e : Editors()) {
        SCOPED_TRACE(e.Step_Button);
        Click(Button(e.Step_Button));
        EXPECT_TRUE(e.Editor->isVisible());
        // Expected caption and tooltip for each button name; only OK and Cancel differ between
        // editors, and the four row buttons share their texts.
        const struct {
            const char* Name;
            const char16_t* Caption;
            const char16_t* Hint;
        } buttons[] = {{"Btn_OK", u"OK", e.OK_Hint},
                       {"Btn_Cancel", u"Cancel", e.Cancel_Hint},
                       {"Btn_DelRow", u"Delete Row", u"Delete the Selected Row in the table"},
                       {"Btn_InsRow", u"Insert Row", u"Insert a Row in the Table"},
                       {"Btn_CopyRow", u"Copy Row", u"Copy all Fields of the Selected Row"},
                       {"Btn_PasteRow", u"Paste Row", u"Paste the Copied Fields in the Selected Row"}};
        for (const auto& b : buttons) {
            SCOPED_TRACE(b.Name);
            EXPECT_EQ(Control<QPushButton>(e.Editor, b.Name)->text(), QStringView(b.Caption));
            EXPECT_EQ(Control<QPushButton>(e.Editor, b.Name)->toolTip(), QStringView(b.Hint));
        }
        // Cancel must hide the editor, or the next pass would click a button whose window is
        // already shown.
        Click_In(e.Editor, "Btn_Cancel");
        EXPECT_FALSE(e.Editor->isVisible());
    }
    EXPECT_TRUE(Messages.Boxes.empty());
}

// Each editor's active grid gets rows 1 to 3 filled with "1" to "3" in column 1 and "a" to "c" in
// its last column; the letter in the last column then tells which original row sits at a position
// after each delete, insert and paste.
TEST_F(Table_Editors, Row_Buttons_Ask_And_Act_At_The_Current_Row) {
    for (const Editor_Case& e : Editors()) {
        SCOPED_TRACE(e.Step_Button);
        // Cleared for each editor, so the Texts and Errors checks below see only the messages of
        // this pass.
        Messages.Boxes.clear();
        Click(Button(e.Step_Button));
        Table_Grid* grid = e.Editor->Active_Grid();
        Grid_Data& rows = grid->Data();
        // Last_Column gives the 1-based number of the last column, which is also the clipboard
        // size the copy check expects.
        const int last = rows.Last_Column();
        for (int row = 1; row <= 3; ++row) {
            rows.Set_Cell(row, 1, QString::number(row));
            rows.Set_Cell(row, last, QString(QChar(u'a' + row - 1)));
        }
        // The cells were written straight into Grid_Data, so the grid is told to refresh; the
        // model check after the delete relies on the view showing data written this way.
        grid->Cells_Changed();

        // Row 2 holds "b". The queued answers are used in order: the first delete question is
        // answered no, so "b" stays, and the second yes.
        grid->Set_Current_Cell({2, 1});
        Messages.Answers = {false, true};
        Click_In(e.Editor, "Btn_DelRow");
        EXPECT_EQ(rows.Cell(2, last), u"b");
        Click_In(e.Editor, "Btn_DelRow");
        // Both questions name row 2, the 1-based current row, the declined one included.
        EXPECT_EQ(Messages.Texts(Recording_Message_Box::Kind::Question),
                  (QStringList{u"Are you sure to delete the Row number 2"_qs,
                               u"Are you sure to delete the Row number 2"_qs}));
        // Deleting row 2 pulls row 3 up, so its "c" now sits in row 2.
        EXPECT_EQ(rows.Cell(2, last), u"c");
        // Model indexes are 0-based, so row 2 and the last column are index(1, last - 1).
        EXPECT_EQ(grid->model()->index(1, last - 1).data().toString(), u"c") << "the grid shows the change";

        // No copy has been made in this opening, so Paste shows an error instead of a question.
        Click_In(e.Editor, "Btn_PasteRow");
        EXPECT_EQ(Messages.Errors(), QStringList{u"Error!!! Copy a valid row before Paste it"_qs});

        // The copy takes the whole current row whatever the current column; row 1 holds "1" and
        // "a", and the clipboard gets one entry per column.
        grid->Set_Current_Cell({1, 3});
        Click_In(e.Editor, "Btn_CopyRow");
        EXPECT_EQ(State.Row_Clipboard.size(), last);
        grid->Set_Current_Cell({2, 1});
        // Inserting at row 2 leaves it empty and moves "c" down to row 3.
        Click_In(e.Editor, "Btn_InsRow");
        EXPECT_TRUE(rows.Cell(2, 1).isEmpty());
        EXPECT_EQ(rows.Cell(3, last), u"c");
        // Row 2 is empty, so the paste asks nothing; Answers is empty at this point.
        Click_In(e.Editor, "Btn_PasteRow");
        EXPECT_EQ(rows.Cell(2, last), u"a") << "an empty row takes the paste without a question";
        // Row 3 holds "c", so the paste asks first, and the one queued answer accepts the
        // overwrite.
        Messages.Answers = {true};
        grid->Set_Current_Cell({3, 1});
        Click_In(e.Editor, "Btn_PasteRow");
        EXPECT_EQ(Messages.Texts(Recording_Message_Box::Kind::Question).back(),
                  u"Row Already used. Do you want to overwrite the values?");
        EXPECT_EQ(rows.Cell(3, last), u"a");
        Click_In(e.Editor, "Btn_Cancel");

        // The clipboard lives on, but the copy flag does not survive a reopening.
        Click(Button(e.Step_Button));
        // The same Grid_Data reference stays usable after reopening; Cancel wrote no file, so the
        // reload leaves row 1 empty.
        EXPECT_TRUE(rows.Cell(1, 1).isEmpty()) << "every opening reloads the file";
        e.Editor->Active_Grid()->Set_Current_Cell({1, 1});
        // The paste fails although State.Row_Clipboard still holds the copied row; this is the
        // second error, the first came from the paste before any copy.
        Click_In(e.Editor, "Btn_PasteRow");
        EXPECT_EQ(Messages.Errors().size(), 2);
        EXPECT_EQ(State.Row_Clipboard.size(), last);
        Click_In(e.Editor, "Btn_Cancel");
    }
}

// Steps through one rule editor: each step runs an operation, then the first four PGN cells and
// the unsaved flag must match; the flag is false only when the undo history is back at the state
// loaded from the file.
TEST_F(Table_Editors, Every_Edit_And_Row_Operation_Is_Undone_And_Redone_Back_To_The_Loaded_State) {
    // Fields of a receive rule with the given PGN; three of them are written before opening, so
    // the grid loads rows 1 to 3 as PGN 1, 2 and 3.
    const auto rule = [](const char* pgn) {
        return Fields{{u"PGN"_qs, QString::fromUtf8(pgn)}, {u"SA"_qs, u"1"_qs}, {u"Mnemonic"_qs, u""_qs}};
    };
    Write_Rec_Frames(State.Project_Path, {rule("1"), rule("2"), rule("3")});
    TFReceiveNMEA* editor = Windows.Receive_NMEA;
    Click(Button("Btn_CAN_Rec_Frame"));
    // Key clicks sent to the grid need its window to be active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    Table_Grid* grid = editor->Grid();
    // Takes the modifiers before the key, the reverse of QTest::keyClick.
    const auto key = [grid](Qt::KeyboardModifiers modifiers, Qt::Key key) {
        QTest::keyClick(grid, key, modifiers);
    };
    // Wraps an operation so that it first makes the given row current in column 1, because the row
    // buttons act on the current row; it returns a new callable and runs nothing itself.
    const auto at = [grid](int row, const std::function<void()>& operation) {
        return [grid, row, operation] {
            grid->Set_Current_Cell({row, 1});
            operation();
        };
    };
    const auto click = [this, editor](const char* button) { Click_In(editor, button); };
    const struct {
        const char* Step;
        std::function<void()> Operation;
        QStringList Pgns; // rows 1 to 4 as the grid shows them
        bool Unsaved;
    } steps[] = {
        {"edit row 2",
         [grid] { grid->model()->setData(grid->model()->index(1, 0), u"9"_qs); },
         {u"1"_qs, u"9"_qs, u"3"_qs, u""_qs},
         true},
        {"Ctrl+Z", [&] { key(Qt::ControlModifier, Qt::Key_Z); }, {u"1"_qs, u"2"_qs, u"3"_qs, u""_qs}, false},
        {"Ctrl+Y", [&] { key(Qt::ControlModifier, Qt::Key_Y); }, {u"1"_qs, u"9"_qs, u"3"_qs, u""_qs}, true},
        {"delete row 1", at(1, [&] { click("Btn_DelRow"); }), {u"9"_qs, u"3"_qs, u""_qs, u""_qs}, true},
        {"insert at row 1", at(1, [&] { click("Btn_InsRow"); }), {u""_qs, u"9"_qs, u"3"_qs, u""_qs}, true},
        {"copy row 3, paste into row 1",
         at(3,
            [&] {
                // At this point row 3 holds PGN 3 and row 1 has just been inserted empty, so the
                // paste asks no question and row 1 becomes 3.
                click("Btn_CopyRow");
                grid->Set_Current_Cell({1, 1});
                click("Btn_PasteRow");
            }),
         {u"3"_qs, u"9"_qs, u"3"_qs, u""_qs},
         true},
        {"Ctrl+Z the paste",
         [&] { key(Qt::ControlModifier, Qt::Key_Z); },
         {u""_qs, u"9"_qs, u"3"_qs, u""_qs},
         true},
        {"Ctrl+Z the insert",
         [&] { key(Qt::ControlModifier, Qt::Key_Z); },
         {u"9"_qs, u"3"_qs, u""_qs, u""_qs},
         true},
        {"Ctrl+Z the delete",
         [&] { key(Qt::ControlModifier, Qt::Key_Z); },
         {u"1"_qs, u"9"_qs, u"3"_qs, u""_qs},
         true},
        {"Ctrl+Z the edit",
         [&] { key(Qt::ControlModifier, Qt::Key_Z); },
         {u"1"_qs, u"2"_qs, u"3"_qs, u""_qs},
         false},
        {"Ctrl+Shift+Z",
         [&] { key(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z); },
         {u"1"_qs, u"9"_qs, u"3"_qs, u""_qs},
         true},
        {"the same text again",
         [grid] { grid->model()->setData(grid->model()->index(1, 0), u"9"_qs); },
         {u"1"_qs, u"9"_qs, u"3"_qs, u""_qs},
         true},
        {"Ctrl+Z", [&] { key(Qt::ControlModifier, Qt::Key_Z); }, {u"1"_qs, u"2"_qs, u"3"_qs, u""_qs}, false},
    };
    // The last two steps show that writing the text a cell already holds adds no undo entry, since
    // one Ctrl+Z after it goes straight back to PGN 2; Ctrl+Shift+Z redoes just as Ctrl+Y does.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Step);
        // Refilled before each step because only the delete asks; in every other step the answer
        // stays unused.
        Messages.Answers = {true}; // the delete question
        step.Operation();
        QStringList shown;
        for (int row = 0; row < 4; ++row) {
            shown.append(grid->model()->index(row, 0).data().toString());
        }
        EXPECT_EQ(shown, step.Pgns);
        EXPECT_EQ(editor->Has_Unsaved_Edits(), step.Unsaved);
    }
    EXPECT_EQ(Messages.Errors(), QStringList());

    // The redo leaves an unsaved edit behind, which Cancel throws away without asking.
    key(Qt::ControlModifier, Qt::Key_Y);
    Click_In(editor, "Btn_Cancel");
    Click(Button("Btn_CAN_Rec_Frame"));
    // After reopening, the history is empty, nothing is unsaved and row 2 holds the PGN 2 that was
    // written to the file.
    EXPECT_EQ(editor->Undo_Stack()->count(), 0) << "each opening starts a new history";
    EXPECT_FALSE(editor->Has_Unsaved_Edits());
    EXPECT_EQ(editor->Rules().Cell(2, 1), u"2");
}

// The topic editor's two grids share one undo history: both undos are sent to the publish grid,
// yet the second reverts the edit in the subscribe grid and brings its tab, grid and cell back
// into view.
TEST_F(Table_Editors, Undo_In_The_Topic_Editor_Shows_The_Page_And_Cell_It_Changes) {
    TFMQTT_Set_Topic* editor = Windows.MQTT_Set_Topic;
    Click(Button("Btn_MQTT_Set_Topic"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    auto* tabs = Control<QTabWidget>(editor, "PC_MQTT");
    // Tab 1 holds the subscribe grid; index(4, 0) is row 5, column 1.
    tabs->setCurrentIndex(1);
    Table_Grid* subscribe = editor->Subscribe_Grid();
    subscribe->model()->setData(subscribe->model()->index(4, 0), u"set/rudder"_qs);
    // The current cell is moved away from the edited one, so the check at the end shows that the
    // undo itself moves it back to row 5, column 1.
    subscribe->Set_Current_Cell({5, 2});
    editor->Publish_Grid()->model()->setData(editor->Publish_Grid()->model()->index(0, 0), u"boat"_qs);
    // Back on the publish tab with the subscribe grid's current cell on row 1, so the active grid
    // and the cell found at the end can only come from the undo.
    tabs->setCurrentIndex(0);
    subscribe->Set_Current_Cell({1, 1});

    // The latest edit, the one in the publish grid, is undone first.
    QTest::keyClick(editor->Publish_Grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(editor->Publish().Cell(1, 1).isEmpty());
    QTest::keyClick(editor->Publish_Grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(editor->Subscribe().Cell(5, 1).isEmpty());
    EXPECT_EQ(editor->Active_Grid(), subscribe);
    EXPECT_EQ(subscribe->Current_Cell(), (Grid_Cell{5, 1}));
    EXPECT_FALSE(editor->Has_Unsaved_Edits());
}

// Escape and the close box ask before edits are lost; Cancel never asks.
TEST_F(Table_Editors, Escape_With_Unsaved_Edits_Asks_To_Save_Discard_Or_Keep_Editing) {
    // Writes row 1 at a 1-based column through the model, as an edit made in the view would.
    const auto set = [](Table_Grid* grid, int column, const char* text) {
        grid->model()->setData(grid->model()->index(0, column - 1), QString::fromUtf8(text));
    };
    // Only the topic editor and the receive rule editor are covered; each entry holds a text that
    // fails the OK checks on its own and the cells that make the row pass.
    const struct {
        const char* Step_Button;
        Table_Editor* Editor;
        QString File;
        const char* Typed;                         // into the first cell; alone it fails the checks of OK
        const char16_t* Check_Error;               // what OK says of it
        std::function<void(Table_Grid*)> Complete; // makes the first row pass
        const char* Saved;                         // part of the file that the row makes
    } cases[] = {
        {"Btn_MQTT_Set_Topic", Windows.MQTT_Set_Topic, State.Project_Path + u"/MQTT_Set_Topic.xml"_qs, "boat",
         u"Error row 1!! [MQTT Publish] Data Type must be selected",
         [&](Table_Grid* grid) {
             set(grid, 3, "1");
             set(grid, 4, "Int");
             set(grid, 5, "4");
             set(grid, 6, "0");
         },
         "Topic=\"boat\""},
        {"Btn_CAN_Rec_Frame", Windows.Receive_NMEA, State.Project_Path + u"/NMEA_Rec_Frames.xml"_qs, "5",
         u"Error in row 1!! Source Address must be between 0 and 239",
         [&](Table_Grid* grid) { set(grid, 2, "3"); }, "PGN=\"5\" SA=\"3\""},
    };
    // Sent to the focused widget, which is either the grid or an open cell editor.
    const auto escape = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Step_Button);
        Messages.Boxes.clear();
        // Opens the editor through its main-window button and returns its active grid.
        const auto open = [&] {
            Click(Button(c.Step_Button));
            EXPECT_TRUE(QTest::qWaitForWindowActive(c.Editor));
            return c.Editor->Active_Grid();
        };
        // Types the characters one key at a time from row 1, column 1, so the first key opens the
        // cell editor; Return ends the edit.
        const auto type = [&](Table_Grid* grid) {
            grid->Set_Current_Cell({1, 1});
            for (const char* key = c.Typed; *key != 0; ++key) {
                QTest::keyClick(QApplication::focusWidget(), *key);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents(); // the cell editor stores its text on the next turn
        };

        // Untouched: Escape closes at once.
        open();
        // With nothing edited, Escape closes without any box.
        escape();
        EXPECT_FALSE(c.Editor->isVisible());
        EXPECT_TRUE(Messages.Boxes.empty());

        // Keep editing, then save: the checks of OK run and keep the window open.
        Table_Grid* grid = open();
        type(grid);
        EXPECT_EQ(grid->Data().Cell(1, 1), QString::fromUtf8(c.Typed));
        // Three answers for the three Escapes that follow: keep editing, save, discard.
        Messages.Save_Answers = {Save_Answer::Keep_Editing, Save_Answer::Save, Save_Answer::Discard};
        escape();
        EXPECT_TRUE(c.Editor->isVisible());
        EXPECT_EQ(Messages.Texts(Recording_Message_Box::Kind::Save_Question),
                  QStringList{u"The changes have not been saved. Save them before closing?"_qs});
        EXPECT_EQ(Messages.Save_Buttons, (QStringList{u"Save"_qs, u"Discard"_qs, u"Keep Editing"_qs}));
        EXPECT_EQ(grid->Data().Cell(1, 1), QString::fromUtf8(c.Typed)) << "the edit is still there";
        // Save runs the checks of OK; the typed row fails them, so the error is shown and the
        // window stays open with the edit.
        escape();
        EXPECT_TRUE(c.Editor->isVisible());
        EXPECT_EQ(Messages.Errors(), QStringList{QString::fromUtf16(c.Check_Error)});
        // Discard: closed, nothing written.
        escape();
        EXPECT_FALSE(c.Editor->isVisible());
        EXPECT_FALSE(QFile::exists(c.File));

        // An edit undone counts as none.
        grid = open();
        type(grid);
        // Undoing the typed edit leaves nothing unsaved, so this Escape closes without asking.
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        escape();
        EXPECT_FALSE(c.Editor->isVisible());

        // Cancel asks nothing.
        grid = open();
        type(grid);
        Click_In(c.Editor, "Btn_Cancel");
        EXPECT_FALSE(c.Editor->isVisible());

        // The close box, answered with Save, saves as OK does.
        grid = open();
        type(grid);
        // The remaining cells make row 1 pass the checks, so the save can succeed.
        c.Complete(grid);
        Messages.Save_Answers = {Save_Answer::Save};
        // close() takes the same path as the close box.
        c.Editor->close();
        EXPECT_FALSE(c.Editor->isVisible()) << Messages.Errors().join(u'\n').toStdString();
        EXPECT_TRUE(Read_Test_File(c.File).contains(c.Saved)) << Read_Test_File(c.File).toStdString();
        // Four save questions in all for this editor: the three Escapes after typing and the
        // close; the undone edit and Cancel asked none, and the single queued Save answer was
        // used.
        EXPECT_EQ(Messages.Texts(Recording_Message_Box::Kind::Save_Question).size(), 4);
        EXPECT_TRUE(Messages.Save_Answers.empty());
    }
}

} // namespace
} // namespace quillan::test
