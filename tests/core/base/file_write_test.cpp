/*
 * Tests the two file writers, Write_File and Write_Project_File, each run through every case by
 * way of the Writers table, and Remove_Staged_Leftovers. A write goes through the Folder_Step
 * stages create, write, sync, rename and sync folder. Folder_Step_Scope installs a hook that sees
 * each stage and can fail it or act between stages, so tests can make a stage fail or swap the
 * folder for a link midway. The checks expect a failed write to leave the old content, no
 * temporary file, and an error naming the path and the system's reason. The writers are expected
 * to differ in their wording for links and in refusing a project folder that is itself a link.
 */
#include "core/base/file_write.h"
#include "core/base/open_folder.h"
#include "core/base/project_error.h"
#include "core/base/project_file_write.h"
#include "support/folder_step_hook.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif
#if defined(Q_OS_LINUX)
#include <sys/sysmacros.h>
#endif

namespace quillan {
namespace {

// One writer under test: its name goes into the traces, and both functions take a path and the
// bytes.
struct Writer {
    const char* Name;
    std::function<void(const QString&, const QByteArray&)> Write;
};

const Writer Writers[] = {{"Write_File", Write_File}, {"Write_Project_File", Write_Project_File}};

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Sorted names of everything in the folder, hidden and system entries included, so a leftover
// temporary file shows up whatever it is called.
QStringList Entries(const QString& folder) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

TEST(File_Write, Replaces_Whole_File) {
    for (const Writer& writer : Writers) {
        SCOPED_TRACE(writer.Name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.bin"));
        // The first write makes a 100-byte file, so the shorter second write shows that no old
        // tail remains.
        writer.Write(path, QByteArray(100, 'x'));
        // The new file keeps the old one's permissions (a file with a password stays private).
        const QFileDevice::Permissions private_file = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        EXPECT_TRUE(QFile::setPermissions(path, private_file));
        writer.Write(path, QByteArray("short"));
        EXPECT_EQ(test::Read_Test_File(path), QByteArray("short"));
#if defined(Q_OS_UNIX)
        // Besides the owner bits, Qt reports ReadUser and WriteUser for the current user. Masking
        // those leaves the owner, group and other bits to compare.
        EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), private_file);
#endif
        // Only a.bin is left, so each write's temporary file was renamed or removed.
        EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("a.bin")});
    }
}

TEST(File_Write, Failures_Name_The_Path_And_The_Reason) {
    // The folder does not exist, so the write is refused before anything is created, and the
    // message names both the file and the folder.
    const QString path = QStringLiteral("/nonexistent-folder/x.bin");
    for (const Writer& writer : Writers) {
        SCOPED_TRACE(writer.Name);
        try {
            writer.Write(path, QByteArray("x"));
            ADD_FAILURE() << "written";
        } catch (const Project_Error& error) {
            EXPECT_EQ(
                error.Message(),
                QStringLiteral("Cannot write the file %1: its folder %2 does not exist or is not a folder.")
                    .arg(Native(path), Native(QStringLiteral("/nonexistent-folder"))));
        }
    }
}

// Every step of a write that fails leaves the old file as it was and no temporary file, and the error
// names the file and the system's reason. A failed sync of the folder comes after the rename: the file is
// new, and the error says so.
TEST(File_Write, Every_Failing_Step_Is_Reported_And_Keeps_The_Old_File) {
    // Error_Text gives the reason in the words the writers use, so the check holds however the
    // system phrases an I/O error.
    const std::error_code io_error = std::make_error_code(std::errc::io_error);
    const QString reason = Error_Text(io_error);
    struct Case {
        Folder_Step Step;
        const char* Name;
        bool Replaced;
    };
    // Replaced is true only for the folder sync. It comes after the rename, so the new content is
    // already in place and only the error tells of the failure.
    const Case cases[] = {{Folder_Step::Create, "create", false},
                          {Folder_Step::Write, "write", false},
                          {Folder_Step::Sync, "sync", false},
                          {Folder_Step::Rename, "rename", false},
                          {Folder_Step::Sync_Folder, "sync folder", true}};
    for (const Writer& writer : Writers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << writer.Name << ", " << c.Name);
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("Quillan.xml"));
            test::Write_Test_File(path, "old");
            int hits = 0;
            // The hook fails the chosen stage with io_error and lets every other stage through by
            // returning an empty error_code. hits counts how often the chosen stage was reached.
            const test::Folder_Step_Scope hook([&](Folder_Step step, const QString&) {
                hits += step == c.Step ? 1 : 0;
                return step == c.Step ? io_error : std::error_code();
            });
            try {
                writer.Write(path, QByteArray("new"));
                ADD_FAILURE() << "no error";
            } catch (const Project_Error& error) {
                EXPECT_TRUE(error.Message().startsWith(
                    QStringLiteral("Cannot write the file %1: ").arg(Native(path))))
                    << error.Message().toStdString();
                EXPECT_TRUE(error.Message().contains(reason)) << error.Message().toStdString();
            }
            // The failing stage was reached exactly once in the write.
            EXPECT_EQ(hits, 1);
            EXPECT_EQ(test::Read_Test_File(path), QByteArray(c.Replaced ? "new" : "old"));
            // Only the target remains, so each failure path removed its temporary file.
            EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("Quillan.xml")});
        }
    }
}

