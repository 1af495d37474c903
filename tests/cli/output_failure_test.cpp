#include "support/cli_runner.h"
#include "support/project_fixture.h"
#include "support/test_files.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillan {
namespace {

enum class Full_Stream { Out, Err };

// Runs quillan-cli with one of its streams on a device that refuses every write, as a full disk does.
test::Cli_Result Run_With_Full(Full_Stream full, const QStringList& args) {
    QProcess process;
    if (full == Full_Stream::Out) {
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
    } else {
        process.setStandardErrorFile(QStringLiteral("/dev/full"));
    }
    process.start(test::Test_Bin_Dir() + QStringLiteral("/quillan-cli"), args);
    EXPECT_TRUE(process.waitForFinished(60000)) << "quillan-cli did not end";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "quillan-cli crashed";
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Output that did not arrive is a failure, whatever the command: exit status 1, and a failed standard
// output is named on standard error.
TEST(Cli_Output, A_Failed_Write_To_Either_Stream_Exits_With_1) {
    if (!QFileInfo::exists(QStringLiteral("/dev/full"))) {
        GTEST_SKIP() << "this system has no /dev/full";
    }
    QTemporaryDir project;
    // A rule that passes its editor's check, so that compile has no warning to write.
    test::Write_Rec_Frames(project.path(), {{{QStringLiteral("PGN"), QStringLiteral("127250")},
                                             {QStringLiteral("SA"), QStringLiteral("1")}}});
    ASSERT_EQ(test::Run_Cli({QStringLiteral("compile"), project.path()}).Exit_Code, 0);
    const QString bank1 = project.filePath(QStringLiteral("bin/bank1.bin"));
    const QString bank2 = project.filePath(QStringLiteral("bin/bank2.bin"));

    const struct {
        Full_Stream Full;
        QStringList Args;
        int Exit_Code;
    } cases[] = {
        {Full_Stream::Out, {QStringLiteral("--help")}, 1},
        {Full_Stream::Out, {QStringLiteral("--version")}, 1},
        {Full_Stream::Out, {QStringLiteral("texts")}, 1},
        {Full_Stream::Out, {QStringLiteral("compile"), project.path()}, 1},
        {Full_Stream::Out, {QStringLiteral("inspect"), bank1}, 1},
        {Full_Stream::Out, {QStringLiteral("inspect"), QStringLiteral("--json"), bank2}, 1},
        {Full_Stream::Err, {QStringLiteral("frobnicate")}, 1},
        {Full_Stream::Err, {QStringLiteral("compile")}, 1},
        {Full_Stream::Err, {QStringLiteral("inspect"), project.filePath(QStringLiteral("missing.bin"))}, 1},
        // Nothing goes to standard error: a full one changes nothing.
        {Full_Stream::Err, {QStringLiteral("--version")}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.Full == Full_Stream::Out ? "full standard output: " : "full standard error: ") +
                     c.Args.join(u' ').toStdString());
        const test::Cli_Result result = Run_With_Full(c.Full, c.Args);
        EXPECT_EQ(result.Exit_Code, c.Exit_Code) << result.Err.toStdString();
        if (c.Full == Full_Stream::Out) {
            EXPECT_TRUE(result.Err.startsWith("quillan-cli: cannot write to standard output: "))
                << result.Err.toStdString();
        }
    }
}

} // namespace
} // namespace quillan
