/*
 * Checks, on Unix only, that every place the program writes a file outside a project refuses a
 * symbolic link standing in that place. Each writer is paired with each kind of link: one to a
 * file in a second temporary folder, one to a device, and one that dangles. For each pair the test
 * plants the link and runs the writer. It then accepts either a Project_Error naming the path and
 * "symbolic link" or, for the broken settings copy only, a normal return. Afterwards it checks
 * that the link or its replacement, the outside file, the device and the outside folder are all as
 * expected.
 */
#include "core/base/project_error.h"
#include "core/parameters/parameter_file.h"
#include "core/shell/settings_file.h"
#include "core/update/updater_parameters.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace quillan {
namespace {

#if defined(Q_OS_UNIX)
// Every file the programs write outside a project, and a project's kept copy of an unreadable file, with a
// link in its place: the link is refused by name, never followed, and what it leads to stays as it was.
TEST(Hostile_Writes, A_Link_In_The_Place_Of_A_Written_File_Is_Never_Followed) {
    // Pairs a writer with the file name it writes inside the folder it is given, which is where
    // the link gets planted.
    struct Target {
        const char* Name;
        const char* File;                                 // in the folder given to Write
        std::function<void(const QString& folder)> Write; // may throw or report the refusal its own way
    };
    const Target targets[] = {
        {"settings file on close", "Quillan.xml",
         [](const QString& folder) {
             Application_State state;
             state.Exe_Path = folder;
             Save_Setting(state);
         }},
        {"kept copy of a broken settings file", "Quillan.xml.bad",
         [](const QString& folder) {
             // The unclosed element makes loading fail, so Load_Settings takes the path that keeps
             // a copy under the name the link occupies.
             test::Write_Test_File(folder + QStringLiteral("/Quillan.xml"), "<Conf_Settings>");
             Application_State state;
             state.Exe_Path = folder;
             const QString notice = Load_Settings(state);
             EXPECT_TRUE(notice.contains(QStringLiteral("A copy of the file was kept")))
                 << notice.toStdString();
         }},
        {"updater parameter file", "Ethernet_Update.xml",
         [](const QString& folder) {
             Write_Ethernet_Update_File(Ethernet_Update_File(folder),
                                        {QStringLiteral("10.0.0.1"), 2, true, folder, folder});
         }},
        {"kept copy of an unreadable parameter file", "ParGen.xml.unreadable",
         [](const QString& folder) {
             // Unfinished content in ParGen.xml leads saving to keep a copy of it, and that copy
             // lands where the link stands.
             test::Write_Test_File(folder + QStringLiteral("/ParGen.xml"), "<Par_Gen>");
             Save_Parameter_File(folder + QStringLiteral("/ParGen.xml"), Parameter_Set());
         }},
    };
    struct Link {
        const char* Name;
        QString Target; // empty: a file outside, made by the test
    };
    const Link links[] = {{"to a file elsewhere", QString()},
                          {"to a device", QStringLiteral("/dev/null")},
                          {"dangling", QStringLiteral("/nonexistent-folder/nothing")}};
    for (const Target& target : targets) {
        for (const Link& link : links) {
            SCOPED_TRACE(testing::Message() << target.Name << ", link " << link.Name);
            // Fresh folders for each pair keep one case's leftovers out of the next, and the
            // outside folder starts with only the victim.
            QTemporaryDir folder;
            QTemporaryDir outside;
            const QString victim = outside.filePath(QStringLiteral("victim"));
            test::Write_Test_File(victim, "precious");
            const QString place = folder.filePath(QString::fromLatin1(target.File));
            // With an empty Target the link points to outside/victim; otherwise it points to
            // /dev/null or the dangling path.
            const QString leads_to = link.Target.isEmpty() ? victim : link.Target;
            // A link that can't be made counts as a failure and is skipped, rather than being
            // checked as if it were a plain file.
            if (!QFile::link(leads_to, place)) {
                ADD_FAILURE() << "cannot make the link";
                continue;
            }
            try {
                target.Write(folder.path());
                // Only the broken settings file's copy goes on: the link is removed as a name first.
                EXPECT_EQ(QString::fromLatin1(target.File), QStringLiteral("Quillan.xml.bad"));
            } catch (const Project_Error& error) {
                // The path must appear with native separators, matching how the message names it.
                EXPECT_TRUE(error.Message().contains(QDir::toNativeSeparators(place)))
                    << error.Message().toStdString();
                EXPECT_TRUE(error.Message().contains(QStringLiteral("symbolic link")))
                    << error.Message().toStdString();
            }
            const QFileInfo info(place);
            if (QString::fromLatin1(target.File) != QStringLiteral("Quillan.xml.bad")) {
                // Writers that refuse must leave the link in place, still pointing where it did.
                EXPECT_EQ(info.symLinkTarget(), QFileInfo(leads_to).absoluteFilePath());
            } else {
                // For the .bad copy the link was replaced by a regular file holding the broken
                // settings text.
                EXPECT_FALSE(info.isSymLink());
                EXPECT_EQ(test::Read_Test_File(place), QByteArray("<Conf_Settings>"));
            }
            EXPECT_EQ(test::Read_Test_File(victim), QByteArray("precious"));
            // lstat rather than stat, so a link put over /dev/null would show as not being a
            // character device.
            struct stat device {};
            EXPECT_EQ(lstat("/dev/null", &device), 0);
            EXPECT_TRUE(S_ISCHR(device.st_mode));
            EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/nonexistent-folder")));
            // System is included so that links and special files are listed too, and anything new
            // made in the outside folder would show up.
            EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("victim")});
        }
    }
}
#endif

} // namespace
} // namespace quillan
