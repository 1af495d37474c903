#include "support/test_files.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace quillan {
namespace {

struct Cli_Result {
    int Exit_Code = -1;
    QByteArray Out;
    QByteArray Err;
};

Cli_Result Run_Cli(const QStringList& args) {
    QProcess process;
    process.start(test::Test_Bin_Dir() + QStringLiteral("/quillan-cli"), args);
    process.waitForFinished(60000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

TEST(Cli, Help_Version_And_Usage_Errors) {
    const Cli_Result help = Run_Cli({QStringLiteral("--help")});
    EXPECT_EQ(help.Exit_Code, 0);
    EXPECT_TRUE(help.Out.contains("compile PROJECT_DIR"));
    const Cli_Result version = Run_Cli({QStringLiteral("--version")});
    EXPECT_EQ(version.Exit_Code, 0);
    EXPECT_EQ(version.Out, QByteArray("quillan-cli 1.000\n"));
    const Cli_Result none = Run_Cli({});
    EXPECT_EQ(none.Exit_Code, 2);
    const Cli_Result unknown = Run_Cli({QStringLiteral("frobnicate")});
    EXPECT_EQ(unknown.Exit_Code, 2);
    EXPECT_TRUE(unknown.Err.contains("unknown command"));
    EXPECT_TRUE(unknown.Out.isEmpty());
}

} // namespace
} // namespace quillan
