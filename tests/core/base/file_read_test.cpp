/*
 * Tests the readers that accept only regular files up to a size limit. Read_Regular_File returns
 * the bytes or throws Project_Error. Try_Read_Regular_File returns a File_Read with Status, Reason
 * and Data. Stream_Regular_File hands fixed-size pieces to a callback, and Nothing_At_Path tells
 * whether any entry stands at a path. Each test works in its own temporary folder. Refused paths
 * are checked for their status, the exact reason text, the throwing reader's message built from
 * that reason, and that no data was handed out.
 */
#include "core/base/file_read.h"
#include "core/base/project_error.h"
#include "support/hostile_files.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace quillan {
namespace {

class File_Read_Test : public testing::Test {
protected:
    // Every path lies in the test's own temporary folder, which goes away with the fixture.
    QString Path(const QString& name) const { return Dir_.filePath(name); }
    QString Shown(const QString& name) const { return QDir::toNativeSeparators(Path(name)); }

    QTemporaryDir Dir_;
};

// A link to a regular file is followed, and a limit equal to the file's size is accepted. An empty
// file reads as empty even with a limit of 0.
TEST_F(File_Read_Test, Reads_A_Regular_File_Or_A_Link_To_One_Up_To_The_Limit) {
    test::Write_Test_File(Path(QStringLiteral("ten.bin")), QByteArray("0123456789"));
    test::Make_Symlink(Path(QStringLiteral("ten.bin")), Path(QStringLiteral("link.bin")));
    test::Write_Test_File(Path(QStringLiteral("empty.bin")), QByteArray());
    EXPECT_EQ(Read_Regular_File(Path(QStringLiteral("ten.bin")), 10), QByteArray("0123456789"));
    EXPECT_EQ(Read_Regular_File(Path(QStringLiteral("link.bin")), 10), QByteArray("0123456789"));
    EXPECT_EQ(Read_Regular_File(Path(QStringLiteral("empty.bin")), 0), QByteArray());
    // The limit 1 << 20 is 1048576 bytes; a successful read has Ok true and an empty Reason.
    const File_Read read = Try_Read_Regular_File(Path(QStringLiteral("ten.bin")), 1 << 20);
    EXPECT_TRUE(read.Ok());
    EXPECT_EQ(read.Data, QByteArray("0123456789"));
    EXPECT_TRUE(read.Reason.isEmpty());
}

// Every refusal happens before anything is read: a pipe without a writer would block the test here.
TEST_F(File_Read_Test, Refuses_What_Is_Not_A_Regular_File_Of_A_Readable_Size) {
    // One kind of refusal: how to make the entry at the path, and the status and reason the reader
    // must give for it.
    struct Case {
        const char* Name;
        std::function<void(const QString& path)> Make;
        File_Read_Status Status;
        QString Reason; // %1: the target of a symbolic link
    };
    // Made once, outside the table, so that the "link to a named pipe" case can point at it.
    const QString fifo = Path(QStringLiteral("target.fifo"));
    test::Make_Fifo(fifo);
    ASSERT_TRUE(QDir(Dir_.path()).mkdir(QStringLiteral("folder")));
    const Case cases[] = {
        {"missing", [](const QString&) {}, File_Read_Status::Missing, QStringLiteral("it does not exist")},
        // Something is there: a link that leads nowhere or round in a loop is refused like any other link,
        // never taken for a file that is not there.
        {"dangling link", [&](const QString& p) { test::Make_Symlink(Path(QStringLiteral("gone")), p); },
         File_Read_Status::Not_Regular,
         QStringLiteral("it is a symbolic link to a path where nothing is (%1), not a regular file")},
        {"link loop",
         [&](const QString& p) {
             // Each link points at the other, so following either one never reaches a file.
             test::Make_Symlink(p, p + QStringLiteral(".back"));
             test::Make_Symlink(p + QStringLiteral(".back"), p);
         },
         File_Read_Status::Not_Regular,
         QStringLiteral("it is a symbolic link to itself through a loop of links (%1), not a regular file")},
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
    // The counter gives each case a fresh name (case1, case2 and so on), so no case meets what an
    // earlier one made.
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = Path(QStringLiteral("case%1").arg(++number));
        c.Make(path);
        QString reason = c.Reason;
        // Only the reasons about links carry %1. It is filled with the link's target as QFileInfo
        // reads it, in native separators, the form the reader must report.
        if (reason.contains(u"%1")) {
            reason = reason.arg(QDir::toNativeSeparators(QFileInfo(path).symLinkTarget()));
        }
        // With a limit of 10, the 11-byte file is exactly one byte too large.
        const File_Read read = Try_Read_Regular_File(path, 10);
        EXPECT_EQ(read.Status, c.Status);
        EXPECT_EQ(read.Reason, reason);
        EXPECT_TRUE(read.Data.isEmpty());
        // The throwing reader must refuse the same path and wrap the same reason as "Cannot read
        // the file PATH: REASON.".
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

// Only an absent entry counts as nothing: a dangling link is something at the path, and so is a
// folder.
TEST_F(File_Read_Test, Nothing_At_Path_Only_Where_There_Is_Not_Even_A_Link) {
    test::Write_Test_File(Path(QStringLiteral("file")), "x");
    test::Make_Symlink(Path(QStringLiteral("gone")), Path(QStringLiteral("dangling")));
    EXPECT_TRUE(Nothing_At_Path(Path(QStringLiteral("missing"))));
    EXPECT_FALSE(Nothing_At_Path(Path(QStringLiteral("file"))));
    EXPECT_FALSE(Nothing_At_Path(Path(QStringLiteral("dangling"))));
    EXPECT_FALSE(Nothing_At_Path(Dir_.path()));
}

// A log is read in pieces of a fixed size and only as far as it reached when it was opened: a file that
// grows while it is read ends there (here it grows from inside the reading, so the test knows when).
TEST_F(File_Read_Test, A_Stream_Reads_In_Pieces_Up_To_The_Size_At_Opening) {
    const QString path = Path(QStringLiteral("log"));
    test::Write_Test_File(path, QByteArray("0123456789"));
    std::vector<QByteArray> pieces;
    // Each piece is copied as it arrives, because the callback gets only a pointer and a size.
    const auto keep = [&pieces](const char* data, qint64 size) { pieces.emplace_back(data, size); };
    // Limit 100, pieces of 4 bytes: the 10-byte file arrives as 4, 4 and 2 bytes.
    File_Stream_Read read = Stream_Regular_File(path, 100, 4, keep);
    EXPECT_TRUE(read.Ok());
    EXPECT_EQ(read.Bytes, 10);
    EXPECT_FALSE(read.Grew);
    EXPECT_EQ(pieces, (std::vector<QByteArray>{"0123", "4567", "89"}));

    pieces.clear();
    // The append runs inside the first callback, after the file was opened at 10 bytes, so the
    // test knows the file grew mid-read.
    read = Stream_Regular_File(path, 100, 4, [&](const char* data, qint64 size) {
        if (pieces.empty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write("appended while read");
        }
        keep(data, size);
    });
    EXPECT_TRUE(read.Ok());
    // Still 10 bytes in 3 pieces: the 19 appended bytes were not read, and Grew reports that the
    // size changed.
    EXPECT_EQ(read.Bytes, 10);
    EXPECT_TRUE(read.Grew);
    EXPECT_EQ(pieces.size(), 3U);

    // Refused before a byte is read: a device that never ends, a pipe without a writer, a larger file.
    test::Make_Fifo(Path(QStringLiteral("fifo")));
    const struct {
        const char* Name;
        QString Path;
        File_Read_Status Status;
    } refused[] = {
        {"endless device", QStringLiteral("/dev/zero"), File_Read_Status::Not_Regular},
        {"named pipe", Path(QStringLiteral("fifo")), File_Read_Status::Not_Regular},
        {"larger than the limit", path, File_Read_Status::Too_Large},
        {"missing", Path(QStringLiteral("missing")), File_Read_Status::Missing},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Name);
        pieces.clear();
        // Limit 20 is now below the log's size: 10 bytes plus the 19 appended, 29 in all. That is
        // why that case expects Too_Large.
        read = Stream_Regular_File(c.Path, 20, 4, keep);
        EXPECT_EQ(read.Status, c.Status);
        EXPECT_FALSE(read.Reason.isEmpty());
        // No piece reached the callback for any refused path.
        EXPECT_TRUE(pieces.empty());
    }
}

} // namespace
} // namespace quillan
