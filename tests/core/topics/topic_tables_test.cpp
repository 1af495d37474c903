/*
 * Tests the MQTT topic tables: the checker that validates the publish and subscribe grids, the
 * layout those grids are built with, and the XML file they are saved to and loaded from. Grid_With
 * fills a fresh grid from rows made by Pub and Sub, whose values follow the tables' column order.
 * Each check case is then run through Check_Topic_Tables, and its first error message is compared
 * as text. The Topic_Files fixture gives each test a temporary folder and two empty grids. Its
 * Load turns a thrown Project_Error into its message, so load failures compare as text too.
 */
#include "core/base/project_error.h"
#include "core/localisation/text_table.h"
#include "core/topics/topic_tables.h"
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

// One default-built table, made on first call through a function-local static, is shared by every
// grid and check in this file.
const Text_Table& Texts() {
    static const Text_Table texts;
    return texts;
}

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// Cells are addressed from 1: entry r of rows lands in grid row r + 1, and value c lands in column
// c + 1, so column 0 is never written. For example, the fourth value of the first row, the Data
// Type, goes to cell (1, 4). Rows past rows.size() stay as Make_Topic_Grid left them.
Grid_Data Grid_With(const Topic_Table_Format& format, const std::vector<Row>& rows) {
    Grid_Data grid = Make_Topic_Grid(format, Texts());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            grid.Set_Cell(static_cast<int>(r) + 1, static_cast<int>(c) + 1, rows[r][c]);
        }
    }
    return grid;
}

// Publish row: Topic, Retained, QoS, Data Type, Dimension, Position, IP Address, Input Template, Template,
// OnChange, Mnemonic.
Row Pub(const char* topic, const char* qos, const char* type, const char* dimension, const char* position,
        const char* templ = "$VALUE$") {
    // Only topic, QoS, data type, dimension, position and template vary. The other columns get
    // fixed values, which the save test expects back verbatim in the XML.
    return {S(topic),     S("N"),          S(qos),   S(type), S(dimension),          S(position),
            S("1.2.3.4"), S("in $X$ $Y$"), S(templ), S("Y"),  S("a published value")};
}

// Subscribe row: Topic, Retained, QoS, Data Type, Dimension, Position, IP Address, Port, Type,
// Input Template, Template, Mnemonic.
Row Sub(const char* topic, const char* qos, const char* type, const char* dimension, const char* position,
        const char* templ = "$VALUE$") {
    // The Input Template "odd $" has a single dollar. Because rows built here still pass the
    // checks, only the Template column's dollars are counted.
    return {S(topic),     S("N"),   S(qos),   S(type),    S(dimension), S(position),
            S("5.6.7.8"), S("502"), S("UDP"), S("odd $"), S(templ),     S("a subscribed value")};
}

// One case of the table-driven check test: the rows for each grid, and the single message
// Check_Topic_Tables must return for them.
struct Check_Case {
    const char* Name;
    std::vector<Row> Publish;
    std::vector<Row> Subscribe;
    const char* Message; // nullptr: both tables pass
};

