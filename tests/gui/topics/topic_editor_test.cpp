/*
 * Checks the MQTT topic editor and the template editor it opens. Opening needs a valid project;
 * the publish and subscribe grids have 1024 rows and fixed columns; the row buttons act on the
 * grid of the shown tab; template cells open the template editor; OK checks every row before
 * writing the topic file; bad files keep the editor closed; and a full table survives saving,
 * reopening and compiling, while a language change retexts the window. The fixture starts the
 * application but creates no project, so each test calls New_Project itself and the first one can
 * try opening without a project. Cells are read back from the editor's Grid_Data in 1-based rows
 * and columns, files through Read_Test_File and messages through Messages.
 */
#include "core/compiler/bank_compiler.h"
#include "core/projects/project_folders.h"
#include "core/topics/topic_tables.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/table_grid.h"
#include "gui/topics/topic_editor.h"
#include "gui/topics/topic_template_editor.h"
#include "support/gui_fixture.h"
#include "support/project_fixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QUndoStack>

namespace quillan::test {
namespace {

class Topic_Editor : public Gui_Fixture {
protected:
    void SetUp() override {
        Gui_Fixture::SetUp();
        Start();
    }

    void New_Project(const char* name) {
        EXPECT_EQ(Create_Project(State, QString::fromUtf8(name)), std::nullopt);
    }

    TFMQTT_Set_Topic* Editor() const { return Windows.MQTT_Set_Topic; }
    TFTopicTemplate* Template() const { return Windows.Topic_Template; }
    void Click_In(QWidget* window, const char* button) { Click(Control<QPushButton>(window, button)); }
    // The file that OK writes and that every opening reloads.
    QString Topic_File() const { return State.Project_Path + QStringLiteral("/MQTT_Set_Topic.xml"); }
    // Tab 0 shows the publish grid and tab 1 the subscribe grid.
    void Show_Tab(int index) { Control<QTabWidget>(Editor(), "PC_MQTT")->setCurrentIndex(index); }

