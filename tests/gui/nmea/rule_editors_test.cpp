/*
 * GUI tests of the receive and transmit NMEA 2000 rule editors, each opened from a main-window
 * button of the application the fixture starts. A test creates a project with New_Project, seeds
 * its rule files with Write_Rec_Frames or Write_Test_File, then clicks or types and checks the
 * editor's grid, the message boxes recorded in Messages, and the saved file byte for byte. The
 * editor windows are kept in Windows between openings, so each opening refills the same window
 * from the active project's file.
 */
#include "core/projects/project_folders.h"
#include "gui/nmea/receive_rule_editor.h"
#include "gui/nmea/send_rule_editor.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/table_grid.h"
#include "support/gui_fixture.h"
#include "support/project_fixture.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

namespace quillan::test {
namespace {

// Start runs after the base set-up, so every test body begins with the application already
// running.
class Rule_Editors : public Gui_Fixture {
protected:
    void SetUp() override {
        Gui_Fixture::SetUp();
        Start();
    }

    // Creates a project and makes it active; returns its folder.
    QString New_Project(const char* name) {
        // EXPECT rather than ASSERT lets the helper still return a path; a successful
        // Create_Project returns nullopt and makes the new project active, so State.Project_Path
        // is its folder.
        EXPECT_EQ(Create_Project(State, QString::fromUtf8(name)), std::nullopt);
        return State.Project_Path;
    }

    // The editor windows exist before they are opened, so isVisible tells whether an opening was
    // accepted.
    TFReceiveNMEA* Receive() const { return Windows.Receive_NMEA; }
    TFTransmitNMEA* Transmit() const { return Windows.Transmit_NMEA; }
    void Click_In(QWidget* window, const char* button) { Click(Control<QPushButton>(window, button)); }

    QString Rec_File() const { return State.Project_Path + QStringLiteral("/NMEA_Rec_Frames.xml"); }
    QString Send_File() const { return State.Project_Path + QStringLiteral("/NMEA_Send_Frames.xml"); }