// The cases fix the order of the checks within a row: Data Type, then Dimension for that type,
// then Position (0 to 1439), then QoS (0 to 2), then the template's dollar count. The publish
// table is checked before the subscribe table, and only the first failure is reported. Data types
// match regardless of case and surrounding spaces, so " float " and "FLOAT" are both taken as
// Float.
TEST(Topic_Tables, Checks_In_Their_Order_With_Their_Messages) {
    // A non-numeric dimension such as "abc" fails with its data type's own message. "0x8" is
    // accepted as an Int width, and "$10" as a position. A blank or whitespace-only topic ends a
    // table, so rows after it are not checked, even with QoS 9. Templates pass with an even number
    // of dollars whatever the keywords are: "$UNKNOWN$" and "$$" pass, while "$VALUE" and three
    // dollars fail.
    const Check_Case cases[] = {
        {"empty tables", {}, {}, nullptr},
        {"every data type at its dimensions",
         {Pub("a", "0", "Int", "1", "0"), Pub("b", "1", "Int", "2", "0"), Pub("c", "2", "Int", "4", "0"),
          Pub("d", "0", "Int", "8", "0"), Pub("e", "0", "Float", "4", "0"), Pub("f", "0", "Float", "8", "0"),
          Pub("g", "0", "String", "1", "0"), Pub("h", "0", "Base64", "200", "0"),
          Pub("i", "0", "other", "1", "0")},
         {Sub("a", "0", " float ", "8", "1439")},
         nullptr},
        {"no data type",
         {Pub("a", "0", "Int", "4", "0"), Pub("b", "0", "  ", "4", "0")},
         {},
         "Error row 2!! [MQTT Publish] Data Type must be selected"},
        {"int of 3 bytes",
         {Pub("a", "0", "int", "3", "0")},
         {},
         "Error row 1!! [MQTT Publish] Dimension must be equal to 1 or 2 or 4 or 8"},
        {"int of 16 bytes",
         {Pub("a", "0", "Int", "16", "0")},
         {},
         "Error row 1!! [MQTT Publish] Dimension must be equal to 1 or 2 or 4 or 8"},
        {"float of 2 bytes",
         {Pub("a", "0", "Float", "2", "0")},
         {},
         "Error row 1!! [MQTT Publish] Dimension must be equal to 4 or 8"},
        {"float of 1 byte",
         {},
         {Sub("a", "0", "FLOAT", "1", "0")},
         "Error row 1!! [MQTT Subscribe] Dimension must be equal to 4 or 8"},
        {"string of 0 bytes",
         {Pub("a", "0", "String", "0", "0")},
         {},
         "Error row 1!! [MQTT Publish] Dimension must be major of 0"},
        {"dimension abc, int",
         {Pub("a", "0", "Int", "abc", "0")},
         {},
         "Error row 1!! [MQTT Publish] Dimension must be equal to 1 or 2 or 4 or 8"},
        {"dimension abc, float",
         {Pub("a", "0", "Float", "abc", "0")},
         {},
         "Error row 1!! [MQTT Publish] Dimension must be equal to 4 or 8"},
        {"dimension abc, base64",
         {},
         {Sub("a", "0", "Base64", "abc", "0")},
         "Error row 1!! [MQTT Subscribe] Dimension must be major of 0"},
        {"hexadecimal dimension", {Pub("a", "0", "Int", "0x8", "$10")}, {}, nullptr},
        {"publish position 1439 passes, 1440 fails",
         {Pub("a", "0", "Int", "4", "1439"), Pub("b", "0", "Int", "4", "1439"),
          Pub("c", "0", "Int", "4", "1440")},
         {},
         "Error row 3!! [MQTT Publish] Position must be beetween 0 and 1439"},
        {"negative position",
         {},
         {Sub("a", "0", "Int", "4", "-1")},
         "Error row 1!! [MQTT Subscribe] Position must be beetween 0 and 1439"},
        {"no position",
         {},
         {Sub("a", "0", "Int", "4", "")},
         "Error row 1!! [MQTT Subscribe] Position must be beetween 0 and 1439"},
        {"QoS never chosen",
         {Pub("a", "", "Int", "4", "0")},
         {},
         "Error row 1!! [MQTT Publish] QoS must be selected"},
        {"QoS 3",
         {},
         {Sub("a", "0", "Int", "4", "0"), Sub("b", "3", "Int", "4", "0")},
         "Error row 2!! [MQTT Subscribe] QoS must be selected"},
        {"QoS -1",
         {},
         {Sub("a", "-1", "Int", "4", "0")},
         "Error row 1!! [MQTT Subscribe] QoS must be selected"},
        {"QoS is checked after Position",
         {Pub("a", "", "Int", "4", "1440")},
         {},
         "Error row 1!! [MQTT Publish] Position must be beetween 0 and 1439"},
        {"QoS is checked before the template",
         {Pub("a", "x", "Int", "4", "0", "$VALUE")},
         {},
         "Error row 1!! [MQTT Publish] QoS must be selected"},
        {"templates with even dollar counts",
         {Pub("a", "0", "Int", "4", "0", "{\"t\":\"$TIME$\",\"v\":$VALUE$}"),
          Pub("b", "0", "Int", "4", "0", ""), Pub("c", "0", "Int", "4", "0", "$$"),
          Pub("d", "0", "Int", "4", "0", "$UNKNOWN$"), Pub("e", "0", "Int", "4", "0", "no keyword")},
         {},
         nullptr},
        {"template $VALUE",
         {Pub("a", "0", "Int", "4", "0", "$VALUE")},
         {},
         "Error row 1!! [MQTT Publish] Template not Correct, Check the Keywords"},
        {"template with three dollars",
         {},
         {Sub("a", "0", "Int", "4", "0", "$VALUE$ $")},
         "Error row 1!! [MQTT Subscribe] Template not Correct, Check the Keywords"},
        {"the publish table is checked first",
         {Pub("a", "0", "", "4", "0")},
         {Sub("a", "0", "", "4", "0")},
         "Error row 1!! [MQTT Publish] Data Type must be selected"},
        {"a blank topic ends the table",
         {Pub("a", "0", "Int", "4", "0"), Pub(" \t", "9", "", "", ""), Pub("c", "9", "", "", "")},
         {Sub("", "9", "", "", "")},
         nullptr},
        {"hidden columns are not checked",
         {Pub("a", "0", "Int", "4", "0")},
         {Sub("a", "0", "Int", "4", "0")},
         nullptr},
    };
    for (const Check_Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both grids are built anew for each case, so no case's rows leak into the next.
        const std::optional<QString> message =
            Check_Topic_Tables(Grid_With(Publish_Topic_Format(), c.Publish),
                               Grid_With(Subscribe_Topic_Format(), c.Subscribe), Texts());
        // A missing message is mapped to "(passes)", so passing and failing cases compare in one
        // expectation, and a mismatch prints both texts.
        EXPECT_EQ(message.value_or(QStringLiteral("(passes)")),
                  c.Message != nullptr ? S(c.Message) : QStringLiteral("(passes)"));
    }
}

