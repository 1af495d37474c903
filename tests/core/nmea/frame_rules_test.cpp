/*
 * Tests the NMEA rule tables: the receive and send row checks, the per-rule byte count, loading
 * and saving rule files, and compiling saved files into frame tables. Each test builds a grid with
 * Make_Rule_Grid and fills it from rows of strings through Grid_With. Table-driven check tests go
 * through Expect_Checks, which runs one check function over every case. The Rule_Files tests work
 * inside a fresh temporary directory for each test. They show how rules travel from grid to XML
 * and back, and from XML into the compiled frame tables and parameter block.
 */
#include "core/base/project_error.h"
#include "core/compiler/bank_layout.h"
#include "core/compiler/frame_tables.h"
#include "core/compiler/parameter_block.h"
#include "core/localisation/text_table.h"
#include "core/nmea/frame_rules.h"
#include "support/project_fixture.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quillan::test {
namespace {

using Row = std::vector<QString>;

// One default Text_Table shared by every test, built on the first call and reused afterwards; the
// checks take it to format their messages.
const Text_Table& Texts() {
    static const Text_Table texts;
    return texts;
}

// Maps the 0-based row vectors onto the grid's 1-based cells, so rows[0][0] lands in cell (1, 1);
// cells past a row's length keep what Make_Rule_Grid put there.
Grid_Data Grid_With(const Rule_Table_Format& format, const std::vector<Row>& rows) {
    Grid_Data grid = Make_Rule_Grid(format, Texts());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            grid.Set_Cell(static_cast<int>(r) + 1, static_cast<int>(c) + 1, rows[r][c]);
        }
    }
    return grid;
}

// Receive rule: PGN, SA, TP, FP, Start Byte, N Byte, Cancel Data, Mnemonic.
Row Rec(const char* pgn, const char* sa, const char* tp, const char* fp, const char* start,
        const char* count) {
    // Cancel Data is always "N" and the mnemonic always "rule", so only the first six columns vary
    // between cases.
    return {QString::fromUtf8(pgn), QString::fromUtf8(sa),    QString::fromUtf8(tp),
            QString::fromUtf8(fp),  QString::fromUtf8(start), QString::fromUtf8(count),
            QStringLiteral("N"),    QStringLiteral("rule")};
}

// Send rule: Priority, PGN, SA, FP, Num Byte, Request, Data Change, On Timer, Send Timer, Mnemonic.
Row Send(const char* priority, const char* pgn, const char* sa, const char* count, const char* on_timer,
         const char* timer) {
    // FP, Request and Data Change are always "N", so these send rows never take the fast-packet or
    // request paths.
    return {QString::fromUtf8(priority), QString::fromUtf8(pgn),      QString::fromUtf8(sa),
            QStringLiteral("N"),         QString::fromUtf8(count),    QStringLiteral("N"),
            QStringLiteral("N"),         QString::fromUtf8(on_timer), QString::fromUtf8(timer),
            QStringLiteral("rule")};
}

// One named scenario for a check function: the rows to enter and the message expected for the
// first failing rule.
struct Check_Case {
    const char* Name;
    std::vector<Row> Rows;
    const char* Message; // nullptr: every rule passes
};

// Both the returned message and the expected one are turned into text, with "(passes)" standing
// for no message, so a wrong pass or a wrong failure prints both sides in the assertion.
void Expect_Checks(const Check_Case* begin, const Check_Case* end, const Rule_Table_Format& format,
                   std::optional<QString> (*check)(const Grid_Data&, const Text_Table&)) {
    for (const Check_Case* c = begin; c != end; ++c) {
        // Tags every failure inside this iteration with the case name, since the loop runs all
        // cases under one test.
        SCOPED_TRACE(c->Name);
        const std::optional<QString> message = check(Grid_With(format, c->Rows), Texts());
        EXPECT_EQ(message.value_or(QStringLiteral("(passes)")),
                  c->Message != nullptr ? QString::fromUtf8(c->Message) : QStringLiteral("(passes)"));
    }
}

