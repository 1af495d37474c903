/*
 * Starts quillan-cli as a child process, waits up to one minute for it and returns its exit code
 * and both output streams. A hang or a crash records a test failure but still returns what was
 * read.
 */
#include "support/cli_runner.h"

#include "support/test_files.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace quillan::test {

Cli_Result Run_Cli(const QStringList& args, const QString& working_dir) {
    return Run_Cli_At(Test_Bin_Dir() + QStringLiteral("/quillan-cli"), args, working_dir);
}

Cli_Result Run_Cli_At(const QString& program, const QStringList& args, const QString& working_dir) {
    QProcess process;
    process.setWorkingDirectory(working_dir);
    process.start(program, args);
    // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(process.waitForFinished(60000)) << "quillan-cli did not end";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "quillan-cli crashed";
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace quillan::test