// A fresh grid has 1024 rows, and one more column than a Pub or Sub row has values. Column 0 is
// left out of the loops below, which start at 1.
TEST(Topic_Tables, Grids_Have_1024_Rows_And_Their_Columns) {
    const Grid_Data publish = Make_Topic_Grid(Publish_Topic_Format(), Texts());
    const Grid_Data subscribe = Make_Topic_Grid(Subscribe_Topic_Format(), Texts());
    EXPECT_EQ(publish.Last_Row(), 1024);
    EXPECT_EQ(subscribe.Last_Row(), 1024);
    EXPECT_EQ(publish.Column_Count(), 12);
    EXPECT_EQ(subscribe.Column_Count(), 13);
    // Hidden columns are shown as "-", so the joined text records what the user sees. Publish
    // hides IP Address, Input Template and OnChange. Subscribe hides Retained, IP Address, Port,
    // Type and Input Template.
    QStringList shown;
    for (int column = 1; column < publish.Column_Count(); ++column) {
        shown.append(publish.Column(column).Visible ? publish.Column(column).Header : QStringLiteral("-"));
    }
    EXPECT_EQ(shown.join(u','), u"Topic,Retained,QoS,Data Type,Dimension,Position,-,-,Template,-,Mnemonic");
    shown.clear();
    for (int column = 1; column < subscribe.Column_Count(); ++column) {
        shown.append(subscribe.Column(column).Visible ? subscribe.Column(column).Header
                                                      : QStringLiteral("-"));
    }
    EXPECT_EQ(shown.join(u','), u"Topic,-,QoS,Data Type,Dimension,Position,-,-,-,-,Template,Mnemonic");
    // Template is an editable list offering $VALUE$, and OnChange is a check box. Template_Column,
    // 9 in publish and 11 in subscribe, matches the template's place in Pub and Sub rows.
    EXPECT_EQ(publish.Column(9).Kind, Cell_Kind::Editable_List);
    EXPECT_EQ(publish.Column(9).Items, QStringList{u"$VALUE$"_qs});
    EXPECT_EQ(subscribe.Column(9).Items, (QStringList{u"TCP"_qs, u"UDP"_qs}));
    EXPECT_EQ(subscribe.Column(4).Items, (QStringList{u"Int"_qs, u"Float"_qs, u"String"_qs, u"Base64"_qs}));
    EXPECT_EQ(publish.Column(10).Kind, Cell_Kind::Check_Box);
    EXPECT_EQ(Publish_Topic_Format().Template_Column, 9);
    EXPECT_EQ(Subscribe_Topic_Format().Template_Column, 11);
}

// Each test gets its own temporary folder, removed with the fixture, and two empty grids that Load
// fills in place.
class Topic_Files : public testing::Test {
protected:
    // Paths inside the temporary folder. The default name is the file saved, loaded and checked in
    // these tests.
    QString Path(const char* name = "MQTT_Set_Topic.xml") const { return Dir.filePath(S(name)); }

