/*
 * Runs the pgn subcommand, which looks up PGNs in the tool's catalogue by number or by words, and
 * checks its text and JSON output. Status is 0 when something is found, 1 when nothing is, and 2
 * for wrong arguments.
 */
#include "support/cli_runner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace quillan {
namespace {

using test::Cli_Result;
using test::Run_Cli;

TEST(Cli_Pgn, Number_In_Decimal_Or_Hexadecimal_Prints_Every_Variant) {
    // 61184 is 0xEF00, so the decimal and 0x forms must give identical output. This PGN has five
    // lines, one of them the fallback for its range.
    const Cli_Result decimal = Run_Cli({QStringLiteral("pgn"), QStringLiteral("61184")});
    EXPECT_EQ(decimal.Exit_Code, 0);
    EXPECT_EQ(decimal.Out.count('\n'), 5);
    EXPECT_TRUE(decimal.Out.contains("Victron: VE.Can Register"));
    EXPECT_TRUE(decimal.Out.contains("[fallback for the range]"));
    const Cli_Result hex = Run_Cli({QStringLiteral("pgn"), QStringLiteral("0xEF00")});
    EXPECT_EQ(hex.Out, decimal.Out);
    // $1FD02 is 130306, printed on one line as number, hex, frame type, length, priority and name.
    const Cli_Result dollar = Run_Cli({QStringLiteral("pgn"), QStringLiteral("$1FD02")});
    EXPECT_EQ(dollar.Exit_Code, 0);
    EXPECT_EQ(dollar.Out, QByteArray("130306  0x1FD02  Single  length 8    priority 2  Wind Data\n"));
}

TEST(Cli_Pgn, Words_And_Json) {
    // The words match regardless of case, and the single definition shows that only Wind Data
    // holds both.
    const Cli_Result words = Run_Cli(
        {QStringLiteral("pgn"), QStringLiteral("--json"), QStringLiteral("WIND"), QStringLiteral("data")});
    EXPECT_EQ(words.Exit_Code, 0);
    const QJsonObject document = QJsonDocument::fromJson(words.Out).object();
    EXPECT_TRUE(document.value(QStringLiteral("Known")).toBool());
    const QJsonArray definitions = document.value(QStringLiteral("Definitions")).toArray();
    ASSERT_EQ(definitions.size(), 1);
    const QJsonObject wind = definitions.at(0).toObject();
    EXPECT_EQ(wind.value(QStringLiteral("PGN")).toInt(), 130306);
    EXPECT_EQ(wind.value(QStringLiteral("FrameType")).toString(), QStringLiteral("Single"));
    EXPECT_EQ(wind.value(QStringLiteral("Length")).toInt(), 8);
}

TEST(Cli_Pgn, Nothing_Found_And_Usage_Errors) {
    struct Case {
        QStringList Args;
        int Exit_Code;
        const char* Err_Part;
    };
    // 65400 is 0xFF78, so the message names the range 0xFF00-0xFFFF it lies in. Words that no name
    // holds all of also give status 1.
    const Case cases[] = {
        {{QStringLiteral("12345")}, 1, "PGN 12345 is unknown to the catalogue"},
        {{QStringLiteral("65400")}, 1, "it lies in the range 0xFF00-0xFFFF"},
        {{QStringLiteral("no-such-name")}, 1, "no PGN name holds all of: no-such-name"},
        {{}, 2, "missing NUMBER or WORDS"},
        {{QStringLiteral("--frob"), QStringLiteral("1")}, 2, "unknown option '--frob'"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Args.join(u' ').toStdString());
        const Cli_Result result = Run_Cli(QStringList{QStringLiteral("pgn")} + entry.Args);
        EXPECT_EQ(result.Exit_Code, entry.Exit_Code);
        EXPECT_TRUE(result.Err.contains(entry.Err_Part)) << result.Err.constData();
    }
}

} // namespace
} // namespace quillan