    // Double-clicks a data cell as a window system sends it: press, release, double click, release.
    static void Double_Click(Table_Grid* grid, int row, int column) {
        // Row and column are 1-based and turned into a 0-based index; visualRect is invalid for a
        // hidden column, and the ASSERT then returns from this helper only.
        const QRect cell = grid->visualRect(grid->Model()->index(row - 1, column - 1));
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // A publish row that passes every check.
    static void Fill_Publish(Grid_Data& grid, int row, const QString& topic) {
        // Eleven cells in the order of the attributes in the saved file: Topic, Retained, QoS,
        // DataType, Dimension, Position, IPAddress, InputTemplate, Template, OnChange, Mnemonic.
        // Position is row - 1, so row 2 gets 1, and the Mnemonic appends the topic, as in "value
        // boat/speed".
        const QStringList cells = {
            topic,  u"N"_qs,       u"1"_qs, u"Int"_qs,           u"4"_qs, QString::number(row - 1), u""_qs,
            u""_qs, u"$VALUE$"_qs, u"N"_qs, u"value "_qs + topic};
        for (int column = 1; column <= 11; ++column) {
            grid.Set_Cell(row, column, cells[column - 1]);
        }
    }
};

TEST_F(Topic_Editor, Step_3_Needs_A_Project_Shows_Two_Grids_Of_1024_Rows_And_OK_Writes_Empty_Sections) {
    // Without a project the button shows one error and the editor stays closed; that error is
    // still the only one when the count is checked after OK.
    Click(Button("Btn_MQTT_Set_Topic"));
    EXPECT_EQ(Messages.Errors(), QStringList{u"Error! Project not Valid"_qs});
    EXPECT_FALSE(Editor()->isVisible());

    New_Project("Boat");
    Click(Button("Btn_MQTT_Set_Topic"));
    ASSERT_TRUE(Editor()->isVisible());
    EXPECT_TRUE(Editor()->isModal());
    EXPECT_EQ(Editor()->size(), QSize(1100, 337));
    EXPECT_EQ(Editor()->windowTitle(), u"Set MQTT Topics");
    EXPECT_EQ(Control<QLabel>(Editor(), "L_SW_Code")->text(), u"KR40217");
    EXPECT_EQ(Control<QLabel>(Editor(), "L_SW_Desc")->text(), u"Set MQTT Topics");
    auto* tabs = Control<QTabWidget>(Editor(), "PC_MQTT");
    EXPECT_EQ(tabs->tabText(0), u"MQTT Publish");
    EXPECT_EQ(tabs->tabText(1), u"MQTT Subscribe");
    // The publish tab is shown first, and its grid is the active one.
    EXPECT_EQ(tabs->currentWidget(), Control<QWidget>(Editor(), "TS_MQTT_Publish"));
    EXPECT_EQ(Editor()->Active_Grid(), Editor()->Publish_Grid());

    // Hint_Column is a 0-based model column; in both grids it is a hidden column, whose header
    // still carries its hint.
    const struct {
        Table_Grid* Grid;
        QStringList Shown; // "-" for a hidden column
        int Hint_Column;
        const char16_t* Hint;
    } grids[] = {
        {Control<Table_Grid>(Editor(), "ACG_Pub"),
         {u"Topic"_qs, u"Retained"_qs, u"QoS"_qs, u"Data Type"_qs, u"Dimension"_qs, u"Position"_qs, u"-"_qs,
          u"-"_qs, u"Template"_qs, u"-"_qs, u"Mnemonic"_qs},
         9,
         u"Enable/Disabel the Possibility to Publish the Data at the Exchange of Value"},
        {Control<Table_Grid>(Editor(), "ACG_Sub"),
         {u"Topic"_qs, u"-"_qs, u"QoS"_qs, u"Data Type"_qs, u"Dimension"_qs, u"Position"_qs, u"-"_qs, u"-"_qs,
          u"-"_qs, u"-"_qs, u"Template"_qs, u"Mnemonic"_qs},
         7,
         u"Insert the Port of Device Where to Send the Ethernet Message"},
    };
    for (const auto& g : grids) {
        SCOPED_TRACE(g.Grid->objectName().toStdString());
        EXPECT_EQ(g.Grid->model()->rowCount(), 1024);
        EXPECT_EQ(g.Grid->model()->headerData(1023, Qt::Vertical).toString(), u"1024");
        EXPECT_EQ(g.Grid->Data().Number_Header, u"N");
        QStringList shown;
        // Hidden columns are recorded as "-" and the others as their header text; the subscribe
        // grid has twelve columns, with Template and Mnemonic as its last two.
        for (int column = 0; column < g.Grid->model()->columnCount(); ++column) {
            shown.append(g.Grid->isColumnHidden(column)
                             ? u"-"_qs
                             : g.Grid->model()->headerData(column, Qt::Horizontal).toString());
        }
        EXPECT_EQ(shown, g.Shown);
        EXPECT_EQ(g.Grid->model()->headerData(g.Hint_Column, Qt::Horizontal, Qt::ToolTipRole).toString(),
                  QStringView(g.Hint));
        EXPECT_FALSE(g.Grid->model()->index(0, 0).data(Qt::ToolTipRole).isValid())
            << "data cells have no hint";
    }
    // With both grids empty, OK writes an empty section for each and closes.
    Click_In(Editor(), "Btn_OK");
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_EQ(Read_Test_File(Topic_File()).toStdString(),
              "<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe/></MQTT_Set_Topic><!--SW_VERSION = 1.000-->\n");
    EXPECT_EQ(Messages.Errors().size(), 1);
}

// Both grids get a current cell; the publish tab is shown, so the row buttons act on the publish
// grid until Show_Tab(1).
TEST_F(Topic_Editor, Row_Buttons_Act_On_The_Active_Tab_And_Copies_Do_Not_Cross_Tabs) {
    New_Project("Boat");
    Click(Button("Btn_MQTT_Set_Topic"));
    Grid_Data& publish = Editor()->Publish();
    Grid_Data& subscribe = Editor()->Subscribe();
    Fill_Publish(publish, 1, u"a"_qs);
    Fill_Publish(publish, 2, u"b"_qs);
    Fill_Publish(publish, 1024, u"last"_qs);
    subscribe.Set_Cell(1, 1, u"in"_qs);
    Editor()->Publish_Grid()->Set_Current_Cell({2, 1});
    Editor()->Subscribe_Grid()->Set_Current_Cell({1, 1});

    // Inserting at row 2 moves rows 2 to 1023 down by one, and row 1024, which held "last", falls
    // off the end.
    Click_In(Editor(), "Btn_InsRow");
    EXPECT_TRUE(publish.Cell(2, 1).isEmpty());
    EXPECT_EQ(publish.Cell(3, 1), u"b");
    EXPECT_TRUE(publish.Cell(1024, 1).isEmpty()) << "the full table loses its last row";
    EXPECT_EQ(subscribe.Cell(1, 1), u"in") << "the subscribe grid is untouched";

    Editor()->Publish_Grid()->Set_Current_Cell({1, 1});
    Click_In(Editor(), "Btn_CopyRow");
    // The copy flags belong to each grid: after a copy from publish, a paste on the subscribe tab
    // is refused with the same error as when nothing was copied.
    EXPECT_TRUE(Editor()->Do_Copy_Pub());
    Show_Tab(1);
    EXPECT_EQ(Editor()->Active_Grid(), Editor()->Subscribe_Grid());
    Click_In(Editor(), "Btn_PasteRow");
    EXPECT_EQ(Messages.Errors(), QStringList{u"Error!!! Copy a valid row before Paste it"_qs});
    EXPECT_EQ(subscribe.Cell(1, 1), u"in");

    Messages.Answers = {true};
    // The delete acts on the subscribe grid's current row 1 and leaves the publish grid alone.
    Click_In(Editor(), "Btn_DelRow");
    EXPECT_EQ(Messages.Texts(Recording_Message_Box::Kind::Question),
              QStringList{u"Are you sure to delete the Row number 1"_qs});
    EXPECT_TRUE(subscribe.Cell(1, 1).isEmpty());
    EXPECT_EQ(publish.Cell(1, 1), u"a");

    // Copying from subscribe sets its own flag, clears the publish one and fills the clipboard
    // with the subscribe grid's twelve cells.
    Click_In(Editor(), "Btn_CopyRow");
    EXPECT_TRUE(Editor()->Do_Copy_Sub());
    EXPECT_FALSE(Editor()->Do_Copy_Pub());
    EXPECT_EQ(State.Row_Clipboard.size(), 12);
    Show_Tab(0);
    // Pasting that copy into the publish grid is refused, which gives the second error.
    Click_In(Editor(), "Btn_PasteRow");
    EXPECT_EQ(Messages.Errors().size(), 2);
    EXPECT_EQ(Messages.Errors().back(), u"Error!!! Copy a valid row before Paste it");

    // Copies publish row 1 ("a") and pastes it into row 5, which is empty after the insert, so no
    // question comes up; column 11 then holds its mnemonic.
    Click_In(Editor(), "Btn_CopyRow");
    Editor()->Publish_Grid()->Set_Current_Cell({5, 1});
    Click_In(Editor(), "Btn_PasteRow");
    EXPECT_EQ(publish.Cell(5, 11), u"value a");
    EXPECT_EQ(Editor()->Publish_Grid()->model()->index(4, 0).data().toString(), u"a") << "the grid shows it";
    Click_In(Editor(), "Btn_Cancel");
    // The edits stayed in memory only, and Cancel leaves no file behind.
    EXPECT_FALSE(QFile::exists(Topic_File())) << "Cancel stores nothing";

    Click(Button("Btn_MQTT_Set_Topic"));
    // The reopening reloads from the absent file, clearing the grids and both copy flags, so the
    // paste gives the third error.
    EXPECT_TRUE(publish.Cell(1, 1).isEmpty()) << "every opening reloads the file";
    Click_In(Editor(), "Btn_PasteRow");
    EXPECT_EQ(Messages.Errors().size(), 3) << "the copy flags do not survive a reopening";
}

TEST_F(Topic_Editor, Double_Click_On_A_Template_Cell_Opens_The_Template_Editor) {
    New_Project("Boat");
    Click(Button("Btn_MQTT_Set_Topic"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Editor()));
    Table_Grid* grid = Editor()->Publish_Grid();
    // Written into the data directly, then made visible through Cells_Changed.
    Editor()->Publish().Set_Cell(2, 9, u"old $VALUE$"_qs);
    grid->Cells_Changed();

    // Column 1 is a Topic cell, so the double-click opens the grid's own cell editor and no
    // template window; Escape closes that editor.
    Double_Click(grid, 2, 1);
    EXPECT_FALSE(Template()->isVisible()) << "a Topic cell opens its own editor";
    EXPECT_TRUE(grid->Is_Editing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    // Column 9 is the publish Template column: the template editor opens instead of the cell
    // editor, loaded with the cell's text.
    Double_Click(grid, 2, 9);
    ASSERT_TRUE(Template()->isVisible());
    EXPECT_FALSE(grid->Is_Editing());
    EXPECT_EQ(Template()->windowTitle(), u"Set Template");
    EXPECT_EQ(Control<QLabel>(Template(), "L_SW_Desc")->text(), u"Set Template");
    EXPECT_EQ(Control<QLabel>(Template(), "L_Keywords")->text(), u"List of keywords");
    EXPECT_EQ(Template()->size(), QSize(635, 396));
    auto* legend = Control<QTableWidget>(Template(), "ASG_Keywords");
    ASSERT_EQ(legend->rowCount(), 3);
    EXPECT_EQ(legend->horizontalHeaderItem(0)->text(), u"Keyword");
    EXPECT_EQ(legend->horizontalHeaderItem(1)->text(), u"Description of Keyword");
    const QStringList keywords = {u"$TIME$"_qs, u"$VALUE$"_qs, u"$DESC$"_qs};
    const QStringList descriptions = {u"Date and Time of the NMEA 2000 Request"_qs, u"NMEA 2000 Values"_qs,
                                      u"Description for the NMEA 2000"_qs};
    // The legend lists the three keywords with their descriptions; the keyword items are editable
    // and the description items are not.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(legend->item(row, 0)->text(), keywords[row]);
        EXPECT_TRUE(legend->item(row, 0)->flags().testFlag(Qt::ItemIsEditable));
        EXPECT_EQ(legend->item(row, 1)->text(), descriptions[row]);
        EXPECT_FALSE(legend->item(row, 1)->flags().testFlag(Qt::ItemIsEditable));
    }
    auto* text = Control<QPlainTextEdit>(Template(), "RE_TopicTemplate");
    EXPECT_EQ(text->toPlainText(), u"old $VALUE$");
    text->setPlainText(u"{\n  \"v\": $VALUE$\n}"_qs);
    // Cancel leaves the cell's text as it was, and the next opening loads it from the cell again.
    Click_In(Template(), "Btn_Cancel");
    EXPECT_FALSE(Template()->isVisible());
    EXPECT_EQ(Editor()->Publish().Cell(2, 9), u"old $VALUE$") << "Cancel leaves the cell as it was";

    Double_Click(grid, 2, 9);
    ASSERT_TRUE(Template()->isVisible());
    EXPECT_EQ(text->toPlainText(), u"old $VALUE$");
    text->setPlainText(u"{\n  \"v\": $VALUE$\n}"_qs);
    // OK writes the text into the cell and leaves the topic editor open.
    Click_In(Template(), "Btn_OK");
    EXPECT_FALSE(Template()->isVisible());
    EXPECT_EQ(Editor()->Publish().Cell(2, 9), u"{\n  \"v\": $VALUE$\n}");
    EXPECT_TRUE(Editor()->isVisible());

    Show_Tab(1);
    // In the subscribe grid the Template column is 11; its row 1 is empty, and OK writes there
    // without touching the publish grid.
    Double_Click(Editor()->Subscribe_Grid(), 1, 11);
    ASSERT_TRUE(Template()->isVisible());
    EXPECT_EQ(Template()->windowTitle(), u"Set Template");
    EXPECT_TRUE(text->toPlainText().isEmpty());
    text->setPlainText(u"$VALUE$"_qs);
    Click_In(Template(), "Btn_OK");
    EXPECT_EQ(Editor()->Subscribe().Cell(1, 11), u"$VALUE$");
    EXPECT_TRUE(Editor()->Publish().Cell(1, 9).isEmpty());

    // From the keyboard: Ctrl+Enter on a Template cell.
    Editor()->Subscribe_Grid()->setFocus();
    Editor()->Subscribe_Grid()->Set_Current_Cell({1, 1});
    // Ctrl+Return on the current cell opens the template editor only on a Template column, so
    // nothing opens on column 1.
    QTest::keyClick(Editor()->Subscribe_Grid(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(Template()->isVisible()) << "not on a Topic cell";
    Editor()->Subscribe_Grid()->Set_Current_Cell({2, 11});
    QTest::keyClick(Editor()->Subscribe_Grid(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(Template()->isVisible());
    text->setPlainText(u"$TIME$ $VALUE$"_qs);
    Click_In(Template(), "Btn_OK");
    EXPECT_EQ(Editor()->Subscribe().Cell(2, 11), u"$TIME$ $VALUE$");

    // Opened on any other cell, it is a topic editor without keywords.
    Editor()->Show_Form_Topic(Editor()->Subscribe_Grid(), 1, 1);
    // Show_Form_Topic on a column other than Template opens the same window titled Set Topic, with
    // a legend of one empty row.
    ASSERT_TRUE(Template()->isVisible());
    EXPECT_EQ(Template()->windowTitle(), u"Set Topic");
    ASSERT_EQ(legend->rowCount(), 1);
    EXPECT_TRUE(legend->item(0, 0)->text().isEmpty());
    Click_In(Template(), "Btn_Cancel");
    // No message box came up during any of these openings.
    EXPECT_TRUE(Messages.Boxes.empty());
}

TEST_F(Topic_Editor, The_Template_Editor_Writes_Line_Breaks_As_The_Text_Has_Them) {
    New_Project("Boat");
    Click(Button("Btn_MQTT_Set_Topic"));
    Table_Grid* grid = Editor()->Publish_Grid();
    // Types at the end of the text: a new line, then "x".
    const auto new_line = [this] {
        // The cursor goes to the end so that the line break and "x" follow the existing text.
        auto* text = Control<QPlainTextEdit>(Template(), "RE_TopicTemplate");
        text->moveCursor(QTextCursor::End);
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClick(text, Qt::Key_X);
    };
    const struct {
        const char* Name;
        QString Cell;
        bool Type_A_Line;
        QString Expected;
    } cases[] = {
        {"CR LF unchanged", u"{\r\n  \"v\": $VALUE$\r\n}\u00a0"_qs, false,
         u"{\r\n  \"v\": $VALUE$\r\n}\u00a0"_qs},
        {"LF unchanged", u"{\n  \"v\": $VALUE$\n}"_qs, false, u"{\n  \"v\": $VALUE$\n}"_qs},
        {"lone CR unchanged", u"a\rb"_qs, false, u"a\rb"_qs},
        {"new line in a CR LF text", u"a\r\nb"_qs, true, u"a\r\nb\r\nx"_qs},
        {"new line in an LF text", u"a\nb"_qs, true, u"a\nb\nx"_qs},
        {"new line in a text of one line", u"$VALUE$"_qs, true, u"$VALUE$\nx"_qs},
    };
    // Each case uses a row of its own, starting at row 1, so earlier results stay in place for the
    // undo count and the Escape check.
    int row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Editor()->Publish().Set_Cell(row, 9, c.Cell);
        // The template editor is opened directly on the row's Template cell.
        Editor()->Show_Form_Topic(grid, row, 9);
        EXPECT_TRUE(QTest::qWaitForWindowActive(Template()));
        if (c.Type_A_Line) {
            new_line();
        }
        // Only typing counts as an edit; opening the editor and leaving the text unchanged do not.
        EXPECT_EQ(Template()->Has_Unsaved_Edits(), c.Type_A_Line);
        Click_In(Template(), "Btn_OK");
        // A typed line break follows the breaks the text already has: CR LF in a CR LF text and LF
        // otherwise, the one-line text included; untouched texts come back exactly as they were,
        // lone CR and the trailing no-break space included.
        EXPECT_EQ(Editor()->Publish().Cell(row, 9), c.Expected);
        ++row;
    }
    // Three cases typed a line and so made three undo entries; the other three OK clicks added
    // none.
    EXPECT_EQ(Editor()->Undo_Stack()->count(), 3) << "an unchanged text is no edit";

    // Escape asks before a typed line is lost; Discard leaves the cell as it was.
    Editor()->Show_Form_Topic(grid, 1, 9);
    // A line is typed into row 1's text; Discard then closes without writing it.
    new_line();
    Messages.Save_Answers = {Save_Answer::Discard};
    QTest::keyClick(Control<QPlainTextEdit>(Template(), "RE_TopicTemplate"), Qt::Key_Escape);
    EXPECT_FALSE(Template()->isVisible());
    EXPECT_EQ(Messages.Texts(Recording_Message_Box::Kind::Save_Question).size(), 1);
    // Row 1 still holds the CR LF text of the first case.
    EXPECT_EQ(Editor()->Publish().Cell(1, 9), cases[0].Expected);
}

TEST_F(Topic_Editor, A_Template_Cell_Offers_VALUE_And_Keeps_Line_Breaks_Through_Its_Drop_Down) {
    New_Project("Boat");
    Click(Button("Btn_MQTT_Set_Topic"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(Editor()));
    Table_Grid* grid = Editor()->Publish_Grid();
    const QString multi_line = u"{\n  \"v\": $VALUE$\n}"_qs;
    Editor()->Publish().Set_Cell(1, 9, multi_line);
    grid->Cells_Changed();
    grid->setFocus();
    grid->Set_Current_Cell({1, 9});
    // The combo editor is found as the visible combo among the viewport's children.
    const auto open_combo = [grid]() -> QComboBox* {
        for (QComboBox* combo : grid->viewport()->findChildren<QComboBox*>()) {
            if (combo->isVisible()) {
                return combo;
            }
        }
        return nullptr;
    };
    // F2 on the Template cell opens an editable combo that offers only "$VALUE$".
    QTest::keyClick(grid, Qt::Key_F2);
    QComboBox* combo = open_combo();
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), u"$VALUE$");
    // Return without choosing an item keeps the multi-line text whole.
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Editor()->Publish().Cell(1, 9), multi_line);

    grid->Set_Current_Cell({2, 9});
    QTest::keyClick(grid, Qt::Key_F2);
    combo = open_combo();
    ASSERT_NE(combo, nullptr);
    // Row 2's cell is empty, and choosing the item stores "$VALUE$".
    combo->setCurrentIndex(0);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Editor()->Publish().Cell(2, 9), u"$VALUE$");
}

TEST_F(Topic_Editor, A_Failing_Check_Keeps_The_Window_Open_And_Writes_Nothing) {
    New_Project("Boat");
    // One publish row is written without OnChange, along with an empty subscribe section; the
    // bytes are kept so the test can show that a failed OK leaves the file as it was.
    Write_Topics(State.Project_Path,
                 {{{u"Topic"_qs, u"boat/heading"_qs},
                   {u"Retained"_qs, u"N"_qs},
                   {u"QoS"_qs, u"1"_qs},
                   {u"DataType"_qs, u"Int"_qs},
                   {u"Dimension"_qs, u"2"_qs},
                   {u"Position"_qs, u"0"_qs},
                   {u"Mnemonic"_qs, u"Heading"_qs}}},
                 {});
    const QByteArray original = Read_Test_File(Topic_File());
    Click(Button("Btn_MQTT_Set_Topic"));
    Grid_Data& publish = Editor()->Publish();
    EXPECT_EQ(publish.Cell(1, 10), u"N") << "a missing OnChange loads as N";
    Fill_Publish(publish, 2, u"boat/speed"_qs);
    // Row 2 passes every check except QoS, which is cleared.
    publish.Set_Cell(2, 3, QString());
    Click_In(Editor(), "Btn_OK");
    // The error names the 1-based row and the section; the window stays open and the file is
    // unchanged.
    EXPECT_EQ(Messages.Errors(), QStringList{u"Error row 2!! [MQTT Publish] QoS must be selected"_qs});
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Read_Test_File(Topic_File()), original);

