#include "core/shell/program_start.h"
#include "support/test_files.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace quillan {
namespace {

using namespace std::chrono_literals;

QString Sleeper() {
    return test::Test_Bin_Dir() + QStringLiteral("/quillan_test_sleeper");
}

bool Wait_For_File(const QString& path) {
    QDeadlineTimer deadline(30000);
    while (!QFile::exists(path) && !deadline.hasExpired()) {
        QThread::msleep(20);
    }
    return QFile::exists(path);
}

TEST(Start_Program, Waits_For_A_Program_That_Ends_Within_The_Limit) {
    QTemporaryDir dir;
    // The marker path holds a blank and shell characters: the program gets it as one literal argument.
    const QString marker = dir.filePath(QStringLiteral("done; touch x $(y)"));
    const Program_Result result =
        Start_Program(Sleeper(), QStringLiteral("50 \"%1\"").arg(marker), true, 60000ms);
    EXPECT_EQ(result, Program_Result::Ended);
    EXPECT_TRUE(QFile::exists(marker)); // it ran to its end before Start_Program returned
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));
}

TEST(Start_Program, Returns_At_The_Limit_And_Leaves_The_Program_Running) {
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("late"));
    const Program_Result result =
        Start_Program(Sleeper(), QStringLiteral("1500 %1").arg(marker), false, 100ms);
    EXPECT_EQ(result, Program_Result::Time_Limit);
    EXPECT_FALSE(QFile::exists(marker)); // still running when the wait ended
    EXPECT_TRUE(Wait_For_File(marker));  // and it went on to its end
}

TEST(Run_Program, Reports_The_Exit_Status_And_Why_A_Launch_Failed) {
    QTemporaryDir dir;
    System_Clock clock;
    const Program_Run failed = Run_Program(
        Sleeper(), QStringLiteral("0 \"%1\" 7").arg(dir.filePath(QStringLiteral("m"))), true, 60000ms, clock);
    EXPECT_EQ(failed.Result, Program_Result::Ended);
    EXPECT_EQ(failed.Exit_Status, 7);
    const Program_Run missing =
        Run_Program(dir.filePath(QStringLiteral("missing")), QString(), true, 60000ms, clock);
    EXPECT_EQ(missing.Result, Program_Result::Not_Started);
    EXPECT_FALSE(missing.Reason.isEmpty());
}

TEST(Start_Program, A_Program_That_Cannot_Start_Returns_At_Once) {
    QTemporaryDir dir;
    EXPECT_EQ(Start_Program(dir.filePath(QStringLiteral("missing.exe")), QString(), true, 60000ms),
              Program_Result::Not_Started);
    // A folder is not a program either.
    EXPECT_EQ(Start_Program(dir.path(), QString(), true, 60000ms), Program_Result::Not_Started);
}

} // namespace
} // namespace quillan
