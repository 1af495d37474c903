#include "updater/updater_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quillan {
namespace {

Update_Plan Two_Operations() {
    Update_Plan plan;
    for (int number = 1; number <= 2; ++number) {
        Update_Operation op;
        op.Number = number;
        op.File_Name = QStringLiteral("/opt/quillan/PROJECTS/Boat/bin/bank%1.bin").arg(number);
        plan.Operations.push_back(op);
    }
    return plan;
}

TEST(Updater_Window, Shows_A_Bar_Per_Operation_And_Closes_Only_When_The_Run_Has_Ended) {
    const Update_Plan plan = Two_Operations();
    TFEthernet_Update window(QStringLiteral("Velmora - KR40217 Ethernet Update"), &plan);
    window.show();
    auto* first = window.findChild<QProgressBar*>(QStringLiteral("PB_Operation1"));
    auto* second = window.findChild<QProgressBar*>(QStringLiteral("PB_Operation2"));
    auto* close = window.findChild<QPushButton*>(QStringLiteral("Btn_Close"));
    ASSERT_TRUE(first != nullptr && second != nullptr && close != nullptr);
    EXPECT_EQ(window.findChildren<QProgressBar*>().size(), 2);

    window.Set_Progress(1, 1024, 4096);
    EXPECT_EQ(first->value(), 0);
    EXPECT_EQ(second->value(), second->maximum() / 4);
    window.Set_Progress(5, 1, 1); // an operation the window does not show is ignored

    // Escape or the close button of the frame while the run goes on: the window stays.
    EXPECT_FALSE(close->isEnabled());
    QTest::keyClick(&window, Qt::Key_Escape);
    window.close();
    EXPECT_TRUE(window.isVisible());

    window.Finish(QStringLiteral("Operation 2 failed at address 0x00080000: time-out"));
    EXPECT_TRUE(close->isEnabled());
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("L_Status"))->text(),
              QStringLiteral("Operation 2 failed at address 0x00080000: time-out"));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace quillan