// Each case expects only the first message the check returns, so the order of the cases also pins
// down which rule wins when a row breaks several.
TEST(Receive_Rules, Checks_In_Their_Order_With_Their_Messages) {
    // PGNs are read as decimal or with a 0x prefix; 131072 is one past 0x1FFFF. Transport-protocol
    // rows allow a start of 0..1785 and a start plus count of at most 1785, while only the count
    // goes into the 512-byte data total: 1000 + 785 passes the bounds but 785 bytes overflow,
    // whereas 1500 + 285 adds just 285. A lowercase "y" is not a set flag, so that row falls back
    // to the plain 8-byte rule. Plain rows need both fields or neither, and the huge values must
    // be refused by the sum check rather than wrap. A plain rule with empty fields counts 8 bytes,
    // so 504 + 8 is exactly 512.
    const Check_Case cases[] = {
        {"hex PGN with 0x", {Rec("0x1F001", "0", "N", "N", "", "")}, nullptr},
        {"decimal PGN", {Rec("127250", "239", "N", "N", "", "")}, nullptr},
        {"PGN too large",
         {Rec("131072", "1", "N", "N", "", "")},
         "Error in row 1!! PGN must be between 0x00000 and 0x1FFFF"},
        {"PGN of one blank does not end the table",
         {Rec(" ", "1", "N", "N", "", "")},
         "Error in row 1!! PGN must be between 0x00000 and 0x1FFFF"},
        {"SA 240",
         {Rec("1", "240", "N", "N", "", "")},
         "Error in row 1!! Source Address must be between 0 and 239"},
        {"empty SA",
         {Rec("1", "", "N", "N", "", "")},
         "Error in row 1!! Source Address must be between 0 and 239"},
        {"error names its row",
         {Rec("1", "1", "N", "N", "", ""), Rec("1", "-1", "N", "N", "", "")},
         "Error in row 2!! Source Address must be between 0 and 239"},
        // 1785 bytes pass the transport-protocol bounds, then exceed the data array.
        {"TP 1000 + 785",
         {Rec("1", "1", "Y", "N", "1000", "785")},
         "Error!! Too many bytes of data, the max number is 512"},
        {"TP 1500 + 285", {Rec("1", "1", "Y", "N", "1500", "285")}, nullptr},
        {"TP 1000 + 786",
         {Rec("1", "1", "Y", "N", "1000", "786")},
         "Error in row 1!! Start Byte plus Number Bytes must be between 0 and 1785"},
        {"TP start 1786",
         {Rec("1", "1", "Y", "N", "1786", "0")},
         "Error in row 1!! Start Byte must be between 0 and 1785"},
        {"TP without N Byte",
         {Rec("1", "1", "Y", "N", "0", "")},
         "Error in row 1!! Start Byte plus Number Bytes must be between 0 and 1785"},
        {"TP and FP: the TP bounds apply", {Rec("1", "1", "Y", "Y", "1000", "500")}, nullptr},
        {"FP 0 + 223", {Rec("1", "1", "N", "Y", "0", "223")}, nullptr},
        {"FP without N Byte",
         {Rec("1", "1", "N", "Y", "0", "")},
         "Error in row 1!! Start Byte plus Number Bytes must be between 0 and 223"},
        {"FP start 224",
         {Rec("1", "1", "N", "Y", "224", "0")},
         "Error in row 1!! Start Byte must be between 0 and 223"},
        {"FP huge N Byte",
         {Rec("1", "1", "N", "Y", "1", "2147483647")},
         "Error in row 1!! Start Byte plus Number Bytes must be between 0 and 223"},
        {"y is not set",
         {Rec("1", "1", "y", "N", "3", "6")},
         "Error in row 1!! The Number Bytes plus Start Byte must be minor of 9"},
        {"plain, both empty", {Rec("1", "1", "N", "N", "", "")}, nullptr},
        {"plain, both blank", {Rec("1", "1", "", "", " ", "  ")}, nullptr},
        {"plain, only Start Byte",
         {Rec("1", "1", "N", "N", "2", "")},
         "Error in row 1!! Start Byte and Number Bytes must be both compiled"},
        {"plain, only N Byte",
         {Rec("1", "1", "N", "N", "", "2")},
         "Error in row 1!! Start Byte and Number Bytes must be both compiled"},
        {"plain 3 + 5", {Rec("1", "1", "N", "N", "3", "5")}, nullptr},
        {"plain 0 + 8", {Rec("1", "1", "N", "N", "0", "8")}, nullptr},
        {"plain 3 + 6",
         {Rec("1", "1", "N", "N", "3", "6")},
         "Error in row 1!! The Number Bytes plus Start Byte must be minor of 9"},
        {"plain, Start Byte not a number",
         {Rec("1", "1", "N", "N", "x", "1")},
         "Error in row 1!! The Start Byte must be between 1 and 8"},
        {"plain, negative Start Byte",
         {Rec("1", "1", "N", "N", "-1", "2")},
         "Error in row 1!! The Start Byte must be between 1 and 8"},
        {"plain, N Byte not a number",
         {Rec("1", "1", "N", "N", "1", "x")},
         "Error in row 1!! The Number Bytes must be between 1 and 8"},
        {"plain, negative N Byte",
         {Rec("1", "1", "N", "N", "3", "-2")},
         "Error in row 1!! The Number Bytes must be between 1 and 8"},
        {"plain, huge values",
         {Rec("1", "1", "N", "N", "2147483647", "2147483647")},
         "Error in row 1!! The Number Bytes plus Start Byte must be minor of 9"},
        {"two TP rules of 300 bytes",
         {Rec("1", "1", "Y", "N", "0", "300"), Rec("2", "1", "Y", "N", "0", "300")},
         "Error!! Too many bytes of data, the max number is 512"},
        // The data array holds 512 bytes: a total of exactly 512 fills it, one byte more does not fit.
        {"a total of exactly 512 bytes",
         {Rec("1", "1", "Y", "N", "0", "504"), Rec("2", "1", "N", "N", "", "")},
         nullptr},
        {"a total of 513 bytes",
         {Rec("1", "1", "Y", "N", "0", "504"), Rec("2", "1", "N", "N", "", ""),
          Rec("3", "1", "N", "N", "0", "1")},
         "Error!! Too many bytes of data, the max number is 512"},
        {"the table ends at the first empty PGN",
         {Rec("1", "1", "N", "N", "", ""), Rec("", "999", "N", "N", "", ""),
          Rec("999999", "999", "N", "N", "", "")},
         nullptr},
    };
    // Runs every receive case against the receive layout; a failure names the case through the
    // trace.
    Expect_Checks(std::begin(cases), std::end(cases), Receive_Rule_Format(), &Check_Receive_Rules);
}