    // Loads the file into fresh grids; the error text, or "" when it loaded.
    QString Load(const QString& path) {
        try {
            Load_Topic_File(Publish, Subscribe, path);
            return {};
        } catch (const Project_Error& error) {
            return error.Message();
        }
    }

    QTemporaryDir Dir;
    Grid_Data Publish = Make_Topic_Grid(Publish_Topic_Format(), Texts());
    Grid_Data Subscribe = Make_Topic_Grid(Subscribe_Topic_Format(), Texts());
};

TEST_F(Topic_Files, Save_Writes_Every_Column_In_Attribute_Order_And_Loads_Back) {
    // Row 3's topic is a single space, which ends the table, so only rows 1 and 2 are written and
    // "dropped" never reaches the file. The subscribe topic keeps its outer spaces, because only a
    // blank topic is treated specially.
    Publish = Grid_With(Publish_Topic_Format(), {Pub("boat/heading", "1", "Int", "2", "0",
                                                     "{\r\n  \"h\": $VALUE$,\n  \"t\": \"$TIME$\"\n}"),
                                                 Pub("boat/<&\"name\">", "", "", "", "", ""),
                                                 Pub(" ", "0", "", "", ""), Pub("dropped", "0", "", "", "")});
    Subscribe = Grid_With(Subscribe_Topic_Format(), {Sub(" set/rudder ", "2", "Float", "4", "12")});
    const QString path = Path();
    Save_Topic_File(Publish, Subscribe, path);
    // Attributes follow column order, and the subscribe Type column is written as EthType. The
    // characters <, &, > and quotes are escaped. Carriage returns and newlines in the template
    // become &#13; and &#10;, so they survive the round trip.
    EXPECT_EQ(
        Read_Test_File(path).toStdString(),
        "<MQTT_Set_Topic><MQTT_Publish>"
        "<row Topic=\"boat/heading\" Retained=\"N\" QoS=\"1\" DataType=\"Int\" Dimension=\"2\" "
        "Position=\"0\" "
        "IPAddress=\"1.2.3.4\" InputTemplate=\"in $X$ $Y$\" "
        "Template=\"{&#13;&#10;  &quot;h&quot;: $VALUE$,&#10;  &quot;t&quot;: &quot;$TIME$&quot;&#10;}\" "
        "OnChange=\"Y\" Mnemonic=\"a published value\"/>"
        "<row Topic=\"boat/&lt;&amp;&quot;name&quot;&gt;\" Retained=\"N\" QoS=\"\" DataType=\"\" "
        "Dimension=\"\" "
        "Position=\"\" IPAddress=\"1.2.3.4\" InputTemplate=\"in $X$ $Y$\" Template=\"\" OnChange=\"Y\" "
        "Mnemonic=\"a published value\"/>"
        "</MQTT_Publish><MQTT_Subscribe>"
        "<row Topic=\" set/rudder \" Retained=\"N\" QoS=\"2\" DataType=\"Float\" Dimension=\"4\" "
        "Position=\"12\" IPAddress=\"5.6.7.8\" Port=\"502\" EthType=\"UDP\" InputTemplate=\"odd $\" "
        "Template=\"$VALUE$\" Mnemonic=\"a subscribed value\"/>"
        "</MQTT_Subscribe></MQTT_Set_Topic><!--SW_VERSION = 1.000-->\n");

    // Loading into new grids must reproduce every cell of the two saved rows, the second row's
    // empty values included, and leave row 3 empty.
    Grid_Data publish = Make_Topic_Grid(Publish_Topic_Format(), Texts());
    Grid_Data subscribe = Make_Topic_Grid(Subscribe_Topic_Format(), Texts());
    Load_Topic_File(publish, subscribe, path);
    EXPECT_EQ(Topic_Table_End(publish), 2);
    EXPECT_EQ(Topic_Table_End(subscribe), 1);
    for (int row = 1; row <= 2; ++row) {
        for (int column = 1; column < publish.Column_Count(); ++column) {
            EXPECT_EQ(publish.Cell(row, column), Publish.Cell(row, column)) << row << ":" << column;
        }
    }
    for (int column = 1; column < subscribe.Column_Count(); ++column) {
        EXPECT_EQ(subscribe.Cell(1, column), Subscribe.Cell(1, column)) << column;
    }
    EXPECT_TRUE(publish.Cell(3, 1).isEmpty());

    // With both tables empty, each section is written as an empty element, and the trailing
    // version comment is still appended.
    Save_Topic_File(Make_Topic_Grid(Publish_Topic_Format(), Texts()),
                    Make_Topic_Grid(Subscribe_Topic_Format(), Texts()), path);
    EXPECT_EQ(Read_Test_File(path).toStdString(),
              "<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe/></MQTT_Set_Topic><!--SW_VERSION = 1.000-->\n");
}

