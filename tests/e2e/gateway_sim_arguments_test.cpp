/*
 * Starts the gateway simulator program with help requests and bad arguments, and checks its exit
 * code and output. Help, alone or after another flag, prints usage on standard output and exits 0
 * without starting to listen. An unknown argument or an address that is not loopback exits 2 with
 * the reason on standard error.
 */
#include "support/test_files.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace quillan {
namespace {

TEST(Gateway_Simulator, Help_Prints_Usage_And_Ends_Well_While_A_Wrong_Argument_Fails) {
    const struct Case {
        QStringList Arguments;
        int Exit_Code;
        // An empty string is contained in any byte array, so "" puts no condition on that stream.
        const char* Stdout_Has; // "" when nothing is expected there
        const char* Stderr_Has;
    } cases[] = {
        {{QStringLiteral("--help")}, 0, "usage: quillan-gateway-sim", ""},
        {{QStringLiteral("-h")}, 0, "--drop-percent N", ""},
        {{QStringLiteral("--silent"), QStringLiteral("--help")}, 0, "usage:", ""},
        {{QStringLiteral("--bogus")}, 2, "", "unknown argument --bogus"},
        {{QStringLiteral("--address"), QStringLiteral("10.0.0.1"), QStringLiteral("--help")},
         2,
         "",
         "loopback"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Arguments.join(u' ').toStdString());
        QProcess simulator;
        simulator.start(test::Test_Bin_Dir() + QStringLiteral("/quillan-gateway-sim"), c.Arguments);
        // The simulator gets 10 seconds to finish.
        EXPECT_TRUE(simulator.waitForFinished(10'000));
        EXPECT_EQ(simulator.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(simulator.exitCode(), c.Exit_Code);
        const QByteArray out = simulator.readAllStandardOutput();
        const QByteArray err = simulator.readAllStandardError();
        EXPECT_TRUE(out.contains(c.Stdout_Has)) << out.toStdString();
        EXPECT_TRUE(err.contains(c.Stderr_Has)) << err.toStdString();
        if (c.Exit_Code == 0) {
            EXPECT_FALSE(out.contains("listening")) << "the simulator must not start";
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        }
    }
}

} // namespace
} // namespace quillan