    // One receive rule with source 1, no transport or fast packet, an empty byte window and Delete
    // set; the saved file in the second test shows the attributes in this order.
    static Fields Rec_Rule(const char* pgn, const char* mnemonic) {
        return {{QStringLiteral("PGN"), QString::fromUtf8(pgn)},
                {QStringLiteral("SA"), QStringLiteral("1")},
                {QStringLiteral("TP"), QStringLiteral("N")},
                {QStringLiteral("FP"), QStringLiteral("N")},
                {QStringLiteral("TP_Start"), QString()},
                {QStringLiteral("TP_NByte"), QString()},
                {QStringLiteral("Delete"), QStringLiteral("Y")},
                {QStringLiteral("Mnemonic"), QString::fromUtf8(mnemonic)}};
    }
};

// The receive grid has 62 rows and 8 visible columns; column 6 carries a header hint, and the
// vertical header counts from 1, so row index 61 reads "62".
TEST_F(Rule_Editors, Steps_4_And_5_Open_Modal_Grids_Of_62_Rules_With_Their_Columns) {
    New_Project("Boat");
    Click(Button("Btn_CAN_Rec_Frame"));
    ASSERT_TRUE(Receive()->isVisible());
    EXPECT_TRUE(Receive()->isModal());
    EXPECT_EQ(Receive()->size(), QSize(810, 337));
    EXPECT_EQ(Receive()->windowTitle(), u"Receive NMEA 2000 Frames");
    EXPECT_EQ(Control<QLabel>(Receive(), "L_SW_Code")->text(), u"KR40217");
    auto* grid = Control<Table_Grid>(Receive(), "sga");
    EXPECT_EQ(grid->model()->rowCount(), 62);
    EXPECT_EQ(grid->model()->columnCount(), 8);
    EXPECT_EQ(grid->Data().Number_Header, u"N");
    const QStringList headers = {u"PGN"_qs,         u"Source Address"_qs, u"Transport Protocol"_qs,
                                 u"Fast Packet"_qs, u"Start Byte"_qs,     u"N Byte"_qs,
                                 u"Cancel Data"_qs, u"Mnemonic"_qs};
    for (int column = 0; column < 8; ++column) {
        EXPECT_EQ(grid->model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
        EXPECT_FALSE(grid->isColumnHidden(column));
    }
    EXPECT_EQ(grid->model()->headerData(6, Qt::Horizontal, Qt::ToolTipRole).toString(),
              u"Enable or Disable the Possibility to Cancel the Data if TimeOut is Elapsed");
    EXPECT_EQ(grid->model()->headerData(61, Qt::Vertical).toString(), u"62");
    // Cancel only hides the window; the transmit editor is then opened from the main window in
    // turn.
    Click_In(Receive(), "Btn_Cancel");
    EXPECT_FALSE(Receive()->isVisible());

    Click(Button("Btn_CAN_Send_Frame"));
    ASSERT_TRUE(Transmit()->isVisible());
    EXPECT_EQ(Transmit()->windowTitle(), u"Transmit NMEA 2000 Frames");
    auto* send_grid = Control<Table_Grid>(Transmit(), "sga");
    // The transmit grid has ten columns, with Send Timer at index 8.
    EXPECT_EQ(send_grid->model()->columnCount(), 10);
    EXPECT_EQ(send_grid->model()->headerData(8, Qt::Horizontal).toString(), u"Send Timer");
    EXPECT_TRUE(Messages.Boxes.empty());
}

// A refused OK leaves the window open and the file untouched; Cancel writes nothing; a valid OK
// closes the window and writes every row.
TEST_F(Rule_Editors, A_Failing_Check_Keeps_The_Window_Open_And_Writes_Nothing_Ok_Writes_Cancel_Does_Not) {
    New_Project("Boat");
    Write_Rec_Frames(State.Project_Path, {Rec_Rule("127250", "Heading")});
    const QByteArray original = Read_Test_File(Rec_File());
    Click(Button("Btn_CAN_Rec_Frame"));
    Grid_Data& rules = Receive()->Rules();
    EXPECT_EQ(rules.Cell(1, 8), u"Heading");
    // 131072 is 0x20000, one past 0x1FFFF, so row 2 fails the PGN range check and the message
    // names row 2.
    rules.Set_Cell(2, 1, QStringLiteral("131072"));
    rules.Set_Cell(2, 2, QStringLiteral("3"));
    Click_In(Receive(), "Btn_OK");
    EXPECT_EQ(Messages.Errors(), QStringList{u"Error in row 2!! PGN must be between 0x00000 and 0x1FFFF"_qs});
    EXPECT_TRUE(Receive()->isVisible());
    EXPECT_EQ(Read_Test_File(Rec_File()), original);

    Click_In(Receive(), "Btn_Cancel");
    EXPECT_FALSE(Receive()->isVisible());
    EXPECT_EQ(Read_Test_File(Rec_File()), original);

    Click(Button("Btn_CAN_Rec_Frame"));
    // rules still refers to the editor's grid data, which this opening refilled from the file, so
    // the refused 131072 is gone.
    EXPECT_TRUE(Receive()->Rules().Cell(2, 1).isEmpty()) << "every opening reloads the file";
    rules.Set_Cell(2, 1, QStringLiteral("0x1F001"));
    rules.Set_Cell(2, 2, QStringLiteral("3"));
    Click_In(Receive(), "Btn_OK");
    EXPECT_FALSE(Receive()->isVisible());
    // The single error is the earlier refusal; Messages is not cleared between steps.
    EXPECT_EQ(Messages.Errors().size(), 1);
    // Row 2's unset cells are saved as empty attributes, the hexadecimal PGN is kept as typed, and
    // the file ends with the version comment.
    EXPECT_EQ(
        Read_Test_File(Rec_File()).toStdString(),
        "<Receive_NMEA_2000><row PGN=\"127250\" SA=\"1\" TP=\"N\" FP=\"N\" TP_Start=\"\" TP_NByte=\"\" "
        "Delete=\"Y\" Mnemonic=\"Heading\"/><row PGN=\"0x1F001\" SA=\"3\" TP=\"\" FP=\"\" TP_Start=\"\" "
        "TP_NByte=\"\" Delete=\"\" Mnemonic=\"\"/></Receive_NMEA_2000><!--SW_VERSION = 1.000-->\n");
}

// Switching the active project between openings must switch the rules shown: one rule for First,
// two for Second.
TEST_F(Rule_Editors, Each_Opening_Shows_The_Active_Projects_Rules) {
    const QString first = New_Project("First");
    Write_Rec_Frames(first, {Rec_Rule("1", "first rule")});
    const QString second = New_Project("Second");
    Write_Rec_Frames(second, {Rec_Rule("2", "second rule"), Rec_Rule("3", "third rule")});

    Open_Project(State, QStringLiteral("First"));
    Click(Button("Btn_CAN_Rec_Frame"));
    EXPECT_EQ(Receive()->Rules().Cell(1, 8), u"first rule");
    EXPECT_TRUE(Receive()->Rules().Cell(2, 1).isEmpty());
    // OK with an unchanged table closes the window like Cancel.
    Click_In(Receive(), "Btn_OK");

    Open_Project(State, QStringLiteral("Second"));
    Click(Button("Btn_CAN_Rec_Frame"));
    EXPECT_EQ(Receive()->Rules().Cell(1, 8), u"second rule");
    EXPECT_EQ(Receive()->Rules().Cell(2, 8), u"third rule");
    Click_In(Receive(), "Btn_Cancel");

    Open_Project(State, QStringLiteral("First"));
    Click(Button("Btn_CAN_Send_Frame"));
    EXPECT_TRUE(Transmit()->Rules().Cell(1, 2).isEmpty()) << "no send file: an empty table";
    EXPECT_TRUE(Messages.Boxes.empty());
}

// A send file the reader refuses, and a receive file with more rules than the grid's 62 rows, are
// each reported and neither editor opens.
TEST_F(Rule_Editors, A_File_The_Editor_Cannot_Take_Is_Reported_And_The_Editor_Stays_Closed) {
    New_Project("Boat");
    Write_Test_File(Send_File(), "<Receive_NMEA_2000>\n<row PGN=\"1\"\n</Receive_NMEA_2000>");
    Click(Button("Btn_CAN_Send_Frame"));
    EXPECT_FALSE(Transmit()->isVisible());
    ASSERT_EQ(Messages.Errors().size(), 1);
    EXPECT_TRUE(Messages.Errors()[0].contains(QDir::toNativeSeparators(Send_File())));
    EXPECT_TRUE(Messages.Errors()[0].contains(u"line 3")) << Messages.Errors()[0].toStdString();

    // 63 rules is one more than the 62 rows; the report is the second error because the first is
    // still recorded, and the file is left as it was.
    Write_Rec_Frames(State.Project_Path, std::vector<Fields>(63, Rec_Rule("1", "x")));
    const QByteArray original = Read_Test_File(Rec_File());
    Click(Button("Btn_CAN_Rec_Frame"));
    EXPECT_FALSE(Receive()->isVisible());
    ASSERT_EQ(Messages.Errors().size(), 2);
    EXPECT_TRUE(Messages.Errors()[1].contains(u"63 rules")) << Messages.Errors()[1].toStdString();
    EXPECT_EQ(Read_Test_File(Rec_File()), original);
}

// Enable_Jump_Field_Tables is set before the editor opens; the grid must take the focus with row 1
// column 1 current.
TEST_F(Rule_Editors, An_Installer_Enters_A_Send_Rule_With_The_Keyboard_Alone) {
    State.Enable_Jump_Field_Tables = true;
    New_Project("Boat");
    Click(Button("Btn_CAN_Send_Frame"));
    Table_Grid* grid = Transmit()->Grid();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Transmit()));
    ASSERT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(grid->Current_Cell(), (Grid_Cell{1, 1}));
    // Keys go to whichever widget has the focus, since the first key opens a cell editor that
    // takes it; Return stores the cell and moves to the next one.
    const auto type = [&](const char* text) {
        for (const char* c = text; *c != 0; ++c) {
            QTest::keyClick(QApplication::focusWidget(), *c);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    // Ten columns in order: Priority, PGN, source, Fast Packet left clear, byte count, On Request
    // left clear, Data Change and On Timer ticked with Space, the timer, then the mnemonic, after
    // which Return wraps to row 2 column 1.
    type("3");
    type("126992");
    type("10");
    QTest::keyClick(grid, Qt::Key_Return); // Fast Packet stays clear
    type("8");
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Space); // Data Change
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Space); // On Timer
    QTest::keyClick(grid, Qt::Key_Return);
    type("1000");
    type("System Time");
    EXPECT_EQ(grid->Current_Cell(), (Grid_Cell{2, 1}));
    // Escape while typing drops the cell's text only; the window stays open.
    QTest::keyClick(grid, Qt::Key_9);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(Transmit()->isVisible());
    EXPECT_TRUE(Transmit()->Rules().Cell(2, 1).isEmpty());

