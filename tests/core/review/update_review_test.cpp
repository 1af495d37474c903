// The review before an update: the project's images against those the last update sent, kept in
// bin/sent through the one writer, and that folder's life through later compiles.
#include "core/base/project_error.h"
#include "core/compiler/bank_compiler.h"
#include "core/localisation/text_table.h"
#include "core/review/image_diff.h"
#include "core/review/update_review.h"
#include "support/folder_step_hook.h"
#include "support/project_fixture.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillan {
namespace {

using Kind = Update_Review::Kind;

// Each test gets its own project folder that has already been compiled once, so bin holds both
// images before any review runs.
class Update_Review_Test : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Project = Dir.filePath(QStringLiteral("project"));
        ASSERT_TRUE(QDir().mkpath(Project));
        Compile(QStringLiteral("broker.local"), QStringLiteral("60"));
    }

    // Writes a ParGen with the given broker and NTP poll time and one receive rule, then compiles
    // and saves both banks into the project's bin.
    void Compile(const QString& broker, const QString& poll) {
        test::Write_ParGen(
            Project, {{QStringLiteral("MQTT_Server_URL"), broker}, {QStringLiteral("NTP_Poll_Time"), poll}});
        test::Write_Rec_Frames(Project, {{{QStringLiteral("PGN"), QStringLiteral("127250")},
                                          {QStringLiteral("SA"), QStringLiteral("1")},
                                          {QStringLiteral("TP_NByte"), QStringLiteral("8")}}});
        Save_Banks(Project, Build_Banks(Project));
    }

    // What an update that ended with status 0 does with the images it sent.
    void Keep_Current() {
        // The review reads the images currently in bin, and Keep_Sent_Images copies those same
        // bytes into bin/sent.
        const Update_Review review = Review_Update(Project, Texts);
        ASSERT_TRUE(review.Has_Images());
        Keep_Sent_Images(Project, review.Bank1, review.Bank2);
    }

    QString Sent(const char* name) const {
        return QDir(Sent_Folder(Project)).filePath(QString::fromUtf8(name));
    }

    QTemporaryDir Dir;
    QString Project;
    Text_Table Texts;
};

TEST_F(Update_Review_Test, First_Update_Then_The_Changes_Since_It_As_Diff_Lists_Them) {
    // No update has been kept yet, so there is nothing to compare against and the review returns
    // the current bin images.
    const Update_Review first = Review_Update(Project, Texts);
    EXPECT_EQ(first.Outcome, Kind::First_Update);
    EXPECT_EQ(first.Summary, QStringLiteral("This is the project's first update"));
    EXPECT_EQ(first.Bank1, test::Read_Test_File(Bank1_Path(Project)));
    EXPECT_EQ(first.Bank2, test::Read_Test_File(Bank2_Path(Project)));

    Keep_Current();
    EXPECT_EQ(test::Read_Test_File(Sent("bank1.bin")), first.Bank1);
    EXPECT_EQ(test::Read_Test_File(Sent("bank2.bin")), first.Bank2);
    // Right after keeping, the sent images equal those in bin, so no lines are listed.
    const Update_Review same = Review_Update(Project, Texts);
    EXPECT_EQ(same.Outcome, Kind::Compared);
    EXPECT_EQ(same.Count, 0);
    EXPECT_EQ(same.Summary, QStringLiteral("No changes since the last update"));

    // One field of the parameter bank and one text of the MQTT block.
    Compile(QStringLiteral("broker.example.com"), QStringLiteral("120"));
    const Update_Review changed = Review_Update(Project, Texts);
    EXPECT_EQ(changed.Outcome, Kind::Compared);
    QStringList expected;
    // The review's lines must equal the diff of bank 1 followed by the diff of bank 2, in that
    // order.
    for (const auto& [sent, now] :
         {std::pair{first.Bank1, changed.Bank1}, std::pair{first.Bank2, changed.Bank2}}) {
        const Image_Diff diff = Compare_Images(sent, now);
        for (const Image_Change& change : diff.Changes()) {
            expected.append(change.Text());
        }
    }
    EXPECT_EQ(changed.Lines, expected);
    EXPECT_GE(changed.Count, 2);
    // Count is the number of listed lines, not a separate tally.
    EXPECT_EQ(changed.Count, changed.Lines.size());
    EXPECT_EQ(changed.Summary, QStringLiteral("%1 changes since the last update").arg(changed.Count));
    EXPECT_TRUE(changed.Lines.join(u'\n').contains(QStringLiteral("broker.example.com")))
        << changed.Lines.join(u'\n').toStdString();
    EXPECT_TRUE(changed.Lines.join(u'\n').contains(QStringLiteral("120")));
}