    publish.Set_Cell(2, 3, u"2"_qs);
    // With publish now passing, a subscribe row that holds only a topic fails its Data Type check.
    Editor()->Subscribe().Set_Cell(1, 1, u"set/rudder"_qs);
    Click_In(Editor(), "Btn_OK");
    EXPECT_EQ(Messages.Errors().back(), u"Error row 1!! [MQTT Subscribe] Data Type must be selected");
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Read_Test_File(Topic_File()), original);

    // With its only cell cleared, the subscribe row is empty again, so OK passes and closes the
    // window; two errors were shown in all.
    Editor()->Subscribe().Set_Cell(1, 1, QString());
    Click_In(Editor(), "Btn_OK");
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_EQ(Messages.Errors().size(), 2);
    // Every publish column is written, hidden ones as empty attributes, in a fixed order, with
    // OnChange "N" for the row that had none; the empty subscribe section is written as an empty
    // element.
    EXPECT_EQ(
        Read_Test_File(Topic_File()).toStdString(),
        "<MQTT_Set_Topic><MQTT_Publish>"
        "<row Topic=\"boat/heading\" Retained=\"N\" QoS=\"1\" DataType=\"Int\" Dimension=\"2\" "
        "Position=\"0\" "
        "IPAddress=\"\" InputTemplate=\"\" Template=\"\" OnChange=\"N\" Mnemonic=\"Heading\"/>"
        "<row Topic=\"boat/speed\" Retained=\"N\" QoS=\"2\" DataType=\"Int\" Dimension=\"4\" Position=\"1\" "
        "IPAddress=\"\" InputTemplate=\"\" Template=\"$VALUE$\" OnChange=\"N\" Mnemonic=\"value "
        "boat/speed\"/>"
        "</MQTT_Publish><MQTT_Subscribe/></MQTT_Set_Topic><!--SW_VERSION = 1.000-->\n");
}

TEST_F(Topic_Editor, A_File_The_Editor_Cannot_Take_Is_Reported_And_The_Editor_Stays_Closed) {
    New_Project("Boat");
    // Each bad file must give exactly one error that names the file with native separators and
    // what is wrong with it, keep the editor closed and leave the file unchanged.
    const struct {
        const char* Name;
        QByteArray Xml;
        const char16_t* Expected;
    } cases[] = {
        {"not well-formed", "<MQTT_Set_Topic>\n<MQTT_Publish>\n</MQTT_Set_Topic>", u"line 3"},
        {"row without Topic",
         "<MQTT_Set_Topic><MQTT_Publish><row Retained=\"N\" QoS=\"1\" Mnemonic=\"\"/></MQTT_Publish>"
         "<MQTT_Subscribe/></MQTT_Set_Topic>",
         u"row 1 of MQTT_Publish has no attribute Topic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.Boxes.clear();
        // Written as raw bytes so that the file can be malformed.
        Write_Test_File(Topic_File(), c.Xml);
        Click(Button("Btn_MQTT_Set_Topic"));
        EXPECT_FALSE(Editor()->isVisible());
        EXPECT_EQ(Messages.Errors().size(), 1);
        const QString error = Messages.Errors().value(0);
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(Topic_File())));
        EXPECT_TRUE(error.contains(QStringView(c.Expected))) << error.toStdString();
        EXPECT_EQ(Read_Test_File(Topic_File()), c.Xml);
    }