TEST_F(Topic_Files, Load_Fills_Missing_Optional_Attributes_And_Takes_Rows_By_Position) {
    // The root is named Any, the sections come in reverse order, and the rows are named item and
    // x, yet the file loads. Rows are taken by their place inside MQTT_Publish and MQTT_Subscribe.
    // Only Topic, Retained, QoS and Mnemonic are present; the other columns load empty, except
    // OnChange, which becomes "N".
    Write_Test_File(Path(),
                    "<?xml version=\"1.0\"?><Any><MQTT_Subscribe><item Topic=\"in\" Retained=\"\" QoS=\"0\" "
                    "Mnemonic=\"m\"/></MQTT_Subscribe><MQTT_Publish><row Topic=\"out\" Retained=\"Y\" "
                    "QoS=\"2\" Mnemonic=\"\" Template=\"a&#10;b\"/><x Topic=\"\" Retained=\"\" QoS=\"\" "
                    "Mnemonic=\"\"/></MQTT_Publish></Any>");
    // Three stale rows, which the load must clear.
    Publish = Grid_With(Publish_Topic_Format(), {Pub("old", "1", "", "", ""), Pub("old", "1", "", "", ""),
                                                 Pub("old", "1", "", "", "")});
    ASSERT_EQ(Load(Path()), QString());
    // Expected publish row 1, columns 1 to 11. The &#10; in the template is read back as a
    // newline.
    const QStringList publish_1 = {u"out"_qs, u"Y"_qs, u"2"_qs, {}, {}, {}, {}, {}, u"a\nb"_qs, u"N"_qs, {}};
    for (int column = 1; column <= 11; ++column) {
        EXPECT_EQ(Publish.Cell(1, column), publish_1[column - 1]) << column;
        EXPECT_TRUE(Publish.Cell(3, column).isEmpty()) << "the old rows are gone: " << column;
    }
    // Row 2 has an empty topic but still gets the default OnChange.
    EXPECT_EQ(Publish.Cell(2, 10), u"N");
    EXPECT_EQ(Subscribe.Cell(1, 1), u"in");
    EXPECT_EQ(Subscribe.Cell(1, 12), u"m");
    EXPECT_TRUE(Subscribe.Cell(1, 9).isEmpty());
    // The checker reads the same file. Row 1 has no DataType, so the first error concerns the
    // publish data type.
    EXPECT_EQ(Check_Topics_File(Path(), Texts()), u"Error row 1!! [MQTT Publish] Data Type must be selected");

    // A missing file is no error: the load leaves both tables empty, and the check reports OK.
    ASSERT_EQ(Load(Path("missing.xml")), QString());
    EXPECT_EQ(Topic_Table_End(Publish), 0);
    EXPECT_EQ(Check_Topics_File(Path("missing.xml"), Texts()), u"OK");
}

