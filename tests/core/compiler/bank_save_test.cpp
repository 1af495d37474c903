#include "core/base/open_folder.h"
#include "core/base/project_error.h"
#include "core/compiler/bank_compiler.h"
#include "support/folder_step_hook.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quillan {
namespace {

const Compiled_Banks Old_Pair{QByteArray(2048, 'a'), QByteArray(5000, 'b')};
const Compiled_Banks New_Pair{QByteArray(2048, 'c'), QByteArray(7000, 'd')};

const std::error_code Io_Error = std::make_error_code(std::errc::io_error);
const std::error_code No_Exchange = std::make_error_code(std::errc::function_not_supported);

QStringList Entries(const QString& folder) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A project whose bin holds the old pair beside files of the user: a note, a folder and a link.
class Bin_Fixture {
public:
    Bin_Fixture() {
        Project = Dir_.filePath(QStringLiteral("project"));
        Bin = Project + QStringLiteral("/bin");
        QDir().mkpath(Project);
        Save_Banks(Project, Old_Pair);
        test::Write_Test_File(Bin + QStringLiteral("/notes.txt"), "notes");
        test::Write_Test_File(Bin + QStringLiteral("/old/inner.bin"), "inner");
#if defined(Q_OS_UNIX)
        EXPECT_TRUE(QFile::link(QStringLiteral("notes.txt"), Bin + QStringLiteral("/latest")));
#endif
    }

    // "old", "new", or what bin holds when it is neither pair.
    std::string Pair() const {
        const QByteArray bank1 = test::Read_Test_File(Bin + QStringLiteral("/bank1.bin"));
        const QByteArray bank2 = test::Read_Test_File(Bin + QStringLiteral("/bank2.bin"));
        if (bank1 == Old_Pair.Bank1 && bank2 == Old_Pair.Bank2) {
            return "old";
        }
        if (bank1 == New_Pair.Bank1 && bank2 == New_Pair.Bank2) {
            return "new";
        }
        return "mixed: bank1 of " + std::to_string(bank1.size()) + " bytes, bank2 of " +
               std::to_string(bank2.size()) + " bytes";
    }

    // Empty when the user's files are in bin as they were.
    std::string Lost_Files() const {
        std::string lost;
        if (test::Read_Test_File(Bin + QStringLiteral("/notes.txt")) != "notes") {
            lost += "notes.txt ";
        }
        if (test::Read_Test_File(Bin + QStringLiteral("/old/inner.bin")) != "inner") {
            lost += "old/inner.bin ";
        }
#if defined(Q_OS_UNIX)
        if (QFileInfo(Bin + QStringLiteral("/latest")).symLinkTarget() !=
            Bin + QStringLiteral("/notes.txt")) {
            lost += "latest ";
        }
#endif
        return lost;
    }

    // What the project and bin hold beyond the pair and the user's files.
    QStringList Leftovers() const {
        QStringList left = Entries(Project);
        left.removeOne(QStringLiteral("bin"));
        for (const QString& name : Entries(Bin)) {
            if (!QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin"),
                             QStringLiteral("notes.txt"), QStringLiteral("old"), QStringLiteral("latest")}
                     .contains(name)) {
                left.append(QStringLiteral("bin/") + name);
            }
        }
        return left;
    }

    // A compile without faults brings bin to the new pair, the user's files and nothing else.
    void Expect_Clean_Compile_Mends_It() const {
        Save_Banks(Project, New_Pair);
        EXPECT_EQ(Pair(), "new");
        EXPECT_EQ(Lost_Files(), "");
        EXPECT_EQ(Leftovers(), QStringList());
    }

    QString Project;
    QString Bin;

private:
    QTemporaryDir Dir_;
};

// The ways bin is replaced: exchanged with a fresh folder, or two renames inside it where the exchange
// is refused (a file system without it, or bin the mount point of another file system).
struct Mode {
    const char* Name;
    std::errc Exchange_Refused; // std::errc() for none
};
const Mode Modes[] = {{"exchange", std::errc()},
                      {"renames in bin, no exchange", std::errc::function_not_supported},
                      {"renames in bin, bin a mount point", std::errc::device_or_resource_busy}};

std::error_code Mode_Answer(const Mode& mode, Folder_Step step) {
    return mode.Exchange_Refused != std::errc() && step == Folder_Step::Exchange
               ? std::make_error_code(mode.Exchange_Refused)
               : std::error_code();
}

TEST(Save_Banks, Keep_The_Other_Files_Of_Bin_And_Leave_Nothing_Behind) {
    for (const Mode& mode : Modes) {
        SCOPED_TRACE(mode.Name);
        Bin_Fixture fixture;
        const test::Folder_Step_Scope hook(
            [&](Folder_Step step, const QString&) { return Mode_Answer(mode, step); });
        Save_Banks(fixture.Project, New_Pair);
        EXPECT_EQ(fixture.Pair(), "new");
        EXPECT_EQ(fixture.Lost_Files(), "");
        EXPECT_EQ(fixture.Leftovers(), QStringList());
    }
}