#if defined(Q_OS_UNIX)
// Lowers the largest file this process may write, as a full disk would stop a write part of the way.
class File_Size_Limit {
public:
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring it makes
    // the write fail with an error instead, which the writers must then report. Only the soft
    // limit is lowered.
    explicit File_Size_Limit(rlim_t bytes) {
        Old_Handler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &Old_);
        rlimit limit = Old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit, then the signal handler, in the reverse of the constructor's order.
    ~File_Size_Limit() {
        setrlimit(RLIMIT_FSIZE, &Old_);
        std::signal(SIGXFSZ, Old_Handler_);
    }
    // Not copyable, so the old limit and handler are put back exactly once.
    File_Size_Limit(const File_Size_Limit&) = delete;
    File_Size_Limit& operator=(const File_Size_Limit&) = delete;

private:
    rlimit Old_{};
    void (*Old_Handler_)(int) = nullptr;
};

// A write that stops part of the way leaves the file it was to replace exactly as it was, and no
// temporary file beside it.
TEST(File_Write, A_Write_Cut_Short_Keeps_The_Old_File) {
    for (const Writer& writer : Writers) {
        SCOPED_TRACE(writer.Name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bank2.bin"));
        // The 3000-byte old file is written before the limit is set; the new 65536 bytes cannot
        // fit under 4096.
        const QByteArray old_content(3000, 'o');
        test::Write_Test_File(path, old_content);
        {
            // The limit lives only in this block, so the checks below read the files without it.
            const File_Size_Limit limit(4096);
            EXPECT_THROW(writer.Write(path, QByteArray(64 * 1024, 'n')), Project_Error);
        }
        EXPECT_EQ(test::Read_Test_File(path), old_content);
        EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("bank2.bin")});
    }
}

// Every way a file's place can point elsewhere is refused, naming it, and nothing is written anywhere.
// A project's folder that is itself a link is refused too; other files' folders are taken as they are.
TEST(File_Write, Refuses_Links_Devices_Pipes_And_Folders) {
    // A victim outside the project: any write that followed a link would change its content or add
    // a file beside it.
    QTemporaryDir outside;
    const QString outside_file = outside.filePath(QStringLiteral("victim"));
    test::Write_Test_File(outside_file, "precious");
    const QString project_link =
        QStringLiteral("it is a symbolic link. A project's files are written only as regular "
                       "files, never through a link; remove the link.");
    const QString program_link =
        QStringLiteral("it is a symbolic link. The program writes its files only as regular "
                       "files, never through a link; remove the link.");
    const QString link = QStringLiteral("link");
    const QString not_regular =
        QStringLiteral("it exists and is not a regular file (it is a folder, a device "
                       "or a pipe).");
    // Each case places one entry in a fresh project folder and names the file to write, relative
    // to that folder.
    struct Case {
        const char* Name;
        std::function<bool(const QString& folder)> Make; // false when this system cannot make it
        const char* File;                                // relative to the folder
        QString Reason;                                  // empty: the folder is refused
    };
    const Case cases[] = {
        {"link to a file elsewhere",
         [&](const QString& f) { return QFile::link(outside_file, f + QStringLiteral("/p.xml")); }, "p.xml",
         link},
        {"dangling link",
         [&](const QString& f) {
             return QFile::link(outside.filePath(QStringLiteral("new")), f + QStringLiteral("/p.xml"));
         },
         "p.xml", link},
        {"link to a device",
         [](const QString& f) {
             return QFile::link(QStringLiteral("/dev/null"), f + QStringLiteral("/p.xml"));
         },
         "p.xml", link},
        {"device node",
         []([[maybe_unused]] const QString& f) {
#if defined(Q_OS_LINUX)
             // On systems other than Linux no node is made, and the case is skipped.
             return mknod(QFile::encodeName(f + QStringLiteral("/p.xml")).constData(), S_IFCHR | 0600,
                          makedev(1, 3)) == 0;
#else
             return false;
#endif
         },
         "p.xml", not_regular},
        {"named pipe",
         [](const QString& f) {
             return mkfifo(QFile::encodeName(f + QStringLiteral("/p.xml")).constData(), 0600) == 0;
         },
         "p.xml", not_regular},
        {"folder", [](const QString& f) { return QDir(f).mkdir(QStringLiteral("p.xml")); }, "p.xml",
         not_regular},
        {"folder that is a link",
         [&](const QString& f) { return QFile::link(outside.path(), f + QStringLiteral("/bin")); },
         "bin/victim", QString()},
    };
    for (const Writer& writer : Writers) {
        // The writers are told apart by name. Only Write_Project_File is expected to refuse a
        // folder that is a link and to use the project wording for links.
        const bool project_writer = QLatin1String(writer.Name) == QLatin1String("Write_Project_File");
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << writer.Name << ", " << c.Name);
            // Write_File takes a linked folder as it is, so that case is checked only for the
            // project writer.
            if (c.Reason.isEmpty() && !project_writer) {
                continue;
            }
            QTemporaryDir project;
            if (!c.Make(project.path())) {
                continue; // a device node needs privileges this run may not have
            }
            const QString path = project.filePath(QString::fromLatin1(c.File));
            // The expected message depends on the case. A linked folder names both the file and
            // the folder, a link uses the writer's own wording, and anything else uses the shared
            // text about folders, devices and pipes.
            const QString expected =
                c.Reason.isEmpty()
                    ? QStringLiteral(
                          "Cannot write the file %1: its folder %2 is a symbolic link. A project's files "
                          "are written only inside the project.")
                          .arg(Native(path), Native(project.filePath(QStringLiteral("bin"))))
                    : QStringLiteral("Cannot write the file %1: %2")
                          .arg(Native(path), c.Reason != link ? c.Reason
                                             : project_writer ? project_link
                                                              : program_link);
            try {
                writer.Write(path, QByteArray("new"));
                ADD_FAILURE() << "written";
            } catch (const Project_Error& error) {
                EXPECT_EQ(error.Message().toStdString(), expected.toStdString());
            }
            // The victim and the outside folder are unchanged, and the project still holds only
            // the one entry that Make put there.
            EXPECT_EQ(test::Read_Test_File(outside_file), QByteArray("precious"));
            EXPECT_EQ(Entries(outside.path()), QStringList{QStringLiteral("victim")});
            EXPECT_EQ(Entries(project.path()).size(), 1);
        }
    }
}

