/*
 * Checks Table_Grid's own behaviour over a Grid_Data table: Enter moving over the visible columns,
 * editing by typing, F2 and Escape, check box cells, drop-down cells, header texts and hints, row
 * selection from the row header, header double-click sizing and a double-click handler. The
 * fixture builds one shown, active and focused grid per test over a table of five columns. Tests
 * drive it with QTest key and mouse events and read results back from Data in 1-based cells or
 * from the model in 0-based indexes. The options in State are switched within a test, and the grid
 * follows them from the next event on.
 */
#include "core/shell/application_state.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/table_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace quillan::test {
namespace {

// A grid of three rows: text, check box, a hidden text column, a fixed drop-down and an editable one.
class Table_Grid_Test : public testing::Test {
protected:
    // Column 1 is plain text with a hint, 2 a check box, 3 hidden, 4 a list of two fixed items and
    // 5 an editable list offering "$VALUE$"; a column given no Kind keeps Grid_Column's default.
    static std::vector<Grid_Column> Columns() {
        std::vector<Grid_Column> columns(5);
        columns[0].Header = QStringLiteral("Name");
        columns[0].Hint = QStringLiteral("Insert the name");
        columns[1].Kind = Cell_Kind::Check_Box;
        columns[2].Visible = false;
        columns[3].Kind = Cell_Kind::Fixed_List;
        columns[3].Items = {QStringLiteral("Int"), QStringLiteral("Float")};
        columns[4].Kind = Cell_Kind::Editable_List;
        columns[4].Items = {QStringLiteral("$VALUE$")};
        return columns;
    }

    // The grid must be exposed, active and focused, because Type sends its keys to
    // QApplication::focusWidget().
    void SetUp() override {
        Grid = std::make_unique<Table_Grid>(Data, State);
        Grid->resize(600, 200);
        Grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Grid.get()));
        Grid->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Grid.get()));
        Grid->setFocus();
    }

    // The cell editor that is open, if any (closed ones linger until deleted).
    template <typename Editor = QLineEdit> Editor* Open_Editor() const {
        // Returns the first visible editor of the given type among the viewport's children, or
        // nullptr; callers check for nullptr before using it.
        for (Editor* editor : Grid->viewport()->findChildren<Editor*>()) {
            if (editor->isVisible()) {
                return editor;
            }
        }
        return nullptr;
    }
    QLineEdit* Open_Line_Editor() const { return Open_Editor<QLineEdit>(); }

    // Types as a user does: the first key opens the cell editor, which takes the keys that follow.
    void Type(const QString& text) {
        for (QChar c : text) {
            // toLatin1 yields the key code QTest sends, so only Latin-1 text types as written.
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        }
    }

    Application_State State;
    Grid_Data Data{4, Columns()};
    std::unique_ptr<Table_Grid> Grid;
};

// With the option on, Enter moves right over the visible columns and wraps from the last cell of
// row 3 to row 1, column 1: from 3,4 to 3,5, then to 1,1, 1,2 and 1,4.
TEST_F(Table_Grid_Test, Enter_Moves_Over_Visible_Columns_And_Wraps_Only_With_The_Option_On) {
    State.Enable_Jump_Field_Tables = true;
    Grid->Set_Current_Cell({3, 4});
    QTest::keyClick(Grid.get(), Qt::Key_Return);
    EXPECT_EQ(Grid->Current_Cell(), (Grid_Cell{3, 5}));
    QTest::keyClick(Grid.get(), Qt::Key_Enter);
    EXPECT_EQ(Grid->Current_Cell(), (Grid_Cell{1, 1}));
    QTest::keyClick(Grid.get(), Qt::Key_Return);
    EXPECT_EQ(Grid->Current_Cell(), (Grid_Cell{1, 2}));
    QTest::keyClick(Grid.get(), Qt::Key_Return);
    EXPECT_EQ(Grid->Current_Cell(), (Grid_Cell{1, 4})) << "the hidden column 3 is skipped";

    // Enter in an open editor stores the text and moves on.
    Grid->Set_Current_Cell({2, 1});
    // The first key opens the cell editor on 2,1; Return in it stores "Depth" and, with the option
    // still on, moves to 2,2.
    Type(QStringLiteral("Depth"));
    ASSERT_NE(Open_Line_Editor(), nullptr);
    QTest::keyClick(Open_Line_Editor(), Qt::Key_Return);
    EXPECT_EQ(Data.Cell(2, 1), u"Depth");
    EXPECT_EQ(Grid->Current_Cell(), (Grid_Cell{2, 2}));

    State.Enable_Jump_Field_Tables = false;
    Grid->Set_Current_Cell({3, 5});
    // A QKeyEvent sent directly lets the test read whether the grid accepted it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Grid.get(), &enter);
    EXPECT_FALSE(enter.isAccepted()) << "Enter goes on to the window";
    EXPECT_EQ(Grid->Current_Cell(), (Grid_Cell{3, 5}));
}