    // Ctrl+Tab moves focus out of the grid to the next control in tab order, which must be OK;
    // Space then presses it.
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier); // leave the grid: OK is next
    ASSERT_EQ(QApplication::focusWidget(), Control<QPushButton>(Transmit(), "Btn_OK"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(Transmit()->isVisible());
    EXPECT_TRUE(Messages.Boxes.empty());
    // The send file is written under the same root element name as the receive file, with cleared
    // boxes saved as empty attributes.
    EXPECT_EQ(
        Read_Test_File(Send_File()).toStdString(),
        "<Receive_NMEA_2000><row Priority=\"3\" PGN=\"126992\" SA=\"10\" FP=\"\" TP_NByte=\"8\" "
        "On_Request=\"\" On_Data_Change=\"Y\" On_Timer=\"Y\" SendTimer=\"1000\" Mnemonic=\"System Time\"/>"
        "</Receive_NMEA_2000><!--SW_VERSION = 1.000-->\n");
}

// Change_Language rereads the texts set in State.Lang_Text into both windows, whether or not they
// are open: the receive title and the transmit grid's first header and its hint.
TEST_F(Rule_Editors, Change_Language_Retexts_Both_Editors) {
    State.Lang_Text.Set_Text(3500, QStringLiteral("Regole di ricezione"));
    State.Lang_Text.Set_Text(3615, QStringLiteral("Priorita"));
    State.Lang_Text.Set_Text(3625, QStringLiteral("Inserire la priorita"));
    Main()->Change_Language();
    EXPECT_EQ(Receive()->windowTitle(), u"Regole di ricezione");
    EXPECT_EQ(Transmit()->Grid()->Model()->headerData(0, Qt::Horizontal).toString(), u"Priorita");
    EXPECT_EQ(Transmit()->Grid()->Model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(),
              u"Inserire la priorita");
}

// A duplicate PGN and source is only a warning: it is shown in the lint line and its hint, and OK
// still saves the file.
TEST_F(Rule_Editors, Typing_A_Pgn_Shows_Its_Name_And_The_Warnings_Of_The_File_Do_Not_Block_OK) {
    const QString project = New_Project("Boat");
    // A second rule for the same PGN and source is a warning of this file only.
    Write_Rec_Frames(project, {Rec_Rule("130306", "wind"), Rec_Rule("130306", "wind again")});
    Click(Button("Btn_CAN_Rec_Frame"));
    Table_Grid* grid = Receive()->Grid();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Receive()));
    auto* status_label = Control<QLabel>(Receive(), "L_Pgn_Status");
    auto* lint = Control<QLabel>(Receive(), "L_Lint");
    // A status too long for its line ends in "..." and its hint holds it whole.
    const auto status = [status_label] {
        return status_label->toolTip().isEmpty() ? status_label->text() : status_label->toolTip();
    };
    EXPECT_EQ(status(), u"PGN 130306: Wind Data (Single)");
    EXPECT_TRUE(lint->text().startsWith(u"1 warning(s). Row 2:")) << lint->text().toStdString();
    EXPECT_EQ(lint->toolTip(), u"Row 2: takes PGN 130306 from source address 1, as row 1 does already");
    // The hint of a PGN cell says the same.
    const QRect first_pgn = grid->visualRect(grid->model()->index(0, 0));
    // A tooltip help event at the centre of row 1's PGN cell makes the grid show that cell's hint
    // through QToolTip.
    QHelpEvent help(QEvent::ToolTip, first_pgn.center(), grid->viewport()->mapToGlobal(first_pgn.center()));
    QApplication::sendEvent(grid->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), u"PGN 130306: Wind Data (Single)");
    QToolTip::hideText();

    // Row 3, typed in hexadecimal: the status line follows every key.
    grid->Set_Current_Cell({3, 1});
    // Row 3 has no PGN yet, so no status.
    EXPECT_TRUE(status().isEmpty());
    // Each key recomputes the status from the text so far: "0x1" is 1, "0x1F" is 31, "0x1F8" is
    // 504, "0x1F80" is 8064 and "0x1F805" is 129029, a known fast-packet PGN.
    const struct {
        char Key;
        const char16_t* Status;
    } keys[] = {
        {'0', u"PGN 0: unknown to the PGN catalogue"},   {'x', u"PGN \"0x\": not a number"},
        {'1', u"PGN 1: unknown to the PGN catalogue"},   {'F', u"PGN 31: unknown to the PGN catalogue"},
        {'8', u"PGN 504: unknown to the PGN catalogue"}, {'0', u"PGN 8064: unknown to the PGN catalogue"},
        {'5', u"PGN 129029: GNSS Position Data (Fast)"}};
    for (const auto& key : keys) {
        QTest::keyClick(QApplication::focusWidget(), key.Key);
        EXPECT_EQ(status(), QString::fromUtf16(key.Status)) << key.Key;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents(); // the cell editor stores its text on the next turn of the event loop
    EXPECT_EQ(Receive()->Rules().Cell(3, 1), u"0x1F805");
    // Model indices count from 0 while Grid_Data cells count from 1, so index (2, 1) is row 3's
    // source address.
    grid->model()->setData(grid->model()->index(2, 1), QStringLiteral("1")); // its source address
    // The new rule lacks Fast Packet: a second warning, and OK still saves.
    EXPECT_TRUE(lint->text().startsWith(u"2 warning(s).")) << lint->text().toStdString();
    EXPECT_TRUE(
        lint->toolTip().contains(u"Row 3: PGN 129029, GNSS Position Data (Fast), is a fast-packet PGN"));
    // The status follows the current row, so returning to row 1 brings back its PGN's name.
    grid->Set_Current_Cell({1, 1});
    EXPECT_EQ(status(), u"PGN 130306: Wind Data (Single)");
    Click_In(Receive(), "Btn_OK");
    EXPECT_FALSE(Receive()->isVisible());
    EXPECT_TRUE(Messages.Boxes.empty());
    // The PGN is saved as typed in hexadecimal, not as its decimal value.
    EXPECT_TRUE(Read_Test_File(Rec_File()).contains("PGN=\"0x1F805\""));
}

} // namespace
} // namespace quillan::test
