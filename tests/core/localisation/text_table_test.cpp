/*
 * Tests the table of program texts: its built-in English defaults, how the lines of a language
 * file become entries, how the file's bytes are decoded, how an unusable file is refused with a
 * message, and how Load_Language picks a file and falls back to English. Most tests write a file
 * into a temporary folder, load it into a fresh table and compare only the entries that differ
 * from English. A test's expectation therefore lists just what the file changed.
 * Changes_From_Defaults builds that comparable map, and Describe turns it into readable failure
 * text.
 */
#include "core/localisation/text_table.h"
#include "support/hostile_files.h"
#include "support/test_files.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace quillan {
namespace {

using namespace Qt::StringLiterals;
using Changes = std::map<int, QString>;

// Every entry of the table that differs from its English default.
Changes Changes_From_Defaults(const Text_Table& table) {
    Changes changes;
    // Walks all Lang_Text_Count entries. The std::map keeps its keys ordered, so two results
    // compare equal whatever order the entries were set in.
    for (int index = 0; index < Lang_Text_Count; ++index) {
        if (table.Text(index) != English_Default_Text(index)) {
            changes[index] = table.Text(index);
        }
    }
    return changes;
}

// Gives "index=[text] " for each entry in index order, for example {12: "Hello"} gives "12=[Hello]
// ".
std::string Describe(const Changes& changes) {
    std::string out;
    for (const auto& [index, text] : changes) {
        out += std::to_string(index) + "=[" + text.toStdString() + "] ";
    }
    return out;
}

class Lng_File : public testing::Test {
protected:
    QString Path(const QString& name) const { return Dir_.filePath(name); }

    // Writes a language file and applies it to a table of English defaults.
    Changes Apply(const QByteArray& bytes) {
        // Every call rewrites the same file name, and the new table below keeps earlier cases from
        // adding up.
        const QString path = Path(QStringLiteral("Test.lng"));
        test::Write_Test_File(path, bytes);
        Text_Table table;
        // The returned message is not looked at here; a refused file simply shows up as an empty
        // change map.
        table.Load_Lng_File(path);
        return Changes_From_Defaults(table);
    }

