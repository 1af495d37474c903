/*
 * Checks Grid_Data, whose row 0 is a header row and whose column 0 holds row numbers, and the
 * delete, insert, copy and paste operations built on it. Small_Grid gives data cells in rows 1 to
 * 4 and columns 1 to 4, one column of each kind plus a hidden one. Paste_Row reports errors and
 * asks its yes/no question through a Paste_Row_Dialog of two callbacks. Paste_Recorder fills both
 * callbacks with recorders, so a test can see which message numbers were raised and choose the
 * answer.
 */
#include "core/tables/grid_data.h"
#include "core/tables/row_operations.h"

#include <gtest/gtest.h>
#include <vector>

namespace quillan {
namespace {

// A small grid: a text column, a check box, a hidden text column and a drop-down; four data rows.
Grid_Data Small_Grid() {
    // Entry i describes grid column i + 1, because column 0 is the number column.
    std::vector<Grid_Column> columns(4);
    columns[1].Kind = Cell_Kind::Check_Box;
    columns[2].Visible = false;
    columns[3].Kind = Cell_Kind::Fixed_List;
    columns[3].Items = {QStringLiteral("0"), QStringLiteral("1")};
    // The row count includes the header row, so 5 means data rows 1 to 4.
    return Grid_Data(5, std::move(columns));
}

// Grid columns 1 to 4 are the text, check box, hidden and drop-down columns; the hidden cell gets
// a tag-based text so that moved rows can be told apart.
void Fill_Row(Grid_Data& grid, int row, const QString& tag) {
    grid.Set_Cell(row, 1, tag);
    grid.Set_Cell(row, 2, QStringLiteral("Y"));
    grid.Set_Cell(row, 3, tag + QStringLiteral("-hidden"));
    grid.Set_Cell(row, 4, QStringLiteral("1"));
}

// Collects column 1 of every data row, from row 1 up to Last_Row, which is 4 for Small_Grid.
QStringList Column_1(const Grid_Data& grid) {
    QStringList texts;
    for (int row = 1; row <= grid.Last_Row(); ++row) {
        texts.append(grid.Cell(row, 1));
    }
    return texts;
}

TEST(Grid_Data, Counts_Every_Row_And_Column_And_Starts_Empty) {
    Grid_Data grid = Small_Grid();
    EXPECT_EQ(grid.Row_Count(), 5);
    EXPECT_EQ(grid.Column_Count(), 5);
    // Data cells exclude the header row, the number column and anything past the last row.
    EXPECT_TRUE(grid.Is_Data_Cell(4, 4));
    EXPECT_FALSE(grid.Is_Data_Cell(0, 1));
    EXPECT_FALSE(grid.Is_Data_Cell(1, 0));
    EXPECT_FALSE(grid.Is_Data_Cell(5, 1));
    Fill_Row(grid, 4, QStringLiteral("d"));
    // Clear empties every data cell, including those of the hidden column.
    grid.Clear();
    for (int column = 1; column < grid.Column_Count(); ++column) {
        EXPECT_TRUE(grid.Cell(4, column).isEmpty()) << column;
    }
}

TEST(Grid_Data, Next_Cell_Runs_Over_Visible_Columns_And_Wraps_From_The_Last_Row_To_Row_1) {
    const Grid_Data grid = Small_Grid();
    struct Case {
        const char* Name;
        Grid_Cell From;
        Grid_Cell To;
    };
    // Hidden columns are skipped, and a current hidden cell simply moves on to the next visible
    // one. From row 4 column 4 the move wraps to row 1 column 1, while a cell in the header row or
    // the number column is returned unchanged.
    const Case cases[] = {
        {"next column", {2, 1}, {2, 2}},
        {"hidden column skipped", {2, 2}, {2, 4}},
        {"last visible column to the next row", {2, 4}, {3, 1}},
        {"last row to row 1", {4, 4}, {1, 1}},
        {"a current hidden cell moves on too", {3, 3}, {3, 4}},
        {"header row stays", {0, 2}, {0, 2}},
        {"number column stays", {2, 0}, {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(grid.Next_Cell(c.From), c.To);
    }
}

TEST(Row_Operations, Delete_Moves_The_Rows_Below_Up_And_Empties_The_Last_Row) {
    Grid_Data grid = Small_Grid();
    Fill_Row(grid, 1, QStringLiteral("a"));
    Fill_Row(grid, 2, QStringLiteral("b"));
    Fill_Row(grid, 3, QStringLiteral("c"));
    // Deleting row 1 moves rows 2 and 3 up with their hidden cells and leaves the last row empty.
    Delete_Row(1, grid);
    EXPECT_EQ(Column_1(grid), (QStringList{u"b"_qs, u"c"_qs, {}, {}}));
    EXPECT_EQ(grid.Cell(2, 3), u"c-hidden");
    EXPECT_TRUE(grid.Cell(3, 2).isEmpty());

    Fill_Row(grid, 4, QStringLiteral("z"));
    // Deleting the last row only empties it, because nothing lies below it.
    Delete_Row(4, grid);
    EXPECT_EQ(Column_1(grid), (QStringList{u"b"_qs, u"c"_qs, {}, {}}));
    EXPECT_TRUE(grid.Cell(4, 2).isEmpty());
}

TEST(Row_Operations, Insert_Empties_The_Row_And_Loses_The_Last_Rows_Texts) {
    Grid_Data grid = Small_Grid();
    for (int row = 1; row <= 4; ++row) {
        Fill_Row(grid, row, QString::number(row));
    }
    // Inserting at row 2 pushes rows 2 and 3 down and drops row 4's texts; the inserted row is
    // empty in every column.
    Insert_Row(2, grid);
    EXPECT_EQ(Column_1(grid), (QStringList{u"1"_qs, {}, u"2"_qs, u"3"_qs}));
    EXPECT_TRUE(grid.Cell(2, 2).isEmpty());
    EXPECT_EQ(grid.Cell(4, 3), u"3-hidden");

    // Inserting at the last row only empties it.
    Insert_Row(4, grid);
    EXPECT_EQ(Column_1(grid), (QStringList{u"1"_qs, {}, u"2"_qs, {}}));
}

// Records the message number passed to each callback in call order. Answer is what the question
// callback returns.
struct Paste_Recorder {
    std::vector<int> Errors;
    std::vector<int> Questions;
    bool Answer = true;
    Paste_Row_Dialog Dialog() {
        return {[this](int entry) { Errors.push_back(entry); },
                [this](int entry) {
                    Questions.push_back(entry);
                    return Answer;
                }};
    }
};

TEST(Row_Operations, Copy_Then_Paste_Carries_Every_Data_Column_Hidden_Ones_Included) {
    Grid_Data grid = Small_Grid();
    Fill_Row(grid, 1, QStringLiteral("a"));
    QStringList clipboard{QStringLiteral("old")};
    // Copy_Row replaces the clipboard's earlier contents with the four data cells, the hidden one
    // included.
    Copy_Row(grid, 1, clipboard);
    EXPECT_EQ(clipboard, (QStringList{u"a"_qs, u"Y"_qs, u"a-hidden"_qs, u"1"_qs}));

    Paste_Recorder user;
    // Rows 3 and 4 are empty, so no question is asked; pasting leaves the clipboard as it was,
    // ready for the second paste.
    EXPECT_TRUE(Paste_Row(grid, 3, true, clipboard, user.Dialog()));
    EXPECT_TRUE(Paste_Row(grid, 4, true, clipboard, user.Dialog()));
    for (int column = 1; column < grid.Column_Count(); ++column) {
        EXPECT_EQ(grid.Cell(3, column), grid.Cell(1, column)) << column;
        EXPECT_EQ(grid.Cell(4, column), grid.Cell(1, column)) << column;
    }
    EXPECT_EQ(clipboard.size(), 4);
    EXPECT_TRUE(user.Errors.empty());
    EXPECT_TRUE(user.Questions.empty());
}

TEST(Row_Operations, Paste_Refusals_And_The_Row_In_Use_Question) {
    const QStringList four = {u"p"_qs, u"N"_qs, u"h"_qs, u"0"_qs};
    struct Case {
        const char* Name;
        bool Copied;
        QStringList Clipboard;
        QStringList Target; // texts of row 2 before the paste
        bool Answer;
        std::vector<int> Errors;
        std::vector<int> Questions;
        bool Pasted;
    };
    // Refusals come first: 1102 when nothing was copied, then 1101 when the clipboard does not
    // hold exactly one text per data column. Only then is question 1100 asked, when a text, hidden
    // or drop-down cell holds more than blanks; check boxes never count, whether Y or N. A refusal
    // or a no answer leaves row 2 untouched.
    const Case cases[] = {
        {"nothing copied", false, four, {}, true, {1102}, {}, false},
        // The flag is checked before the column count: a row copied from another grid gets 1102 too.
        {"nothing copied, other column count", false, {u"x"_qs}, {}, true, {1102}, {}, false},
        {"other column count", true, {u"x"_qs}, {}, true, {1101}, {}, false},
        {"empty clipboard", true, {}, {}, true, {1101}, {}, false},
        {"empty row", true, four, {{}, {}, {}, {}}, true, {}, {}, true},
        {"check boxes only", true, four, {{}, u"Y"_qs, {}, {}}, true, {}, {}, true},
        {"N in a check box", true, four, {{}, u"N"_qs, {}, {}}, true, {}, {}, true},
        {"blanks only", true, four, {u"  "_qs, u"Y"_qs, u" "_qs, {}}, true, {}, {}, true},
        {"text in use, yes", true, four, {u"t"_qs, {}, {}, {}}, true, {}, {1100}, true},
        {"text in use, no", true, four, {u"t"_qs, {}, {}, {}}, false, {}, {1100}, false},
        {"hidden column in use", true, four, {{}, {}, u"h"_qs, {}}, false, {}, {1100}, false},
        {"drop-down in use", true, four, {{}, {}, {}, u"1"_qs}, false, {}, {1100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Grid_Data grid = Small_Grid();
        // Only as many cells as Target lists are set, so an empty Target leaves row 2 empty.
        for (int column = 1; column <= c.Target.size(); ++column) {
            grid.Set_Cell(2, column, c.Target[column - 1]);
        }
        QStringList before;
        for (int column = 1; column < grid.Column_Count(); ++column) {
            before.append(grid.Cell(2, column));
        }
        Paste_Recorder user;
        user.Answer = c.Answer;
        EXPECT_EQ(Paste_Row(grid, 2, c.Copied, c.Clipboard, user.Dialog()), c.Pasted);
        EXPECT_EQ(user.Errors, c.Errors);
        EXPECT_EQ(user.Questions, c.Questions);
        QStringList after;
        for (int column = 1; column < grid.Column_Count(); ++column) {
            after.append(grid.Cell(2, column));
        }
        // A paste copies the clipboard exactly; in every other case the row must match its state
        // before the call.
        EXPECT_EQ(after, c.Pasted ? four : before);
    }
}

} // namespace
} // namespace quillan
