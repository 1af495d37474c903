/*
 * Checks the top-level entry of quillan-cli: --help and --version exit 0 with their text on
 * standard output, while an unknown command exits 2 and writes nothing there.
 */
#include "support/cli_runner.h"

#include <gtest/gtest.h>

namespace quillan {
namespace {

using test::Cli_Result;
using test::Run_Cli;

TEST(Cli, Help_Version_And_Usage_Errors) {
    const Cli_Result help = Run_Cli({QStringLiteral("--help")});
    EXPECT_EQ(help.Exit_Code, 0);
    EXPECT_TRUE(help.Out.contains("compile PROJECT_DIR"));
    const Cli_Result version = Run_Cli({QStringLiteral("--version")});
    EXPECT_EQ(version.Exit_Code, 0);
    EXPECT_EQ(version.Out, QByteArray("quillan-cli 1.000\n"));
    // With no arguments at all the program exits 2, the same status as an unknown command.
    const Cli_Result none = Run_Cli({});
    EXPECT_EQ(none.Exit_Code, 2);
    const Cli_Result unknown = Run_Cli({QStringLiteral("frobnicate")});
    EXPECT_EQ(unknown.Exit_Code, 2);
    EXPECT_TRUE(unknown.Err.contains("unknown command"));
    EXPECT_TRUE(unknown.Out.isEmpty());
}

} // namespace
} // namespace quillan
