/*
 * Checks the writer of the Ethernet update parameter file against XML fixtures. Expected_File
 * turns each fixture into the exact bytes the writer must produce. The tests compare what is
 * written with that, for each item and read-back choice, for a file that already exists, and for
 * item numbers outside the accepted range.
 */
#include "core/base/project_error.h"
#include "core/update/updater_parameters.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillan {
namespace {

// Written with forward slashes. Expected_File and the writer both go through native separators, so
// the expected and written documents agree on any platform.
const QString Master = QStringLiteral("/opt/quillan/MASTER");
const QString Project = QStringLiteral("/opt/quillan/PROJECTS/Boat 1");

// A fixture as the writer must produce it: indentation between elements removed, the placeholders
// replaced by the file names with native separators.
QByteArray Expected_File(const char* fixture) {
    QString text = QString::fromUtf8(test::Read_Test_File(
        QStringLiteral(QUILLAN_SOURCE_DIR "/tests/core/update/fixtures/") + QString::fromUtf8(fixture)));
    EXPECT_FALSE(text.isEmpty()) << fixture;
    // Only whitespace with a tag on both sides goes. For example "<A>\n  <B/>\n</A>" becomes
    // "<A><B/></A>", while the blanks inside a text stay.
    text.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    text = text.trimmed() + u'\n'; // the writer ends the document with a line break
    // Each placeholder becomes a full path. On Windows "@MASTER@/Sim40217.sim" becomes
    // "\opt\quillan\MASTER\Sim40217.sim".
    text.replace(QStringLiteral("@MASTER@/Sim40217.sim"),
                 QDir::toNativeSeparators(Master + QStringLiteral("/Sim40217.sim")));
    text.replace(QStringLiteral("@PROJECT@/bin/bank1.bin"),
                 QDir::toNativeSeparators(Project + QStringLiteral("/bin/bank1.bin")));
    text.replace(QStringLiteral("@PROJECT@/bin/bank2.bin"),
                 QDir::toNativeSeparators(Project + QStringLiteral("/bin/bank2.bin")));
    return text.toUtf8();
}

TEST(Ethernet_Update_File, Matches_The_Fixture_For_Each_Choice) {
    struct Case {
        const char* Fixture;
        const char* Address; // as typed, leading zeros kept
        int Item;
        bool Read_Back;
    };
    const Case cases[] = {
        {"item0_read_back.xml", "192.168.002.205", 0, true},
        {"item1_no_read_back.xml", "10.0.0.7", 1, false},
        {"item2_no_read_back.xml", "10.0.0.7", 2, false},
    };
    // Every case writes to the same path in one folder, so each later case also shows that a write
    // replaces the previous case's file.
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fixture);
        const QString path = Ethernet_Update_File(dir.path());
        Write_Ethernet_Update_File(path,
                                   {QString::fromUtf8(c.Address), c.Item, c.Read_Back, Master, Project});
        // Both sides are compared as std::string so that a failure prints the two documents in
        // readable form.
        EXPECT_EQ(test::Read_Test_File(path).toStdString(), Expected_File(c.Fixture).toStdString());
    }
}

TEST(Ethernet_Update_File, Replaces_An_Older_File_And_Refuses_An_Unknown_Item) {
    QTemporaryDir dir;
    const QString path = Ethernet_Update_File(dir.path());
    // A long filler of 'x' bytes. A write that did not truncate would leave part of it behind the
    // document, and the comparison would fail.
    test::Write_Test_File(path, QByteArray(5000, 'x'));
    Write_Ethernet_Update_File(path, {QStringLiteral("10.0.0.7"), 1, false, Master, Project});
    EXPECT_EQ(test::Read_Test_File(path).toStdString(),
              Expected_File("item1_no_read_back.xml").toStdString());

    // -1 and 3 lie just outside items 0 to 2 used above. After each refusal the file must still
    // hold the item-1 document, so nothing may be written before the item is checked.
    for (const int item : {-1, 3}) {
        SCOPED_TRACE(item);
        EXPECT_THROW(
            Write_Ethernet_Update_File(path, {QStringLiteral("10.0.0.7"), item, false, Master, Project}),
            Project_Error);
        EXPECT_EQ(test::Read_Test_File(path).toStdString(),
                  Expected_File("item1_no_read_back.xml").toStdString());
    }
}

} // namespace
} // namespace quillan