// 62 plain rules each count 8 bytes, 496 in all, which stays under the 512-byte total.
TEST(Receive_Rules, A_Full_Table_Of_Plain_Rules_Counts_8_Bytes_Each) {
    std::vector<Row> rows(62, Rec("127250", "1", "N", "N", "", ""));
    Grid_Data grid = Grid_With(Receive_Rule_Format(), rows);
    // Rule_Table_End gives the number of rows before the first empty PGN, here every row of the
    // grid.
    EXPECT_EQ(Rule_Table_End(grid, Receive_Rule_Format()), 62);
    EXPECT_EQ(Check_Receive_Rules(grid, Texts()), std::nullopt); // 496 bytes

    // The byte count of a rule is its Number Bytes field when one is given; for example, 3 + 5
    // counts 5, not 8. A plain rule with both fields empty counts the full 8.
    const struct {
        Row Rule;
        int Bytes;
    } counts[] = {{Rec("1", "1", "N", "N", "", ""), 8},
                  {Rec("1", "1", "N", "N", "3", "5"), 5},
                  {Rec("1", "1", "Y", "N", "1000", "785"), 785},
                  {Rec("1", "1", "N", "Y", "0", "223"), 223},
                  {Rec("1", "1", "N", "N", "0", "0"), 0}};
    for (const auto& c : counts) {
        // Receive_Rule_Byte_Count takes a grid and a 1-based row, so each rule gets its own
        // one-row grid.
        EXPECT_EQ(Receive_Rule_Byte_Count(Grid_With(Receive_Rule_Format(), {c.Rule}), 1), c.Bytes);
    }
}