    QTemporaryDir Dir_;
};

// The UTF-8 byte order mark makes the loader read the text as UTF-8; without it the bytes would be
// taken as Windows-1252.
QByteArray Utf8_With_Bom(const QString& text) {
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

TEST(English_Defaults, Spot_Checks) {
    struct Case {
        int Index;
        const char16_t* Text;
    };
    // Some entries are a single space rather than empty, such as 7, 480 and 4899, so a test of "no
    // text" must not rely on those.
    const Case cases[] = {
        {0, u"Begin"},
        {6, u"Step 6"},
        {7, u" "},
        {9, u"None Configuration Opened "},
        {11, u"Opened Configuration of the Converter : "},
        {18, u"Error! Project not Valid"},
        {306, u" / "},
        {459, u"Insert Third byte of IP Address"},
        {480, u" "},
        {526, u"Insert Second byte of First IP Address for the DHCP"},
        {543, u"1"},
        {553, u"11"},
        {579, u"Error Ethernet!! IP Address 4 must be between 0 and 255"},
        {591, u"Error Ethernet!! DNS 4 must be between 0 and 255"},
        {1101, u"Error in the Copy values!!! Copy a valid row before Paste it"},
        {1704, u"List of keywords"},
        {1979, u"Error NMEA 2000!! TimeOut must be between 0 and 100000s"},
        {3609, u"Exit without save the 1939 Receive Frames List"},
        {3642, u"Are you sure to delete the Row number "},
        {4899, u" "},
    };
    const Text_Table table;
    for (const Case& c : cases) {
        EXPECT_EQ(English_Default_Text(c.Index), QString::fromUtf16(c.Text)) << c.Index;
        // A table built by default holds exactly the English texts.
        EXPECT_EQ(table.Text(c.Index), QString::fromUtf16(c.Text)) << c.Index;
    }
    // Exactly 4900 entries: the last one exists, the next one does not.
    EXPECT_TRUE(English_Default_Text(Lang_Text_Count).isEmpty());
    EXPECT_TRUE(table.Text(Lang_Text_Count).isEmpty());
    EXPECT_TRUE(table.Text(-1).isEmpty());
    EXPECT_TRUE(Changes_From_Defaults(table).empty());
}

TEST_F(Lng_File, Lines_And_Their_Effect) {
    struct Case {
        const char16_t* Content;
        Changes Expected;
    };
    // A key is STR, an optional space, a decimal index from 0 to 4899 or a hex one after $, then a
    // space and '='. The key is case-sensitive, the last line for an entry wins, and lines that
    // are not keys are skipped. A pilcrow ends the text, but a leading one starts a text that
    // keeps its spaces up to the next pilcrow; "/#/" starts a note that is cut off. An empty or
    // blank value changes nothing, while a lone pilcrow sets an empty text.
    const Case cases[] = {
        {u"STR12 =Hello", {{12, u"Hello"_s}}},
        {u"STR 12 = Hello", {{12, u"Hello"_s}}},
        {u"STR12=Hello", {{1, u"Hello"_s}}},
        {u"STR7=x", {}},
        {u"STR30 = \u00B6  Page \u00B6", {{30, u"  Page "_s}}},
        {u"STR30 = \u00B6", {{30, QString()}}},
        {u"STR30 = Hello /#/ translator note", {{30, u"Hello"_s}}},
        {u"STR30 = /#/ only a note", {}},
        {u"STR30 =x /#/ a /#/ b", {{30, u"x"_s}}},
        {u"STR12 =a\u00B6b \u00B6c", {{12, u"a"_s}}},
        {u"STR12 =\u00B6\u00B6x", {{12, QString()}}},
        {u"STR12 =a = b", {{12, u"a = b"_s}}},
        {u"STR12 =a\tb", {{12, u"a\tb"_s}}},
        {u"STR12 =Hello\u00A0", {{12, u"Hello\u00A0"_s}}},
        {u"   STR12 =Hello", {{12, u"Hello"_s}}},
        {u"\t\x01STR12 =Hello \t\x1F", {{12, u"Hello"_s}}},
        {u"str12 =Hello", {}},
        {u"Str12 =Hello", {}},
        {u"STR4899 =Last", {{4899, u"Last"_s}}},
        {u"STR4900 =x", {}},
        {u"STR-1 =x", {}},
        {u"STR0 =First", {{0, u"First"_s}}},
        {u"STR$1F =Hex", {{31, u"Hex"_s}}},
        {u"STRx =Hello", {}},
        {u"STR1 2 =Hello", {}},
        {u"STR12 =", {}},
        {u"STR12 =   ", {}},
        {u"STR12 Hello", {}},
        {u"STR=Hello", {}},
        {u"STR12 =Hello\nSTR12 =World", {{12, u"World"_s}}},
        {u"; heading\n\nSTR12 =Hello\n[Section]\nSTR13 x\nSTR14 =Bye", {{12, u"Hello"_s}, {14, u"Bye"_s}}},
        {u"", {}},
        {u"just text\nno settings here", {}},
    };
    for (const Case& c : cases) {
        const QString content = QString::fromUtf16(c.Content);
        // Each case is written as UTF-8 with the mark, so the pilcrow and the no-break space reach
        // the parser intact.
        const Changes changes = Apply(Utf8_With_Bom(content));
        EXPECT_EQ(changes, c.Expected) << content.toStdString() << " gave " << Describe(changes);
    }
}

TEST_F(Lng_File, Encodings_And_Line_Ends) {
    // Each of \r, \n, \r\n and \n\r separates lines, and the umlaut, sharp s and euro sign check
    // the decoding.
    const QString text = u"STR1 =Gr\u00FC\u00DFe \u20AC\rSTR2 =b\nSTR3 =c\r\nSTR4 =d\n\r"_s;
    const Changes expected = {{1, u"Gr\u00FC\u00DFe \u20AC"_s}, {2, u"b"_s}, {3, u"c"_s}, {4, u"d"_s}};
    QStringEncoder to_le(QStringEncoder::Utf16LE);
    QStringEncoder to_be(QStringEncoder::Utf16BE);
    struct Case {
        const char* Name;
        QByteArray Bytes;
    };
    // The same text in four encodings must give the same entries. A mark selects UTF-8 or UTF-16
    // in either byte order; without one the bytes are Windows-1252, where 0xFC, 0xDF and 0x80 are
    // ü, ß and €.
    const Case cases[] = {
        {"UTF-8 with mark", Utf8_With_Bom(text)},
        {"UTF-16 LE with mark", QByteArray("\xFF\xFE") + QByteArray(to_le(text))},
        {"UTF-16 BE with mark", QByteArray("\xFE\xFF") + QByteArray(to_be(text))},
        {"Windows-1252", QByteArray("STR1 =Gr\xFC\xDF"
                                    "e \x80\rSTR2 =b\nSTR3 =c\r\nSTR4 =d\n\r")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Apply(c.Bytes), expected) << c.Name;
    }
    // Without a mark every byte is one Windows-1252 character: 0x80 to 0x9F are not control characters,
    // 0xB6 is the pilcrow, and UTF-8 is not guessed.
    EXPECT_EQ(Apply(QByteArray("STR5 =\x80\x85\x9F\xB6 cut")), (Changes{{5, u"\u20AC\u2026\u0178"_s}}));
    EXPECT_EQ(Apply(QByteArray("STR5 =\xB6  x")), (Changes{{5, u"  x"_s}}));
    // The two UTF-8 bytes of é stay two Windows-1252 characters, Ã and ©.
    EXPECT_EQ(Apply(QByteArray("STR5 =\xC3\xA9")), (Changes{{5, u"\u00C3\u00A9"_s}}));
    // A dangling last byte of a UTF-16 file is no character.
    EXPECT_EQ(Apply(QByteArray("\xFF\xFE") + QByteArray(to_le(u"STR5 =ok"_s)) + QByteArray("\x41")),
              (Changes{{5, u"ok"_s}}));
}

// A file that cannot be used changes nothing and says why; nothing waits on a named pipe.
TEST_F(Lng_File, A_File_That_Cannot_Be_Used_Changes_Nothing_And_Says_Why) {
    // Made once, as the target of the case with a symbolic link.
    const QString fifo = Path(QStringLiteral("pipe"));
    test::Make_Fifo(fifo);
    struct Case {
        const char* Name;
        std::function<void(const QString& path)> Make;
        QString Reason;
    };
    // Each reason fills the %2 of one common message. The oversize text spells out 16777216 while
    // the file is built from Max_Lng_File_Bytes, so the two must change together.
    const Case cases[] = {
        {"missing", [](const QString&) {}, u"it does not exist"_s},
        {"oversize", [](const QString& p) { test::Make_Sized_File(p, Max_Lng_File_Bytes + 1); },
         u"it is larger than 16777216 bytes, more than any file of its kind can be"_s},
        {"named pipe", [](const QString& p) { test::Make_Fifo(p); },
         u"it is a named pipe, not a regular file"_s},
        {"link to a named pipe", [&](const QString& p) { test::Make_Symlink(fifo, p); },
         u"it is a symbolic link to a named pipe (%1), not a regular file"_s.arg(
             QDir::toNativeSeparators(fifo))},
        {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); },
         u"it is a folder, not a regular file"_s},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Numbered names give every case a path of its own in the same folder.
        const QString path = Path(QStringLiteral("Case%1.lng").arg(++number));
        c.Make(path);
        Text_Table table;
        // A hand-set entry must survive the refused load: a failing file leaves the table as it
        // was rather than resetting it to English.
        table.Set_Text(5, QStringLiteral("kept"));
        EXPECT_EQ(table.Load_Lng_File(path), u"The language file %1 cannot be used: %2."_s.arg(
                                                 QDir::toNativeSeparators(path), c.Reason));
        EXPECT_EQ(Changes_From_Defaults(table), (Changes{{5, u"kept"_s}}));
    }
    test::Write_Test_File(Path(QStringLiteral("Good.lng")), "STR5 =ok");
    Text_Table table;
    // An empty message means the file was used.
    EXPECT_EQ(table.Load_Lng_File(Path(QStringLiteral("Good.lng"))), QString());
    EXPECT_EQ(Changes_From_Defaults(table), (Changes{{5, u"ok"_s}}));
}

