/*
 * Tests Pgn_Catalogue, both the table shipped from the source tree's TSV file and tables built by
 * Parse from given text. Lookup must return every definition of a PGN, with a range's fallback
 * line last. Unknown PGNs must find nothing except the range around them, and search must need
 * every word in any case. A damaged table must raise Project_Error naming the bad line and field.
 */
#include "core/base/project_error.h"
#include "core/nmea/pgn_catalogue.h"

#include <QFile>
#include <gtest/gtest.h>

namespace quillan {
namespace {

// Definitions of the data file in the source tree: its lines that are neither comments nor the header.
int Definitions_In_Source_File() {
    // QUILLAN_SOURCE_DIR is a string macro joined to the literal at compile time, so the test
    // reads the data file from the source tree rather than from the build.
    QFile file(QStringLiteral(QUILLAN_SOURCE_DIR "/src/core/nmea/data/pgns.tsv"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // Starting at -1 discounts the header line, the first line that is neither blank nor a
    // comment. Only lines whose first character is '#' count as comments.
    int count = -1; // the header line
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty() && !line.startsWith('#')) {
            ++count;
        }
    }
    return count;
}

TEST(Pgn_Catalogue, Shipped_Table_Holds_Every_Definition_Of_The_Data_File) {
    const Pgn_Catalogue& catalogue = Pgn_Catalogue::Shipped();
    EXPECT_EQ(static_cast<int>(catalogue.Definitions().size()), Definitions_In_Source_File());
    // Besides matching the file, the table must be large, so a truncated or empty data file cannot
    // pass on matching counts alone.
    EXPECT_GT(catalogue.Definitions().size(), 500U);
}

TEST(Pgn_Catalogue, Lookup_Gives_Every_Variant_And_The_Range_Line_Last) {
    const Pgn_Catalogue& catalogue = Pgn_Catalogue::Shipped();
    const auto wind = catalogue.Lookup(130306);
    ASSERT_EQ(wind.size(), 1U);
    EXPECT_EQ(wind[0]->Name, u"Wind Data");
    EXPECT_EQ(wind[0]->Frame_Type, Pgn_Frame_Type::Single);
    EXPECT_EQ(wind[0]->Length, 8);
    EXPECT_EQ(wind[0]->Priority, 2);
    EXPECT_EQ(catalogue.Summary(130306), QStringLiteral("Wind Data (Single)"));

    // Proprietary single-frame addressed: four manufacturer variants and the range's fallback line.
    const auto proprietary = catalogue.Lookup(61184);
    // Four variants precede the range's fallback line, which sits at index 4; with variants of
    // differing or no length, the catalogue reports no fixed length for the PGN.
    ASSERT_EQ(proprietary.size(), 5U);
    EXPECT_EQ(proprietary[0]->Name, u"Seatalk: Wireless Keypad Light Control");
    EXPECT_EQ(proprietary[2]->Length, std::nullopt); // Victron's register has no fixed length
    EXPECT_TRUE(proprietary[4]->Fallback);
    EXPECT_TRUE(catalogue.Knows(61184));
    EXPECT_EQ(catalogue.Fixed_Length(61184), std::nullopt);

    const auto group = catalogue.Lookup(126208);
    EXPECT_EQ(group.size(), 8U);
    EXPECT_EQ(catalogue.Frame_Type(126208), Pgn_Frame_Type::Fast);
    // 65240 is the ISO frame type with a fixed length of 9.
    EXPECT_EQ(catalogue.Frame_Type(65240), Pgn_Frame_Type::ISO);
    EXPECT_EQ(catalogue.Fixed_Length(65240), 9);
}

TEST(Pgn_Catalogue, Unknown_Pgns_Find_Nothing_But_Their_Range) {
    const Pgn_Catalogue& catalogue = Pgn_Catalogue::Shipped();
    // 0x3FFFF lies beyond the 0x1FFFF PGN range and must be unknown like the others.
    for (const std::uint32_t pgn : {0U, 12345U, 65400U, 0x3FFFFU}) {
        SCOPED_TRACE(pgn);
        EXPECT_FALSE(catalogue.Knows(pgn));
        EXPECT_EQ(catalogue.Frame_Type(pgn), std::nullopt);
        EXPECT_EQ(catalogue.Summary(pgn), std::nullopt);
    }
    EXPECT_TRUE(catalogue.Lookup(12345).empty());
    // 65400 (0xFF78) lies in the proprietary non-addressed range, which only has a fallback line.
    const Pgn_Definition* range = catalogue.Range_Of(65400);
    ASSERT_NE(range, nullptr);
    // The fallback line covers 65280 up to Range_Last 0xFFFF, so 65400 falls inside it, while
    // 12345 lies in no range.
    EXPECT_EQ(range->Pgn, 65280U);
    EXPECT_EQ(range->Range_Last, 0xFFFFU);
    EXPECT_EQ(catalogue.Range_Of(12345), nullptr);
}

TEST(Pgn_Catalogue, Search_Needs_Every_Word_In_Any_Case) {
    const Pgn_Catalogue& catalogue = Pgn_Catalogue::Shipped();
    // Words are split on blanks and matched without regard to case; a query of only blanks finds
    // nothing.
    const auto wind_data = catalogue.Search(u"wind DATA");
    ASSERT_EQ(wind_data.size(), 1U);
    EXPECT_EQ(wind_data[0]->Pgn, 130306U);
    const auto windlass = catalogue.Search(u"windlass");
    EXPECT_EQ(windlass.size(), 5U);
    EXPECT_TRUE(catalogue.Search(u"wind no-such-word").empty());
    EXPECT_TRUE(catalogue.Search(u"  ").empty());
}

TEST(Pgn_Catalogue, A_Damaged_Table_Names_Its_Line) {
    const QByteArray header = "# comment\npgn\ttype\tlength\tpriority\tfallback\tcomplete\tdescription\n";
    const struct {
        const char* Body;
        const char* Message_Part;
    } cases[] = {
        {"130306\tSingle\t8\t2\t\tyes\tWind Data\n130306\tSlow\t8\t2\t\t\tX\n",
         "line 4 has the frame type \"Slow\""},
        {"130306\tSingle\t8\n", "line 3 has 3 fields"},
        {"abc\tSingle\t8\t2\t\t\tX\n", "line 3 has the PGN \"abc\""},
        {"1\tSingle\teight\t2\t\t\tX\n", "line 3 has the length \"eight\""},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.Body);
        try {
            (void)Pgn_Catalogue::Parse(header + entry.Body, QStringLiteral("t.tsv"));
            ADD_FAILURE() << "no error";
        } catch (const Project_Error& error) {
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8(entry.Message_Part))) << error.what();
        }
    }
    // Text without a header or any definition is refused rather than read as an empty catalogue.
    EXPECT_THROW((void)Pgn_Catalogue::Parse("# only a comment\n", QStringLiteral("t.tsv")), Project_Error);
    const Pgn_Catalogue small =
        Pgn_Catalogue::Parse(header + "130306\tSingle\t8\t2\t\tyes\tWind Data\r\n", QStringLiteral("t.tsv"));
    ASSERT_EQ(small.Definitions().size(), 1U);
    EXPECT_EQ(small.Definitions()[0].Name, u"Wind Data");
}

} // namespace
} // namespace quillan