// Priority must lie in 0..7 and may not be empty. A PGN with a "$" prefix is read as hex and
// passes, so that case reaches the SA check. Num Byte lies in 0..512, and the sum over all rows
// must also stay at 512 or below. The timer must lie in 1..65535 ms only when On Timer is "Y". In
// "the total before the timer", row 2 also has a bad timer, but the total message is the one
// returned.
TEST(Send_Rules, Checks_In_Their_Order_With_Their_Messages) {
    const Check_Case cases[] = {
        {"priority 7", {Send("7", "126992", "0", "8", "N", "")}, nullptr},
        {"priority 8",
         {Send("8", "126992", "0", "8", "N", "")},
         "Error in row 1!! Priority must be between 0 and 7"},
        {"empty priority",
         {Send("", "126992", "0", "8", "N", "")},
         "Error in row 1!! Priority must be between 0 and 7"},
        {"PGN too large",
         {Send("3", "131072", "0", "8", "N", "")},
         "Error in row 1!! PGN must be between 0x00000 and 0x1FFFF"},
        {"SA 240",
         {Send("3", "$1F001", "240", "8", "N", "")},
         "Error in row 1!! Source Address must be between 0 and 239"},
        {"Num Byte 0", {Send("3", "1", "0", "0", "N", "")}, nullptr},
        {"empty Num Byte",
         {Send("3", "1", "0", "", "N", "")},
         "Error in row 1!! Num Byte must be between 0 and 512"},
        {"Num Byte 513",
         {Send("3", "1", "0", "513", "N", "")},
         "Error in row 1!! Num Byte must be between 0 and 512"},
        {"512 bytes", {Send("3", "1", "0", "512", "N", "")}, nullptr},
        {"512 and 1 bytes",
         {Send("3", "1", "0", "512", "N", ""), Send("3", "2", "0", "1", "N", "")},
         "Error!! Too many bytes of data, the max number is 512"},
        {"the total before the timer",
         {Send("3", "1", "0", "512", "N", ""), Send("3", "2", "0", "1", "Y", "0")},
         "Error!! Too many bytes of data, the max number is 512"},
        {"on timer, 0 ms",
         {Send("3", "1", "0", "8", "Y", "0")},
         "Error in row 1!! Send Timer must be between 1 and 65535 ms"},
        {"on timer, no time",
         {Send("3", "1", "0", "8", "Y", "")},
         "Error in row 1!! Send Timer must be between 1 and 65535 ms"},
        {"on timer, 65535 ms", {Send("3", "1", "0", "8", "Y", "65535")}, nullptr},
        {"on timer, 65536 ms",
         {Send("3", "1", "0", "8", "Y", "65536")},
         "Error in row 1!! Send Timer must be between 1 and 65535 ms"},
        {"no timer, no time", {Send("3", "1", "0", "8", "N", "")}, nullptr},
        {"an empty PGN ends the table",
         {Send("3", "1", "0", "8", "N", ""), Send("9", "", "999", "", "Y", "")},
         nullptr},
    };
    // Same driver as the receive test, with the send layout and check.
    Expect_Checks(std::begin(cases), std::end(cases), Send_Rule_Format(), &Check_Send_Rules);
}