// The chosen language's file missing or unusable, and an English.lng that is there but unusable, are
// reported; a missing English.lng is not (English is built in).
TEST_F(Lng_File, Load_Language_Reports_The_Files_It_Could_Not_Use) {
    const QString folder = Dir_.path();
    const auto unusable = [this](const char* name, const QString& reason) {
        return u"The language file %1 cannot be used: %2."_s.arg(
            QDir::toNativeSeparators(Path(QString::fromLatin1(name))), reason);
    };
    test::Make_Fifo(Path(QStringLiteral("Pipe.lng")));
    Text_Table table;
    QStringList problems;
    // The missing chosen file is reported and English is used; with no English.lng there is
    // nothing more to report.
    EXPECT_EQ(Load_Language(table, folder, QStringLiteral("Deutsch"), &problems), u"English"_s);
    EXPECT_EQ(problems, QStringList{unusable("Deutsch.lng", u"it does not exist"_s)});
    problems.clear();
    // Asking for English with no English.lng is no problem, because the English texts are built
    // in.
    EXPECT_EQ(Load_Language(table, folder, QStringLiteral("English"), &problems), u"English"_s);
    EXPECT_EQ(problems, QStringList());
    EXPECT_EQ(Load_Language(table, folder, QStringLiteral("Pipe"), &problems), u"English"_s);
    EXPECT_EQ(problems, QStringList{unusable("Pipe.lng", u"it is a named pipe, not a regular file"_s)});

    problems.clear();
    test::Make_Fifo(Path(QStringLiteral("English.lng")));
    const QString english_pipe = unusable("English.lng", u"it is a named pipe, not a regular file"_s);
    EXPECT_EQ(Load_Language(table, folder, QStringLiteral("English"), &problems), u"English"_s);
    EXPECT_EQ(problems, QStringList{english_pipe});
    problems.clear();
    EXPECT_EQ(Load_Language(table, folder, QStringLiteral("Deutsch"), &problems), u"English"_s);
    // Both problems are listed in order, the chosen file first and English.lng second.
    EXPECT_EQ(problems, (QStringList{unusable("Deutsch.lng", u"it does not exist"_s), english_pipe}));
    // Every load here fell back to the built-in texts, so no entry differs from English.
    EXPECT_TRUE(Changes_From_Defaults(table).empty());
}

