#include "support/hostile_files.h"
#include "support/project_fixture.h"
#include "support/test_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quillan {
namespace {

struct Run_Result {
    int Status = -1; // the exit status, or 128 + the signal that ended the program
    QByteArray Err;
};

// Runs quillan-cli with standard output on /dev/null or on a pipe whose reader is already gone, and
// standard error in a file. A run that does not end within a minute is killed and fails the test.
Run_Result Run_With_Stdout(const QStringList& args, bool closed_pipe, const QString& err_file) {
    std::vector<QByteArray> words{QFile::encodeName(test::Test_Bin_Dir() + QStringLiteral("/quillan-cli"))};
    for (const QString& arg : args) {
        words.push_back(QFile::encodeName(arg));
    }
    std::vector<char*> argv;
    for (QByteArray& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    int out = -1;
    if (closed_pipe) {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        ::close(ends[0]);
        out = ends[1];
    } else {
        out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    }
    const QByteArray err_path = QFile::encodeName(err_file);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out);
    EXPECT_EQ(spawned, 0);
    if (spawned != 0) {
        return {};
    }
    Run_Result result;
    QElapsedTimer waited;
    waited.start();
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (waited.elapsed() > 60'000) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "quillan-cli did not end within a minute";
            break;
        }
        QThread::msleep(5);
    }
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.Err = test::Read_Test_File(err_file);
    return result;
}

// What lies outside the program's own files: devices, pipes and logs that never end, links that lead
// nowhere, a document in an encoding that hides its attributes, a reader of standard output that has
// gone. Each is refused or bounded with exit status 1 and a message naming it, never a hang, a crash or
// memory that grows with the input.
TEST(Cli_Hostile_Inputs, Are_Refused_Or_Bounded) {
    QTemporaryDir dir;
    const auto at = [&dir](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
    const QString project = at("project");
    ASSERT_TRUE(QDir().mkpath(project));
    test::Write_Rec_Frames(project, {{{QStringLiteral("PGN"), QStringLiteral("127250")}}});
    const QString fifo = at("bus.fifo");
    test::Make_Fifo(fifo);
    // A log of 512 MB without one line break (made without writing its bytes).
    const QString endless_line = at("zeros.log");
    test::Make_Sized_File(endless_line, 512LL * 1024 * 1024);

    const auto project_with = [&](const char* name, const std::function<void(const QString& file)>& make) {
        const QString folder = at(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        test::Write_Rec_Frames(folder, {{{QStringLiteral("PGN"), QStringLiteral("127250")}}});
        make(QDir(folder).filePath(QStringLiteral("NMEA_Rec_Frames.xml")));
        return folder;
    };
    const QString utf7 = project_with("utf7", [](const QString& file) {
        QFile::remove(file);
        test::Write_Test_File(file, "<?xml version=\"1.0\" encoding=\"UTF-7\"?><Receive_NMEA_2000><row "
                                    "PGN+AD0AIg-127250+ACI-/></Receive_NMEA_2000>");
    });
    const QString dangling = project_with("dangling", [&](const QString& file) {
        QFile::remove(file);
        test::Make_Symlink(at("gone.xml"), file);
    });
    const QString loop = project_with("loop", [](const QString& file) {
        QFile::remove(file);
        test::Make_Symlink(file + QStringLiteral(".2"), file);
        test::Make_Symlink(file, file + QStringLiteral(".2"));
    });

    const struct {
        const char* Name;
        QStringList Args;
        bool Closed_Pipe;
        int Status;
        QString Err; // a part of standard error
    } cases[] = {
        {"/dev/zero as a log",
         {u"replay"_qs, project, u"/dev/zero"_qs},
         false,
         1,
         u"cannot read /dev/zero: it is a device, not a regular file."_qs},
        {"a named pipe without a writer as a log",
         {u"replay"_qs, project, fifo},
         false,
         1,
         QStringLiteral("cannot read %1: it is a named pipe, not a regular file.").arg(fifo)},
        {"a log of 512 MB in one line", {u"replay"_qs, project, endless_line}, false, 0, {}},
        {"a receive rule file in UTF-7",
         {u"compile"_qs, utf7},
         false,
         1,
         u"NMEA_Rec_Frames.xml is not a valid XML document (line 1, column 31): it declares the encoding \"UTF-7\""_qs},
        {"a dangling link as a receive rule file",
         {u"compile"_qs, dangling},
         false,
         1,
         u"NMEA_Rec_Frames.xml: it is a symbolic link to a path where nothing is"_qs},
        {"a link loop as a receive rule file",
         {u"compile"_qs, loop},
         false,
         1,
         u"NMEA_Rec_Frames.xml: it is a symbolic link to itself through a loop of links"_qs},
        {"standard output a pipe whose reader is gone",
         {u"--version"_qs},
         true,
         1,
         u"quillan-cli: cannot write to standard output: "_qs + QString::fromLocal8Bit(std::strerror(EPIPE))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Run_Result result = Run_With_Stdout(c.Args, c.Closed_Pipe, at("err.txt"));
        EXPECT_EQ(result.Status, c.Status) << result.Err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(result.Err).contains(c.Err)) << result.Err.toStdString();
    }
    for (const QString& folder : {dangling, loop}) {
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("bin/bank2.bin"))))
            << "a compile that refused a file wrote no images";
    }
    // None of the runs held the log in memory: the largest child stayed far below the 512 MB log.
    rusage usage{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 256L * 1024) << "kB";
}

// A log that another program keeps writing: the replay ends at what the log held when it was opened.
TEST(Cli_Hostile_Inputs, A_Growing_Log_Ends_Where_It_Was_When_Opened) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("growing.log"));
    test::Write_Rec_Frames(dir.path(), {{{QStringLiteral("PGN"), QStringLiteral("127250")}}});
    test::Write_Test_File(log, QByteArray("(1.0) can0 11FC1063#00\n").repeated(10'000));
    QProcess writer;
    writer.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("while :; do echo '(2.0) can0 11FC1063#00'; done >> '%1'").arg(log)});
    ASSERT_TRUE(writer.waitForStarted());
    const Run_Result result =
        Run_With_Stdout({u"replay"_qs, dir.path(), log}, false, dir.filePath(QStringLiteral("err")));
    writer.kill();
    writer.waitForFinished();
    EXPECT_EQ(result.Status, 0) << result.Err.toStdString();
}

} // namespace
} // namespace quillan