// Each test gets its own QTemporaryDir, removed when the fixture is destroyed; Path joins a file
// name onto it.
class Rule_Files : public testing::Test {
protected:
    QString Path(const char* name) const { return Dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir Dir;
};

// Loading matches rows and attributes by attribute name. It ignores the root and row element names
// and any comments.
TEST_F(Rule_Files, Load_Fills_Missing_Attributes_And_Reads_Any_Root_And_Row_Names) {
    const QString path = Path("NMEA_Rec_Frames.xml");
    Write_Test_File(path,
                    "<?xml version=\"1.0\"?><!-- any --><Other><rule PGN=\"127250\" SA=\"5\" TP_Start=\"\" "
                    "Mnemonic=\"Heading\"/><x FP=\"Y\"/></Other><!--SW_VERSION = 1.000-->");
    // Row 1 is filled beforehand so the test shows that loading replaces old cell contents rather
    // than merging with them.
    Grid_Data grid = Grid_With(Receive_Rule_Format(), {Rec("old", "old", "Y", "Y", "1", "1")});
    Load_Rule_File(grid, Receive_Rule_Format(), path);
    // Attributes missing from the file read as "N" for TP, FP and Delete and as empty text
    // elsewhere; an explicit empty TP_Start stays empty.
    const QStringList expected_1 = {u"127250"_qs, u"5"_qs, u"N"_qs, u"N"_qs, {}, {}, u"N"_qs, u"Heading"_qs};
    const QStringList expected_2 = {{}, {}, u"N"_qs, u"Y"_qs, {}, {}, u"N"_qs, {}};
    for (int column = 1; column <= 8; ++column) {
        EXPECT_EQ(grid.Cell(1, column), expected_1[column - 1]) << column;
        EXPECT_EQ(grid.Cell(2, column), expected_2[column - 1]) << column;
        // Only two rows are in the file, so row 3 must stay empty.
        EXPECT_TRUE(grid.Cell(3, column).isEmpty()) << column;
    }

    // The send layout reads a file whose root carries the receive name, so the root name is not
    // checked. Its missing FP, Request, Data Change and On Timer flags become "N".
    Write_Test_File(path, "<Receive_NMEA_2000><row Priority=\"3\" PGN=\"1\"/></Receive_NMEA_2000>");
    Grid_Data send = Make_Rule_Grid(Send_Rule_Format(), Texts());
    Load_Rule_File(send, Send_Rule_Format(), path);
    const QStringList expected_send = {u"3"_qs, u"1"_qs, {}, u"N"_qs, {}, u"N"_qs, u"N"_qs, u"N"_qs, {}, {}};
    for (int column = 1; column <= 10; ++column) {
        EXPECT_EQ(send.Cell(1, column), expected_send[column - 1]) << column;
    }

    // A missing file raises nothing and leaves an empty table: the earlier row is gone and the
    // table end is 0.
    Load_Rule_File(send, Send_Rule_Format(), Path("missing.xml"));
    EXPECT_EQ(Rule_Table_End(send, Send_Rule_Format()), 0);
    EXPECT_TRUE(send.Cell(1, 1).isEmpty());
}

// Row 3 has an empty PGN, so the table ends there and row 4 is not written.
TEST_F(Rule_Files, Save_Writes_The_Fixed_Form_Up_To_The_End_Of_The_Table_And_Loads_Back) {
    Grid_Data grid =
        Grid_With(Receive_Rule_Format(),
                  {Rec("0x1F001", "1", "Y", "N", "0", "20"), Rec("127250", "2", "N", "N", "", ""),
                   Rec("", "3", "N", "N", "", ""), Rec("5", "4", "N", "N", "", "")});
    // The mnemonic holds &, quotes and angle brackets, to show they are escaped as XML entities in
    // the attribute.
    grid.Set_Cell(2, 8, QStringLiteral("Heading & \"true\" <deg>"));
    const QString path = Path("NMEA_Rec_Frames.xml");
    Save_Rule_File(grid, Receive_Rule_Format(), path);
    // The file is one line with no XML declaration, attributes in column order and values exactly
    // as typed, such as "0x1F001". It ends with a trailing comment and a newline.
    EXPECT_EQ(Read_Test_File(path).toStdString(),
              "<Receive_NMEA_2000>"
              "<row PGN=\"0x1F001\" SA=\"1\" TP=\"Y\" FP=\"N\" TP_Start=\"0\" TP_NByte=\"20\" Delete=\"N\" "
              "Mnemonic=\"rule\"/>"
              "<row PGN=\"127250\" SA=\"2\" TP=\"N\" FP=\"N\" TP_Start=\"\" TP_NByte=\"\" Delete=\"N\" "
              "Mnemonic=\"Heading &amp; &quot;true&quot; &lt;deg&gt;\"/>"
              "</Receive_NMEA_2000><!--SW_VERSION = 1.000-->\n");

    // Reloading into a fresh grid must give back exactly the two saved rows, cell for cell.
    Grid_Data loaded = Make_Rule_Grid(Receive_Rule_Format(), Texts());
    Load_Rule_File(loaded, Receive_Rule_Format(), path);
    EXPECT_EQ(Rule_Table_End(loaded, Receive_Rule_Format()), 2);
    for (int row = 1; row <= 2; ++row) {
        for (int column = 1; column <= 8; ++column) {
            EXPECT_EQ(loaded.Cell(row, column), grid.Cell(row, column)) << row << ":" << column;
        }
    }

    // 62 send rules, with PGNs 0..61 and a priority " 3" whose leading blank must survive both
    // save and load.
    std::vector<Row> full;
    for (int i = 0; i < 62; ++i) {
        full.push_back(Send(" 3", QByteArray::number(i).constData(), "1", "1", "Y", "100"));
    }
    Grid_Data send = Grid_With(Send_Rule_Format(), full);
    Save_Rule_File(send, Send_Rule_Format(), Path("NMEA_Send_Frames.xml"));
    const QByteArray written = Read_Test_File(Path("NMEA_Send_Frames.xml"));
    // The send file also uses the Receive_NMEA_2000 root, with its own attribute names such as
    // On_Request and SendTimer.
    EXPECT_TRUE(written.startsWith("<Receive_NMEA_2000><row Priority=\" 3\" PGN=\"0\" SA=\"1\" FP=\"N\" "
                                   "TP_NByte=\"1\" On_Request=\"N\" On_Data_Change=\"N\" On_Timer=\"Y\" "
                                   "SendTimer=\"100\" Mnemonic=\"rule\"/>"));
    Grid_Data send_loaded = Make_Rule_Grid(Send_Rule_Format(), Texts());
    Load_Rule_File(send_loaded, Send_Rule_Format(), Path("NMEA_Send_Frames.xml"));
    // All 62 rows come back, in order, with the blank in the priority kept.
    EXPECT_EQ(Rule_Table_End(send_loaded, Send_Rule_Format()), 62);
    EXPECT_EQ(send_loaded.Cell(62, 2), u"61");
    EXPECT_EQ(send_loaded.Cell(1, 1), u" 3");
}

// 63 rules are one more than the grid holds, so loading must fail with an error that names the
// file, in native separators, and the count. Checking the same file must fail as well.
TEST_F(Rule_Files, Refuses_Files_It_Would_Lose_Rules_Of_Or_Cannot_Read) {
    std::vector<Fields> rows(63, Fields{{QStringLiteral("PGN"), QStringLiteral("1")}});
    Write_Rec_Frames(Dir.path(), rows);
    const QString rec = Path("NMEA_Rec_Frames.xml");
    Grid_Data grid = Make_Rule_Grid(Receive_Rule_Format(), Texts());
    try {
        Load_Rule_File(grid, Receive_Rule_Format(), rec);
        ADD_FAILURE() << "63 rules loaded";
    } catch (const Project_Error& error) {
        EXPECT_TRUE(error.Message().contains(QDir::toNativeSeparators(rec))) << error.what();
        EXPECT_TRUE(error.Message().contains(u" 63 rules")) << error.what();
    }
    EXPECT_THROW(Check_Receive_Rules_File(rec, Texts()), Project_Error);

    // With 62 rules the file loads; the rows carry only a PGN, so the check stops at row 1's empty
    // source address.
    rows.pop_back();
    Write_Rec_Frames(Dir.path(), rows);
    EXPECT_EQ(Check_Receive_Rules_File(rec, Texts()),
              u"Error in row 1!! Source Address must be between 0 and 239");

    const QString send = Path("NMEA_Send_Frames.xml");
    Write_Test_File(send, "<Receive_NMEA_2000>\n<row Priority=\"3\" PGN=\"1\">\n</Receive_NMEA_2000>");
    try {
        Check_Send_Rules_File(send, Texts());
        ADD_FAILURE() << "a file that is not well-formed passed";
    } catch (const Project_Error& error) {
        EXPECT_TRUE(error.Message().contains(QDir::toNativeSeparators(send))) << error.what();
        EXPECT_TRUE(error.Message().contains(u"line 3")) << error.what();
    }
    Write_Send_Frames(Dir.path(), {{{QStringLiteral("Priority"), QStringLiteral("3")},
                                    {QStringLiteral("PGN"), QStringLiteral("1")},
                                    {QStringLiteral("SA"), QStringLiteral("1")},
                                    {QStringLiteral("TP_NByte"), QStringLiteral("8")}}});
    // A valid file, and likewise a missing one, is reported as "OK" rather than as an empty
    // result.
    EXPECT_EQ(Check_Send_Rules_File(send), u"OK");
    EXPECT_EQ(Check_Receive_Rules_File(Path("none.xml")), u"OK");
}

// Save must throw rather than write through a symbolic link, into a FIFO, over a directory or
// through a dangling link. Each setup step is asserted so a platform that cannot make one stops
// the test early.
TEST_F(Rule_Files, Save_Refuses_A_Link_A_Fifo_Or_A_Folder_In_Place_Of_The_File) {
    const Grid_Data grid = Grid_With(Receive_Rule_Format(), {Rec("1", "1", "N", "N", "", "")});
    const QString target = Path("elsewhere.xml");
    Write_Test_File(target, "<keep/>");
    const QString link = Path("link.xml");
    ASSERT_TRUE(QFile::link(target, link));
    const QString fifo = Path("fifo.xml");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = Path("folder.xml");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString dangling = Path("dangling.xml");
    ASSERT_TRUE(QFile::link(Path("nowhere.xml"), dangling));
    for (const QString& path : {link, fifo, folder, dangling}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_THROW(Save_Rule_File(grid, Receive_Rule_Format(), path), Project_Error);
    }
    // The link's target keeps its text, and the dangling link's target is never created.
    EXPECT_EQ(Read_Test_File(target), "<keep/>");
    EXPECT_FALSE(QFile::exists(Path("nowhere.xml")));
}

// The compiled receive offsets are running sums of the byte counts. The counts are 8, 16, 43 and
// 4, so the offsets are 0, 8, 24 and 67, and the data size is 71.
TEST_F(Rule_Files, Every_Saved_Rule_Reaches_The_Compiled_Frame_Tables_With_Its_Byte_Count) {
    const Grid_Data rec =
        Grid_With(Receive_Rule_Format(),
                  {Rec("127250", "1", "N", "N", "", ""), Rec("0x1F112", "3", "N", "Y", "2", "16"),
                   Rec("129029", "5", "Y", "N", "0", "43"), Rec("128267", "7", "N", "N", "1", "4")});
    const Grid_Data send = Grid_With(Send_Rule_Format(), {Send("3", "126992", "10", "8", "Y", "1000"),
                                                          Send("6", "130312", "11", "20", "N", "")});
    // Both checks must pass first, so a failure further down cannot come from rules the checks
    // would refuse.
    ASSERT_EQ(Check_Receive_Rules(rec, Texts()), std::nullopt);
    ASSERT_EQ(Check_Send_Rules(send, Texts()), std::nullopt);
    Save_Rule_File(rec, Receive_Rule_Format(), Path("NMEA_Rec_Frames.xml"));
    Save_Rule_File(send, Send_Rule_Format(), Path("NMEA_Send_Frames.xml"));

    Frame_Tables tables;
    Parameter_Block block;
    Build_Frame_Tables(Path("NMEA_Rec_Frames.xml"), Path("NMEA_Send_Frames.xml"), Compile_Inputs{}, tables,
                       block);
    EXPECT_EQ(block.U32(bank_layout::Rec_Frame_Count), 4U);
    EXPECT_EQ(block.U32(bank_layout::Send_Frame_Count), 2U);
    int offset = 0;
    const std::uint32_t pgns[] = {127250, 0x1F112, 129029, 128267};
    for (int row = 1; row <= 4; ++row) {
        SCOPED_TRACE(row);
        const Frame_Entry& entry = tables.Rec[static_cast<std::size_t>(row - 1)];
        // A receive Frame_ID carries the PGN above its low 8 bits.
        EXPECT_EQ(entry.Frame_ID >> 8, pgns[row - 1]);
        EXPECT_EQ(entry.Data_Length, Receive_Rule_Byte_Count(rec, row));
        EXPECT_EQ(entry.Data_Offset, offset);
        offset += Receive_Rule_Byte_Count(rec, row);
    }
    EXPECT_EQ(block.U32(bank_layout::Rec_Data_Size), static_cast<std::uint32_t>(offset));
    // A send Frame_ID packs priority from bit 26, PGN from bit 8 and the source address in the low
    // byte.
    EXPECT_EQ(tables.Send[0].Frame_ID, (3U << 26) + (126992U << 8) + 10U);
    EXPECT_EQ(tables.Send[0].Send_Timer, 1000U);
    // The second send rule follows the first's 8 bytes, giving a send data size of 8 + 20 = 28.
    EXPECT_EQ(tables.Send[1].Data_Offset, 8);
    EXPECT_EQ(tables.Send[1].Data_Length, 20);
    EXPECT_EQ(block.U32(bank_layout::Send_Data_Size), 28U);
}

} // namespace
} // namespace quillan::test