TEST_F(Lng_File, Load_Language_With_English_Fallback) {
    const QString folder = Dir_.path();
    test::Write_Test_File(Path(QStringLiteral("Italiano.lng")),
                          Utf8_With_Bom(u"STR0 =Inizio\nSTR18 =Errore\nSTR4899 =Ultimo"_s));
    Text_Table table;

    // Load_Language returns the name of the language now in force.
    EXPECT_EQ(Load_Language(table, folder, QStringLiteral("Italiano")), u"Italiano"_s);
    EXPECT_EQ(Changes_From_Defaults(table),
              (Changes{{0, u"Inizio"_s}, {18, u"Errore"_s}, {4899, u"Ultimo"_s}}));

    // Back to a language without a file, and no English.lng: every entry is English again.
    table.Set_Text(300, QStringLiteral("set by hand"));
    // Entry 300, set by hand, is gone afterwards: a load starts again from the English defaults
    // rather than adding to the current table.
    EXPECT_EQ(Load_Language(table, folder, QStringLiteral("Deutsch")), u"English"_s);
    EXPECT_TRUE(Changes_From_Defaults(table).empty()) << Describe(Changes_From_Defaults(table));

    // With an English.lng, a missing language falls back to it, and "English" itself applies it.
    test::Write_Test_File(Path(QStringLiteral("English.lng")), QByteArray("STR0 =Start\r\n"));
    // An empty name behaves like a missing language.
    for (const QString& name : {u"Deutsch"_s, u"English"_s, QString()}) {
        EXPECT_EQ(Load_Language(table, folder, name), u"English"_s) << name.toStdString();
        EXPECT_EQ(Changes_From_Defaults(table), (Changes{{0, u"Start"_s}})) << name.toStdString();
    }

    // A missing language folder leaves the built-in texts.
    table.Set_Text(1, QStringLiteral("stale"));
    // The stale entry vanishes as well, so the reset to English happens even when the folder
    // itself is missing.
    EXPECT_EQ(Load_Language(table, Path(QStringLiteral("nowhere")), QStringLiteral("Italiano")),
              u"English"_s);
    EXPECT_TRUE(Changes_From_Defaults(table).empty());
}

} // namespace
} // namespace quillan
