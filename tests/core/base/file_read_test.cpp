#include "core/base/file_read.h"
#include "core/base/project_error.h"
#include "support/hostile_files.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace quillan {
namespace {

class File_Read_Test : public testing::Test {
protected:
    QString Path(const QString& name) const { return Dir_.filePath(name); }
    QString Shown(const QString& name) const { return QDir::toNativeSeparators(Path(name)); }

    QTemporaryDir Dir_;
};

TEST_F(File_Read_Test, Reads_A_Regular_File_Or_A_Link_To_One_Up_To_The_Limit) {
    test::Write_Test_File(Path(QStringLiteral("ten.bin")), QByteArray("0123456789"));
    test::Make_Symlink(Path(QStringLiteral("ten.bin")), Path(QStringLiteral("link.bin")));
    test::Write_Test_File(Path(QStringLiteral("empty.bin")), QByteArray());
    EXPECT_EQ(Read_Regular_File(Path(QStringLiteral("ten.bin")), 10), QByteArray("0123456789"));
    EXPECT_EQ(Read_Regular_File(Path(QStringLiteral("link.bin")), 10), QByteArray("0123456789"));
    EXPECT_EQ(Read_Regular_File(Path(QStringLiteral("empty.bin")), 0), QByteArray());
    const File_Read read = Try_Read_Regular_File(Path(QStringLiteral("ten.bin")), 1 << 20);
    EXPECT_TRUE(read.Ok());
    EXPECT_EQ(read.Data, QByteArray("0123456789"));
    EXPECT_TRUE(read.Reason.isEmpty());
}

// Every refusal happens before anything is read: a pipe without a writer would block the test here.
TEST_F(File_Read_Test, Refuses_What_Is_Not_A_Regular_File_Of_A_Readable_Size) {
    struct Case {
        const char* Name;
        std::function<void(const QString& path)> Make;
        File_Read_Status Status;
        QString Reason; // %1: the target of a symbolic link
    };
    const QString fifo = Path(QStringLiteral("target.fifo"));
    test::Make_Fifo(fifo);
    ASSERT_TRUE(QDir(Dir_.path()).mkdir(QStringLiteral("folder")));
    const Case cases[] = {
        {"missing", [](const QString&) {}, File_Read_Status::Missing, QStringLiteral("it does not exist")},
        {"dangling link", [&](const QString& p) { test::Make_Symlink(Path(QStringLiteral("gone")), p); },
         File_Read_Status::Missing, QStringLiteral("it does not exist")},
        {"one byte too large", [](const QString& p) { test::Make_Sized_File(p, 11); },
         File_Read_Status::Too_Large,
         QStringLiteral("it is larger than 10 bytes, more than any file of its kind can be")},
        {"named pipe", [](const QString& p) { test::Make_Fifo(p); }, File_Read_Status::Not_Regular,
         QStringLiteral("it is a named pipe, not a regular file")},
        {"link to a named pipe", [&](const QString& p) { test::Make_Symlink(fifo, p); },
         File_Read_Status::Not_Regular,
         QStringLiteral("it is a symbolic link to a named pipe (%1), not a regular file")},
        {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); }, File_Read_Status::Not_Regular,
         QStringLiteral("it is a folder, not a regular file")},
        {"link to a folder", [&](const QString& p) { test::Make_Symlink(Path(QStringLiteral("folder")), p); },
         File_Read_Status::Not_Regular,
         QStringLiteral("it is a symbolic link to a folder (%1), not a regular file")},
        {"link to a device", [](const QString& p) { test::Make_Symlink(QStringLiteral("/dev/zero"), p); },
         File_Read_Status::Not_Regular,
         QStringLiteral("it is a symbolic link to a device (%1), not a regular file")},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = Path(QStringLiteral("case%1").arg(++number));
        c.Make(path);
        QString reason = c.Reason;
        if (reason.contains(u"%1")) {
            reason = reason.arg(QDir::toNativeSeparators(QFileInfo(path).symLinkTarget()));
        }
        const File_Read read = Try_Read_Regular_File(path, 10);
        EXPECT_EQ(read.Status, c.Status);
        EXPECT_EQ(read.Reason, reason);
        EXPECT_TRUE(read.Data.isEmpty());
        try {
            Read_Regular_File(path, 10);
            ADD_FAILURE() << "read";
        } catch (const Project_Error& error) {
            EXPECT_EQ(
                error.Message(),
                QStringLiteral("Cannot read the file %1: %2.").arg(QDir::toNativeSeparators(path), reason));
        }
    }
}

} // namespace
} // namespace quillan
