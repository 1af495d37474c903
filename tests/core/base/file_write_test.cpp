#include "core/base/file_write.h"
#include "core/base/project_error.h"
#include "support/test_files.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillan {
namespace {

// A device that takes nothing, like a full disk.
class Refusing_Device final : public QIODevice {
public:
    Refusing_Device() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override {
        setErrorString(QStringLiteral("No space left on device"));
        return -1;
    }
};

TEST(File_Write, Replaces_Whole_File) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    Write_File_Atomically(path, QByteArray(100, 'x'));
    Write_File_Atomically(path, QByteArray("short"));
    EXPECT_EQ(test::Read_Test_File(path), QByteArray("short"));
}

TEST(File_Write, Failures_Name_The_Path_And_Reason_And_Keep_The_Old_File) {
    Refusing_Device device;
    try {
        Write_All(device, QByteArray("data"), QStringLiteral("/p/bank1.bin"));
        ADD_FAILURE() << "no error";
    } catch (const Project_Error& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("bank1.bin")));
        EXPECT_TRUE(error.Message().contains(QStringLiteral("No space left on device")));
    }
    EXPECT_THROW(Write_File_Atomically(QStringLiteral("/nonexistent-folder/x.bin"), QByteArray("x")),
                 Project_Error);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.bin"));
    test::Write_Test_File(path, QByteArray("old"));
    // A target that is a folder cannot be replaced; nothing else changes.
    const QString folder = dir.filePath(QStringLiteral("sub"));
    QDir().mkpath(folder);
    EXPECT_THROW(Write_File_Atomically(folder, QByteArray("new")), Project_Error);
    EXPECT_EQ(test::Read_Test_File(path), QByteArray("old"));
}

} // namespace
} // namespace quillan
