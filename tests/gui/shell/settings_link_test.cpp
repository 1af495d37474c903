#include "support/gui_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace quillan::test {
namespace {

using Settings_Link = Gui_Fixture;

#if defined(Q_OS_UNIX)
// Closing the configurator writes Quillan.xml. A link in its place, to a file or to a device, is refused
// with an error naming the file, and what the link leads to stays as it was.
TEST_F(Settings_Link, Closing_Never_Writes_Through_A_Link_In_Place_Of_The_Settings_File) {
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim"));
    for (const QString& target : {victim, QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(target.toStdString());
        Write_Test_File(victim, "precious");
        const QString settings = Exe_Path + QStringLiteral("/Quillan.xml");
        QFile::remove(settings);
        if (!QFile::link(target, settings)) {
            ADD_FAILURE() << "cannot make the link";
            continue;
        }
        Messages.Boxes.clear();
        Start();
        Click(Button("Btn_Close"));
        EXPECT_FALSE(Main()->isVisible());
        const QStringList errors = Messages.Errors();
        EXPECT_EQ(errors.size(), 1);
        for (const QString& error : errors) {
            EXPECT_TRUE(error.contains(QDir::toNativeSeparators(settings))) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("symbolic link"))) << error.toStdString();
        }
        EXPECT_EQ(QFileInfo(settings).symLinkTarget(), target);
        EXPECT_EQ(Read_Test_File(victim), QByteArray("precious"));
        struct stat device {};
        EXPECT_EQ(lstat("/dev/null", &device), 0);
        EXPECT_TRUE(S_ISCHR(device.st_mode));
    }
}
#endif

} // namespace
} // namespace quillan::test