// A missing required attribute stops the load part way. Rows read before the bad one stay in the
// grid, as each case's Publish_Rows shows. The message carries the file's native path and the
// failing row and section, and Check_Topics_File throws for the same file.
TEST_F(Topic_Files, A_Row_Without_A_Required_Attribute_Stops_The_Load_With_Its_Place) {
    const struct {
        const char* Name;
        const char* Xml;
        const char* Expected; // part of the message
        int Publish_Rows;     // rows filled before the failure
    } cases[] = {
        {"publish row 2 without Mnemonic",
         "<MQTT_Set_Topic><MQTT_Publish><row Topic=\"a\" Retained=\"N\" QoS=\"0\" Mnemonic=\"\"/>"
         "<row Topic=\"b\" Retained=\"N\" QoS=\"0\"/></MQTT_Publish><MQTT_Subscribe/></MQTT_Set_Topic>",
         "row 2 of MQTT_Publish has no attribute Mnemonic", 1},
        {"subscribe row 1 without Retained",
         "<MQTT_Set_Topic><MQTT_Publish><row Topic=\"a\" Retained=\"N\" QoS=\"0\" "
         "Mnemonic=\"\"/></MQTT_Publish>"
         "<MQTT_Subscribe><row Topic=\"b\" QoS=\"0\" Mnemonic=\"\"/></MQTT_Subscribe></MQTT_Set_Topic>",
         "row 1 of MQTT_Subscribe has no attribute Retained", 1},
        {"publish row without QoS",
         "<MQTT_Set_Topic><MQTT_Publish><row Topic=\"a\" Retained=\"N\" Mnemonic=\"\"/></MQTT_Publish>"
         "<MQTT_Subscribe/></MQTT_Set_Topic>",
         "row 1 of MQTT_Publish has no attribute QoS", 0},
        {"no subscribe section",
         "<MQTT_Set_Topic><MQTT_Publish><row Topic=\"a\" Retained=\"N\" QoS=\"0\" "
         "Mnemonic=\"\"/></MQTT_Publish>"
         "</MQTT_Set_Topic>",
         "has no MQTT_Subscribe element", 1},
        {"no publish section", "<MQTT_Set_Topic><MQTT_Subscribe/></MQTT_Set_Topic>",
         "has no MQTT_Publish element", 0},
        {"not well-formed", "<MQTT_Set_Topic>\n<MQTT_Publish>\n</MQTT_Set_Topic>", "line 3", 0},
    };
    // The same fixture grids are reused for every case. A case expecting 0 rows after one that
    // left 1 shows that each load empties the grids first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Write_Test_File(Path(), c.Xml);
        const QString message = Load(Path());
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(Path()))) << message.toStdString();
        EXPECT_TRUE(message.contains(S(c.Expected))) << message.toStdString();
        EXPECT_EQ(Topic_Table_End(Publish), c.Publish_Rows);
        EXPECT_THROW(Check_Topics_File(Path(), Texts()), Project_Error);
    }
}

// Write_Topics writes the default-named file from lists of attribute sets. 1024 rows per section
// is the most that still loads and checks.
TEST_F(Topic_Files, A_Section_Of_More_Than_1024_Rows_Is_Refused_Before_Anything_Is_Filled) {
    const Fields row = {{u"Topic"_qs, u"t"_qs},      {u"Retained"_qs, u"N"_qs},  {u"QoS"_qs, u"0"_qs},
                        {u"DataType"_qs, u"Int"_qs}, {u"Dimension"_qs, u"4"_qs}, {u"Position"_qs, u"0"_qs},
                        {u"Mnemonic"_qs, u""_qs}};
    Write_Topics(Dir.path(), std::vector<Fields>(1024, row), std::vector<Fields>(1024, row));
    EXPECT_EQ(Check_Topics_File(Path(), Texts()), u"OK");
    ASSERT_EQ(Load(Path()), QString());
    EXPECT_EQ(Topic_Table_End(Publish), 1024);

    // With 1025 subscribe rows the load is refused, with the count in its message. The 1024
    // publish rows from the previous load are gone too, so a refused load leaves empty grids
    // rather than partial ones.
    Write_Topics(Dir.path(), {row}, std::vector<Fields>(1025, row));
    const QString message = Load(Path());
    EXPECT_TRUE(message.contains(u"1025 rows in MQTT_Subscribe")) << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(Path()))) << message.toStdString();
    EXPECT_EQ(Topic_Table_End(Publish), 0) << "nothing is filled";
    EXPECT_THROW(Check_Topics_File(Path(), Texts()), Project_Error);
}

// Save must throw rather than write through a symbolic link, into a named pipe, over a folder, or
// through a link whose target does not exist. The link's target keeps its content, and the
// dangling link's target is not created.
TEST_F(Topic_Files, Save_Refuses_A_Link_A_Fifo_Or_A_Folder_In_Place_Of_The_File) {
    Publish = Grid_With(Publish_Topic_Format(), {Pub("a", "0", "Int", "4", "0")});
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
        EXPECT_THROW(Save_Topic_File(Publish, Subscribe, path), Project_Error);
    }
    EXPECT_EQ(Read_Test_File(target), "<keep/>");
    EXPECT_FALSE(QFile::exists(Path("nowhere.xml")));
}

} // namespace
} // namespace quillan::test
