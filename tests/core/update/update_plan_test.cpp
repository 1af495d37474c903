/*
 * Tests reading an Ethernet update plan. SetUp writes a master .sim file and two project bin files
 * into a temporary folder. Write stores the parameter file for a chosen item and read-back flag,
 * and Read_Update_Plan turns that file into numbered operations, each carrying a file's data.
 * Error collects the message of a failed read, so the cases can check that each fault names the
 * file and the offending element.
 */
#include "core/base/project_error.h"
#include "core/update/update_plan.h"
#include "core/update/updater_parameters.h"
#include "support/test_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillan {
namespace {

class Update_Plan_Test : public testing::Test {
protected:
    // The sizes 3000, 2048 and 700 are all different, so each operation's data size shows which
    // file it came from.
    void SetUp() override {
        ASSERT_TRUE(Dir_.isValid());
        Master_ = Dir_.filePath(QStringLiteral("MASTER"));
        Project_ = Dir_.filePath(QStringLiteral("PROJECTS/Boat"));
        test::Write_Test_File(Master_ + QStringLiteral("/Sim40217.sim"), QByteArray(3000, 'F'));
        test::Write_Test_File(Project_ + QStringLiteral("/bin/bank1.bin"), QByteArray(2048, '1'));
        test::Write_Test_File(Project_ + QStringLiteral("/bin/bank2.bin"), QByteArray(700, '2'));
        File_ = Ethernet_Update_File(Dir_.path());
    }

    // The device address is written with a zero-padded octet. As the tests show, item 0 yields
    // three operations and item 1 yields one.
    void Write(int item, bool read_back) {
        Write_Ethernet_Update_File(File_,
                                   {QStringLiteral("127.000.0.9"), item, read_back, Master_, Project_});
    }

    // The message of the Project_Error that reading the plan raises, or an empty text.
    QString Error() const {
        // Read errors arrive only as Project_Error; an empty text means the read succeeded.
        try {
            Read_Update_Plan(File_);
        } catch (const Project_Error& error) {
            return error.Message();
        }
        return {};
    }

    QTemporaryDir Dir_;
    QString Master_;
    QString Project_;
    QString File_;
};

TEST_F(Update_Plan_Test, Takes_The_Operations_The_Dialog_Writes) {
    Write(0, true);
    const Update_Plan plan = Read_Update_Plan(File_);
    EXPECT_EQ(plan.Title, QStringLiteral("Velmora - KR40217 Ethernet Update"));
    ASSERT_EQ(plan.Operations.size(), 3U);
    const std::uint32_t starts[] = {0x8000, 0x07000, 0x80000};
    const qsizetype sizes[] = {3000, 2048, 700};
    const bool go_to_app[] = {false, false, true};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Update_Operation& op = plan.Operations[i];
        EXPECT_EQ(op.Number, static_cast<int>(i) + 1);
        EXPECT_EQ(op.Start_Address, starts[i]);
        EXPECT_EQ(op.Data.size(), sizes[i]);
        EXPECT_EQ(op.Device, QHostAddress(QStringLiteral("127.0.0.9"))); // leading zeros as typed
        EXPECT_EQ(op.Port, 2008);
        EXPECT_EQ(op.Answer_Port, 2007);
        EXPECT_TRUE(op.Read_Back);
        EXPECT_EQ(op.Go_To_App_After, go_to_app[i]);
    }
    // Item 1 gives a single operation, and since it is also the last, it goes to the application
    // afterwards.
    Write(1, false);
    const Update_Plan firmware = Read_Update_Plan(File_);
    ASSERT_EQ(firmware.Operations.size(), 1U);
    EXPECT_FALSE(firmware.Operations[0].Read_Back);
    EXPECT_TRUE(firmware.Operations[0].Go_To_App_After);
}

TEST_F(Update_Plan_Test, A_Bad_Parameter_File_Names_The_File_And_The_Place) {
    const QString native = QDir::toNativeSeparators(File_);
    // Before any Write the parameter file is missing, and that too is reported with its path.
    EXPECT_TRUE(Error().contains(QStringLiteral("does not exist"))) << Error().toStdString();
    EXPECT_TRUE(Error().contains(native));

    struct Case {
        const char* Name;
        QByteArray Text;
        const char* Expected;
    };
    Write(2, false);
    const QByteArray good = test::Read_Test_File(File_);
    // Copies good before replacing, so each case is one change away from the valid file. Every
    // occurrence of the searched text is replaced.
    const auto replaced = [&good](const char* from, const char* to) {
        return QByteArray(good).replace(from, to);
    };
    // Cutting the file in half leaves it not well-formed, so the message names a line.
    const Case cases[] = {
        {"not well-formed", good.left(good.size() / 2), "line"},
        {"another root", replaced("<Ethernet_Update>", "<Other>").replace("</Ethernet_Update>", "</Other>"),
         "root element"},
        {"address with three parts", replaced("127.000.0.9", "127.0.9"), "IP_Address_Dev"},
        {"port out of range", replaced("<Boot_Port>2008", "<Boot_Port>70000"), "Boot_Port"},
        {"start address not a number", replaced("0x07000", "bank"), "Operation 1/Ope_Start_Address"},
        {"read-back flag", replaced("<Ope_Read_Back>0", "<Ope_Read_Back>yes"), "Ope_Read_Back"},
        {"no operation", replaced("<Operation>", "<Skipped>").replace("</Operation>", "</Skipped>"),
         "no Operation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        test::Write_Test_File(File_, c.Text);
        const QString error = Error();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Expected))) << error.toStdString();
        EXPECT_TRUE(error.contains(native)) << error.toStdString();
    }
}

TEST_F(Update_Plan_Test, A_Missing_Or_Empty_Named_File_Is_Named) {
    Write(0, false);
    const QString bank2 = Project_ + QStringLiteral("/bin/bank2.bin");
    // Removing the third operation's file makes the error name both the element and the missing
    // path. Recreating it empty gives an error of its own.
    QFile::remove(bank2);
    EXPECT_TRUE(Error().contains(QStringLiteral("Operation 3/Ope_FileName")));
    EXPECT_TRUE(Error().contains(QDir::toNativeSeparators(bank2) + QStringLiteral(" does not exist")))
        << Error().toStdString();
    test::Write_Test_File(bank2, {});
    EXPECT_TRUE(Error().contains(QStringLiteral(" is empty"))) << Error().toStdString();
}

} // namespace
} // namespace quillan