// Each step of the compile's writing made to fail in turn, at its first, second, ... occurrence: bin holds
// a pair after every failure, a failure that comes before the new pair is in place is reported, the
// user's files survive, and the next compile finishes the job.
TEST(Save_Banks, Every_Failing_Step_Leaves_A_Pair_That_The_Next_Compile_Completes) {
    const Folder_Step steps[] = {Folder_Step::Make_Folder, Folder_Step::Create,      Folder_Step::Write,
                                 Folder_Step::Sync,        Folder_Step::Sync_Folder, Folder_Step::Rename,
                                 Folder_Step::Exchange,    Folder_Step::Link,        Folder_Step::Remove};
    int failures = 0;
    for (const Mode& mode : Modes) {
        for (const Folder_Step failing : steps) {
            for (int occurrence = 1;; ++occurrence) {
                SCOPED_TRACE(testing::Message() << mode.Name << ", step " << static_cast<int>(failing)
                                                << " failing at occurrence " << occurrence);
                Bin_Fixture fixture;
                int seen = 0;
                bool threw = false;
                {
                    const test::Folder_Step_Scope hook([&](Folder_Step step, const QString&) {
                        if (const std::error_code answer = Mode_Answer(mode, step)) {
                            return answer;
                        }
                        return step == failing && ++seen == occurrence ? Io_Error : std::error_code();
                    });
                    try {
                        Save_Banks(fixture.Project, New_Pair);
                    } catch (const Project_Error& error) {
                        threw = true;
                        EXPECT_TRUE(error.Message().contains(QDir::toNativeSeparators(fixture.Project)))
                            << error.Message().toStdString();
                    }
                }
                if (seen < occurrence) {
                    break; // the step ran fewer times than that
                }
                ++failures;
                const std::string pair = fixture.Pair();
                EXPECT_TRUE(pair == "old" || pair == "new") << pair;
                if (pair == "old") {
                    EXPECT_TRUE(threw);
                }
                fixture.Expect_Clean_Compile_Mends_It();
            }
        }
    }
    EXPECT_GE(failures, 20); // every mode reached its renames, links, syncs and removals
}