// The folder is opened once: another program that replaces it by a link between the check and the write
// changes nothing, the file lands in the folder that was opened, wherever it now is.
TEST(File_Write, A_Folder_Swapped_For_A_Link_Meanwhile_Changes_Nothing) {
    for (const Writer& writer : Writers) {
        // The swap is tried at two points: before the temporary file is created and before the
        // rename.
        for (const Folder_Step swap_at : {Folder_Step::Create, Folder_Step::Rename}) {
            SCOPED_TRACE(testing::Message()
                         << writer.Name << ", swapped before step " << static_cast<int>(swap_at));
            QTemporaryDir top;
            QTemporaryDir outside;
            const QString folder = top.filePath(QStringLiteral("project"));
            const QString moved = top.filePath(QStringLiteral("moved"));
            test::Write_Test_File(folder + QStringLiteral("/ParGen.xml"), "old");
            bool swapped = false;
            const test::Folder_Step_Scope hook([&](Folder_Step step, const QString&) {
                // The hook runs for every stage, and swapped limits the swap to the first time the
                // chosen stage is reached.
                if (step == swap_at && !swapped) {
                    swapped = true;
                    // The folder moves away and a link to the outside folder takes its name, so a
                    // writer that looked the path up again would write outside.
                    EXPECT_TRUE(QDir().rename(folder, moved));
                    EXPECT_TRUE(QFile::link(outside.path(), folder));
                }
                return std::error_code();
            });
            writer.Write(folder + QStringLiteral("/ParGen.xml"), QByteArray("new"));
            EXPECT_TRUE(swapped);
            // The new content is in the moved folder, so the writer kept using the folder it had
            // opened.
            EXPECT_EQ(test::Read_Test_File(moved + QStringLiteral("/ParGen.xml")), QByteArray("new"));
            EXPECT_TRUE(Entries(outside.path()).isEmpty())
                << Entries(outside.path()).join(u' ').toStdString();
        }
    }
}
#endif

// What an interrupted save left beside its file goes; nothing else does.
TEST(Project_File_Write, Removes_Only_The_Leftovers_Of_Its_Own_File) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("bank1.bin"));
    // A leftover is the target's name, a dot, six characters and ".tmp". Each kept name breaks one
    // part of that: five characters, an extra suffix, another file's name, or a longer prefix.
    const QStringList leftovers = {QStringLiteral("bank1.bin.Ab3dE9.tmp"),
                                   QStringLiteral("bank1.bin.zzzzzz.tmp")};
    const QStringList kept = {QStringLiteral("bank1.bin"),
                              QStringLiteral("bank1.bin.backup"),
                              QStringLiteral("bank1.bin.Ab3dE.tmp"),
                              QStringLiteral("bank1.bin.Ab3dE9.tmp.keep"),
                              QStringLiteral("bank2.bin.Ab3dE9.tmp"),
                              QStringLiteral("xbank1.bin.Ab3dE9.tmp")};
    for (const QString& name : leftovers + kept) {
        test::Write_Test_File(dir.filePath(name), "x");
    }
    // Given the target's path, it looks only at names beside that file.
    Remove_Staged_Leftovers(target);
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(Entries(dir.path()), expected);
}

} // namespace
} // namespace quillan