    const Fields row = {
        {u"Topic"_qs, u"t"_qs}, {u"Retained"_qs, u"N"_qs}, {u"QoS"_qs, u"0"_qs}, {u"Mnemonic"_qs, u""_qs}};
    // 1025 rows, one more than the grid's 1024, so loading refuses the file.
    Write_Topics(State.Project_Path, std::vector<Fields>(1025, row), {});
    const QByteArray original = Read_Test_File(Topic_File());
    Messages.Boxes.clear();
    Click(Button("Btn_MQTT_Set_Topic"));
    EXPECT_FALSE(Editor()->isVisible());
    ASSERT_EQ(Messages.Errors().size(), 1);
    EXPECT_TRUE(Messages.Errors()[0].contains(u"1025 rows in MQTT_Publish"))
        << Messages.Errors()[0].toStdString();
    EXPECT_EQ(Read_Test_File(Topic_File()), original);
}

TEST_F(Topic_Editor, A_Full_Publish_Table_Is_Saved_Reopened_And_Compiled_Row_For_Row) {
    New_Project("Boat");
    Click(Button("Btn_MQTT_Set_Topic"));
    // All 1024 rows are filled, each one passing the checks.
    for (int row = 1; row <= 1024; ++row) {
        Fill_Publish(Editor()->Publish(), row, u"boat/value/"_qs + QString::number(row));
    }
    Click_In(Editor(), "Btn_OK");
    ASSERT_FALSE(Editor()->isVisible());
    // OK shows no box at all for a full table.
    EXPECT_TRUE(Messages.Boxes.empty());

    Click(Button("Btn_MQTT_Set_Topic"));
    ASSERT_TRUE(Editor()->isVisible());
    // Topic_Table_End gives 1024, the last row in use.
    EXPECT_EQ(Topic_Table_End(Editor()->Publish()), 1024);
    EXPECT_EQ(Editor()->Publish_Grid()->model()->index(1023, 0).data().toString(), u"boat/value/1024");
    Click_In(Editor(), "Btn_Cancel");

    // A ParGen entry holding the server URL is written before Build_Banks compiles the project.
    Write_ParGen(State.Project_Path, {{u"MQTT_Server_URL"_qs, u"192.168.1.50"_qs}});
    const Compiled_Banks banks = Build_Banks(State.Project_Path);
    const QByteArray& bank2 = banks.Bank2;
    // The publish count in the MQTT block's header, which starts at 0x8000 of the table bank.
    ASSERT_GE(bank2.size(), 0x8000 + 117);
    // The four count bytes at offsets 113 to 116 are joined low byte first; the ASSERT above keeps
    // this read inside bank2.
    const auto* count = reinterpret_cast<const unsigned char*>(bank2.constData() + 0x8000 + 113);
    EXPECT_EQ(count[0] | (count[1] << 8) | (count[2] << 16) | (count[3] << 24), 1024);
    // The 13 bytes include the terminating zero, so topics such as "boat/value/10", which start
    // with the same text, cannot match.
    EXPECT_TRUE(bank2.contains(QByteArrayView("boat/value/1\0", 13)));
    EXPECT_TRUE(bank2.contains(QByteArrayLiteral("boat/value/1024")));
}

TEST_F(Topic_Editor, Change_Language_Retexts_The_Topic_Editor) {
    // Texts are set by number in Lang_Text; Change_Language then retexts the window title, the
    // publish tab, and the header and tooltip of model column 10 of the subscribe grid, which is
    // its Template column.
    State.Lang_Text.Set_Text(700, QStringLiteral("Argomenti MQTT"));
    State.Lang_Text.Set_Text(733, QStringLiteral("Pubblica"));
    State.Lang_Text.Set_Text(746, QStringLiteral("Modello"));
    State.Lang_Text.Set_Text(750, QStringLiteral("Inserire il modello"));
    Main()->Change_Language();
    EXPECT_EQ(Editor()->windowTitle(), u"Argomenti MQTT");
    EXPECT_EQ(Control<QTabWidget>(Editor(), "PC_MQTT")->tabText(0), u"Pubblica");
    EXPECT_EQ(Editor()->Subscribe_Grid()->Model()->headerData(10, Qt::Horizontal).toString(), u"Modello");
    EXPECT_EQ(Editor()->Subscribe_Grid()->Model()->headerData(10, Qt::Horizontal, Qt::ToolTipRole).toString(),
              u"Inserire il modello");
}

} // namespace
} // namespace quillan::test