// Two faults at once in the renames inside bin: the second rename fails and so does putting the old
// parameter bank back, or the old bank had to be kept by its bytes. The message says what became of it.
TEST(Save_Banks, A_Failed_Second_Rename_Puts_The_Old_Parameter_Bank_Back_Or_Says_Why_Not) {
    struct Case {
        const char* Name;
        std::set<std::pair<Folder_Step, int>> Failing; // step and occurrence, 0 for every one
        qint64 Old_Bank1_Size;                         // 0: the image; -1: none
        const char* Message;
        const char* Bank1; // "old", "new", "missing"
    };
    const Case cases[] = {
        {"second rename", {{Folder_Step::Rename, 2}}, 0, "was put back as it was.", "old"},
        {"second rename and the putting back",
         {{Folder_Step::Rename, 2}, {Folder_Step::Rename, 3}},
         0,
         "could not be put back",
         "new"},
        {"no second name, so the bytes are kept",
         {{Folder_Step::Link, 0}, {Folder_Step::Rename, 2}},
         0,
         "was put back as it was.",
         "old"},
        {"no second name and a bank too large to keep",
         {{Folder_Step::Link, 0}, {Folder_Step::Rename, 2}},
         qint64(1) << 31,
         "The old one was larger than a parameter bank and was not kept.",
         "missing"},
        {"no old bank", {{Folder_Step::Rename, 2}}, -1, "was removed.", "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Bin_Fixture fixture;
        const QString bank1 = fixture.Bin + QStringLiteral("/bank1.bin");
        QByteArray old_bank1 = Old_Pair.Bank1;
        if (c.Old_Bank1_Size < 0) {
            QFile::remove(bank1);
        } else if (c.Old_Bank1_Size > 0) {
            // A sparse file: reading it whole would take the memory of its size.
            QFile file(bank1);
            if (!file.open(QIODevice::WriteOnly) || !file.resize(c.Old_Bank1_Size)) {
                ADD_FAILURE() << "cannot make the large bank";
                continue;
            }
        }
        std::map<Folder_Step, int> seen;
        {
            const test::Folder_Step_Scope hook([&](Folder_Step step, const QString&) {
                if (step == Folder_Step::Exchange) {
                    return No_Exchange;
                }
                const bool fails =
                    c.Failing.count({step, ++seen[step]}) != 0 || c.Failing.count({step, 0}) != 0;
                return fails ? Io_Error : std::error_code();
            });
            try {
                Save_Banks(fixture.Project, New_Pair);
                ADD_FAILURE() << "saved";
            } catch (const Project_Error& error) {
                EXPECT_TRUE(error.Message().contains(QLatin1String(c.Message)))
                    << error.Message().toStdString();
                EXPECT_TRUE(error.Message().contains(QStringLiteral("bank2.bin")))
                    << error.Message().toStdString();
            }
        }
        const std::string expected = c.Bank1;
        if (expected == "missing") {
            EXPECT_FALSE(QFileInfo::exists(bank1));
        } else {
            EXPECT_EQ(test::Read_Test_File(bank1), expected == "old" ? old_bank1 : New_Pair.Bank1);
        }
        EXPECT_EQ(test::Read_Test_File(fixture.Bin + QStringLiteral("/bank2.bin")), Old_Pair.Bank2);
        EXPECT_EQ(fixture.Leftovers(), QStringList());
        fixture.Expect_Clean_Compile_Mends_It();
    }
}

#if defined(Q_OS_LINUX)
// The compile killed before each of its steps in turn (in a child process): bin holds both old images or
// both new ones every time, and the next compile leaves the new pair, the user's files and nothing else.
TEST(Save_Banks, A_Kill_At_Any_Step_Leaves_A_Pair) {
    int kills = 0;
    for (int step_number = 1;; ++step_number) {
        SCOPED_TRACE(testing::Message() << "killed before step " << step_number);
        Bin_Fixture fixture;
        const pid_t child = fork();
        if (child < 0) {
            ADD_FAILURE() << "fork failed";
            break;
        }
        if (child == 0) {
            int steps = 0;
            Set_Folder_Step_Hook([&](Folder_Step, const QString&) {
                if (++steps == step_number) {
                    std::raise(SIGKILL);
                }
                return std::error_code();
            });
            try {
                Save_Banks(fixture.Project, New_Pair);
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(fixture.Pair(), "new");
            break; // the compile has fewer steps
        }
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            ADD_FAILURE() << "the child ended with status " << status;
            break;
        }
        ++kills;
        const std::string pair = fixture.Pair();
        EXPECT_TRUE(pair == "old" || pair == "new") << pair;
        fixture.Expect_Clean_Compile_Mends_It();
    }
    EXPECT_GE(kills, 8);
}

// Another program swaps a folder for a link to a folder elsewhere while the compile runs: every write is
// relative to the folders the compile opened, so nothing lands elsewhere, and a bin that changed under the
// compile is reported.
TEST(Save_Banks, A_Folder_Swapped_For_A_Link_Meanwhile_Sends_Nothing_Elsewhere) {
    struct Case {
        const char* Name;
        bool Exchange;
        Folder_Step Swap_At;
        bool Swap_Project;   // else bin
        const char* Message; // empty: no error
        const char* Pair_In_Moved;
    };
    const Case cases[] = {
        {"bin, before the images are created", true, Folder_Step::Create, false,
         "another program replaced the folder while the images were written", "old"},
        {"bin, just before the exchange", true, Folder_Step::Exchange, false, "another program had replaced",
         "old"},
        {"bin, before the renames inside it", false, Folder_Step::Rename, false, "", "new"},
        {"the project, before the images are created", true, Folder_Step::Create, true, "", "new"},
        {"the project, before the renames", false, Folder_Step::Rename, true, "", "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Bin_Fixture fixture;
        QTemporaryDir outside;
        const QString swapped = c.Swap_Project ? fixture.Project : fixture.Bin;
        const QString moved = swapped + QStringLiteral(".moved");
        bool done = false;
        {
            const test::Folder_Step_Scope hook([&](Folder_Step step, const QString&) {
                if (step == c.Swap_At && !done) {
                    done = true;
                    EXPECT_TRUE(QDir().rename(swapped, moved));
                    EXPECT_TRUE(QFile::link(outside.path(), swapped));
                }
                return !c.Exchange && step == Folder_Step::Exchange ? No_Exchange : std::error_code();
            });
            try {
                Save_Banks(fixture.Project, New_Pair);
                EXPECT_STREQ(c.Message, "");
            } catch (const Project_Error& error) {
                EXPECT_TRUE(*c.Message != '\0' && error.Message().contains(QLatin1String(c.Message)))
                    << error.Message().toStdString();
            }
        }
        EXPECT_TRUE(done);
        EXPECT_EQ(Entries(outside.path()), QStringList());
        const QString moved_bin = c.Swap_Project ? moved + QStringLiteral("/bin") : moved;
        const QByteArray bank1 = test::Read_Test_File(moved_bin + QStringLiteral("/bank1.bin"));
        EXPECT_EQ(bank1, std::string(c.Pair_In_Moved) == "old" ? Old_Pair.Bank1 : New_Pair.Bank1);
        EXPECT_EQ(test::Read_Test_File(moved_bin + QStringLiteral("/notes.txt")), QByteArray("notes"));
    }
}
#endif

} // namespace
} // namespace quillan