TEST_F(Update_Review_Test, Unreadable_Or_Incomparable_Images_Are_Said_In_The_Summary) {
    Keep_Current();
    struct Case {
        const char* Name;
        std::function<void()> Damage;
        Kind Outcome;
        const char* Says;
    };
    const Case cases[] = {
        {"a kept bank2 cut short", [&] { test::Write_Test_File(Sent("bank2.bin"), "short"); },
         Kind::Not_Compared, "cannot be compared"},
        {"a kept bank1 that is a table bank",
         [&] { QFile::remove(Sent("bank1.bin")), QFile::copy(Bank2_Path(Project), Sent("bank1.bin")); },
         Kind::Not_Compared, "cannot be compared"},
        {"only one image kept", [&] { QFile::remove(Sent("bank2.bin")); }, Kind::First_Update,
         "first update"},
        {"no image in bin", [&] { QFile::remove(Bank1_Path(Project)); }, Kind::Not_Compared,
         "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case recompiles and keeps fresh images first, so the damage from an earlier case
        // does not carry over.
        Compile(QStringLiteral("broker.local"), QStringLiteral("60"));
        Keep_Current();
        // Every damage except the last changes only bin/sent. The last one removes the current
        // bank 1 from bin itself.
        c.Damage();
        const Update_Review review = Review_Update(Project, Texts);
        EXPECT_EQ(review.Outcome, c.Outcome);
        EXPECT_TRUE(review.Summary.contains(QString::fromUtf8(c.Says))) << review.Summary.toStdString();
        // No case lists any change lines, whatever its outcome.
        EXPECT_TRUE(review.Lines.isEmpty());
    }
}

// A compile exchanges bin with a fresh folder, or renames the images inside it: either way the images of
// the last update stay in bin/sent, unchanged, and the next review compares against them.
TEST_F(Update_Review_Test, The_Kept_Images_Survive_Every_Kind_Of_Compile) {
    Keep_Current();
    const QByteArray sent1 = test::Read_Test_File(Sent("bank1.bin"));
    const QByteArray sent2 = test::Read_Test_File(Sent("bank2.bin"));
    // An empty errc lets every step through; the other two refuse the exchange of bin, so the
    // compile has to take its other way.
    const std::errc refusals[] = {std::errc(), std::errc::function_not_supported,
                                  std::errc::device_or_resource_busy};
    for (const std::errc refused : refusals) {
        SCOPED_TRACE(static_cast<int>(refused));
        // The hook refuses only the Exchange step, and only when a refusal is set for this round.
        const test::Folder_Step_Scope hook([&](Folder_Step step, const QString&) {
            return refused != std::errc() && step == Folder_Step::Exchange ? std::make_error_code(refused)
                                                                           : std::error_code();
        });
        Compile(QStringLiteral("broker.changed"), QStringLiteral("60"));
        // The kept images stay byte for byte as they were, whichever way the compile went.
        EXPECT_EQ(test::Read_Test_File(Sent("bank1.bin")), sent1);
        EXPECT_EQ(test::Read_Test_File(Sent("bank2.bin")), sent2);
        // The broker changed, so the new bank 2 in bin differs from the one kept, and the review
        // finds at least one change.
        EXPECT_NE(test::Read_Test_File(Bank2_Path(Project)), sent2);
        EXPECT_EQ(Review_Update(Project, Texts).Outcome, Kind::Compared);
        EXPECT_GE(Review_Update(Project, Texts).Count, 1);
    }
}

#if defined(Q_OS_UNIX)
// A link in the place of bin/sent or of a kept image is refused, never followed: what it leads to stays
// as it was, and neither image is written.
TEST_F(Update_Review_Test, Kept_Images_Are_Never_Written_Through_A_Link) {
    // The links point into this second temporary folder, outside the project.
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim"));
    struct Case {
        const char* Name;
        const char* Link;   // inside the project's bin
        const char* Target; // inside the outside folder
    };
    // An empty target makes the link point at the outside folder itself.
    const Case cases[] = {
        {"sent is a link to a folder", "sent", ""},
        {"bank1.bin is a link", "sent/bank1.bin", "victim"},
        {"bank2.bin is a link", "sent/bank2.bin", "victim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A link left at bin/sent by the previous case is removed as a link before the folder is
        // cleared.
        if (QFileInfo(Sent_Folder(Project)).isSymLink()) {
            ASSERT_TRUE(QFile::remove(Sent_Folder(Project)));
        }
        QDir(Sent_Folder(Project)).removeRecursively();
        // The outside folder is made afresh and holds only the victim file, so any file written
        // through a link would show up.
        QDir(outside.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(outside.path()));
        test::Write_Test_File(victim, "precious");
        // Links to a single image need a real sent folder to sit in.
        if (QString::fromUtf8(c.Link) != u"sent") {
            ASSERT_TRUE(QDir().mkpath(Sent_Folder(Project)));
        }
        // The link's place is relative to the folder that holds bank1.bin.
        const QString link =
            QDir(QFileInfo(Bank1_Path(Project)).absolutePath()).filePath(QString::fromUtf8(c.Link));
        ASSERT_TRUE(QFile::link(QDir(outside.path()).filePath(QString::fromUtf8(c.Target)), link));
        const Update_Review review = Review_Update(Project, Texts);
        try {
            // Reaching the line after this call means an image was written, and the test fails.
            Keep_Sent_Images(Project, review.Bank1, review.Bank2);
            ADD_FAILURE() << "written through " << link.toStdString();
        } catch (const Project_Error& error) {
            EXPECT_TRUE(error.Message().contains(QStringLiteral("link"))) << error.Message().toStdString();
        }
        EXPECT_EQ(test::Read_Test_File(victim), QByteArray("precious"));
        // Only the victim remains outside, so nothing new was written through the folder link.
        EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files), QStringList{QStringLiteral("victim")});
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        // When bank2.bin is the refused link, bank1.bin must not have been written as a plain file
        // first.
        EXPECT_FALSE(QFileInfo(Sent("bank1.bin")).isFile() && !QFileInfo(Sent("bank1.bin")).isSymLink() &&
                     QString::fromUtf8(c.Link) != u"sent")
            << "the first image was written beside a refused second";
    }
}
#endif

} // namespace
} // namespace quillan