TEST_F(Table_Grid_Test, Typing_Edits_Escape_Cancels_Space_Toggles_A_Check_Box) {
    Grid->Set_Current_Cell({1, 1});
    Type(QStringLiteral("Wind"));
    ASSERT_NE(Open_Line_Editor(), nullptr);
    EXPECT_EQ(Open_Line_Editor()->text(), u"Wind");
    QTest::keyClick(Open_Line_Editor(), Qt::Key_Return);
    QApplication::processEvents(); // the editor stores its text once the key press is done
    EXPECT_EQ(Data.Cell(1, 1), u"Wind");
    EXPECT_EQ(Grid->Current_Cell(), (Grid_Cell{1, 1})) << "without the option Enter only closes the editor";

    // F2 opens the editor on the current cell; Escape then drops the typed "Speed", so "Wind"
    // stays.
    QTest::keyClick(Grid.get(), Qt::Key_F2);
    ASSERT_NE(Open_Line_Editor(), nullptr);
    QTest::keyClicks(Open_Line_Editor(), QStringLiteral("Speed"));
    QTest::keyClick(Open_Line_Editor(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(Data.Cell(1, 1), u"Wind");

    Grid->Set_Current_Cell({2, 2});
    // A check box cell stores "Y" or "N"; starting from empty, the first Space gives "Y" and the
    // second "N".
    QTest::keyClick(Grid.get(), Qt::Key_Space);
    EXPECT_EQ(Data.Cell(2, 2), u"Y");
    QTest::keyClick(Grid.get(), Qt::Key_Space);
    EXPECT_EQ(Data.Cell(2, 2), u"N");
    EXPECT_EQ(Grid->Model()->index(1, 1).data(Qt::DisplayRole), QVariant()) << "a check box shows no text";
    // A click at the centre of row 2's box turns "N" back to "Y".
    const QPoint box = Grid->visualRect(Grid->Model()->index(1, 1)).center();
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(Data.Cell(2, 2), u"Y") << "a click turns it";
    // Pressed on row 3 and released on row 2's box: press and release fall in different cells, so
    // nothing turns.
    QTest::mousePress(Grid->viewport(), Qt::LeftButton, {},
                      Grid->visualRect(Grid->Model()->index(2, 1)).center());
    QTest::mouseRelease(Grid->viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(Data.Cell(2, 2), u"Y") << "a drag from another cell does not";

    // The fixed list opens a non-editable combo holding its two items; item 1 followed by Return
    // stores "Float".
    Grid->Set_Current_Cell({1, 4});
    QTest::keyClick(Grid.get(), Qt::Key_F2);
    auto* combo = Open_Editor<QComboBox>();
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->count(), 2);
    combo->setCurrentIndex(1);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Data.Cell(1, 4), u"Float");
}

// Header tooltips come from Hint and header texts from Header, data cells have no tooltip, and the
// row header shows 1-based numbers, so section 2 reads "3".
TEST_F(Table_Grid_Test, Header_Shows_Hints_A_Row_Number_Click_Selects_The_Row) {
    EXPECT_EQ(Grid->Model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole), u"Insert the name"_qs);
    EXPECT_EQ(Grid->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole), u"Name"_qs);
    EXPECT_EQ(Grid->Model()->index(0, 0).data(Qt::ToolTipRole), QVariant());
    EXPECT_EQ(Grid->Model()->headerData(2, Qt::Vertical, Qt::DisplayRole), u"3"_qs);
    EXPECT_TRUE(Grid->isColumnHidden(2));

    QHeaderView* rows = Grid->verticalHeader();
    // Clicks the middle of the second row section; Current_Row reports it as 2, while
    // isRowSelected takes the 0-based 1.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      {rows->width() / 2, rows->sectionViewportPosition(1) + rows->sectionSize(1) / 2});
    EXPECT_EQ(Grid->Current_Row(), 2);
    EXPECT_TRUE(Grid->selectionModel()->isRowSelected(1, {}));
}

// Column 1 is narrowed to 30 pixels with a long text in row 2; on_divider lies one pixel inside
// its right edge and on_section in its middle.
TEST_F(Table_Grid_Test, Header_Double_Click_Sizes_A_Column_Only_With_The_Option_On) {
    Data.Set_Cell(2, 1, QStringLiteral("A rather long description of a rule"));
    Grid->setColumnWidth(0, 30);
    QHeaderView* header = Grid->horizontalHeader();
    const QPoint on_section(header->sectionViewportPosition(0) + 15, header->height() / 2);
    const QPoint on_divider(header->sectionViewportPosition(0) + 29, header->height() / 2);

    State.Double_Click_Auto_Size = false;
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, on_section);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, on_divider);
    EXPECT_EQ(Grid->columnWidth(0), 30);
    // Auto_Size_Column with a data row leaves the width alone, both with the option off and,
    // below, with it on.
    Grid->Auto_Size_Column(2, 1);
    EXPECT_EQ(Grid->columnWidth(0), 30);

    State.Double_Click_Auto_Size = true;
    Grid->Auto_Size_Column(2, 1);
    EXPECT_EQ(Grid->columnWidth(0), 30) << "a data cell never sizes";
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, on_section);
    // Only the double-click on the header section, with the option on, widens the column past 100
    // pixels to fit the long text.
    EXPECT_GT(Grid->columnWidth(0), 100);
}

TEST_F(Table_Grid_Test, A_Double_Click_Handler_Can_Take_The_Double_Click_Instead_Of_The_Editor) {
    std::vector<Grid_Cell> handled;
    // The handler receives the 1-based cell; returning true takes the double-click so no editor
    // opens, while false lets the grid open its editor.
    Grid->Set_Double_Click_Handler([&](Grid_Cell cell) {
        handled.push_back(cell);
        return cell.Column == 5;
    });
    const auto double_click = [&](int model_column) {
        const QRect cell = Grid->visualRect(Grid->Model()->index(0, model_column));
        // As a window system sends it: press, release, double click, release.
        QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(Grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    double_click(4);
    EXPECT_EQ(Open_Editor<QComboBox>(), nullptr);
    double_click(0);
    EXPECT_TRUE(Grid->Is_Editing());
    EXPECT_NE(Open_Line_Editor(), nullptr);
    // Both double-clicks reach the handler, in order: column 5, which it took, then column 1,
    // which went on to open its line editor.
    EXPECT_EQ(handled, (std::vector<Grid_Cell>{{1, 5}, {1, 1}}));
}

} // namespace
} // namespace quillan::test
