/*
 * Checks the update window against a plan of two operations. The first test shows that the window
 * makes one progress bar per operation, that progress is addressed by a zero-based operation
 * index, and that the window stays open until Finish has been called. The second test shows that a
 * summary of several lines gets room of its own, clear of the log and the close button, and inside
 * the window.
 */
#include "updater/updater_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quillan {
namespace {

// Gives operations numbered 1 and 2, each with its own bank file name, so the window should build
// exactly two bars.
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
    // The window keeps a pointer to the plan; plan is declared first, so it is destroyed after the
    // window.
    TFEthernet_Update window(QStringLiteral("Velmora - KR40217 Ethernet Update"), &plan);
    window.show();
    auto* first = window.findChild<QProgressBar*>(QStringLiteral("PB_Operation1"));
    auto* second = window.findChild<QProgressBar*>(QStringLiteral("PB_Operation2"));
    auto* close = window.findChild<QPushButton*>(QStringLiteral("Btn_Close"));
    ASSERT_TRUE(first != nullptr && second != nullptr && close != nullptr);
    EXPECT_EQ(window.findChildren<QProgressBar*>().size(), 2);

    // Index 1 reaches PB_Operation2, not PB_Operation1: 1024 of 4096 bytes puts that bar at a
    // quarter of its maximum, and the first bar stays at 0.
    window.Set_Progress(1, 1024, 4096);
    EXPECT_EQ(first->value(), 0);
    EXPECT_EQ(second->value(), second->maximum() / 4);
    window.Set_Progress(5, 1, 1); // an operation the window does not show is ignored

    // Escape or the close button of the frame while the run goes on: the window stays.
    EXPECT_FALSE(close->isEnabled());
    // Neither the key nor close() may hide the window while the close button is still disabled.
    QTest::keyClick(&window, Qt::Key_Escape);
    window.close();
    EXPECT_TRUE(window.isVisible());

    // Finish ends the run: it enables the close button and puts the text into L_Status.
    window.Finish(QStringLiteral("Operation 2 failed at address 0x00080000: time-out"));
    EXPECT_TRUE(close->isEnabled());
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("L_Status"))->text(),
              QStringLiteral("Operation 2 failed at address 0x00080000: time-out"));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST(Updater_Window, A_Summary_Of_Several_Lines_Gets_Room_Below_The_Log) {
    const Update_Plan plan = Two_Operations();
    TFEthernet_Update window(QStringLiteral("Velmora - KR40217 Ethernet Update"), &plan);
    window.show();
    // Lets the first layout settle, so that the check below sees the change Finish makes.
    QCoreApplication::processEvents();
    const QString summary =
        QStringLiteral("Operation 2 failed at address 0x00080000: no answer after 5 tries, the device did "
                       "not take the bank\n"
                       "The device keeps the firmware and the banks it had before this run\n"
                       "Check the network cable and the device's address, then start the update again");
    window.Finish(summary);
    // Lets the layout react to the three-line text before the geometry is read.
    QCoreApplication::processEvents();
    auto* status = window.findChild<QLabel*>(QStringLiteral("L_Status"));
    auto* log = window.findChild<QWidget*>(QStringLiteral("M_Log"));
    auto* close = window.findChild<QPushButton*>(QStringLiteral("Btn_Close"));
    EXPECT_EQ(status->text(), summary);
    EXPECT_FALSE(status->geometry().intersects(log->geometry()));
    EXPECT_FALSE(status->geometry().intersects(close->geometry()));
    // The label must be at least as tall as its wrapped text needs at its present width.
    EXPECT_GE(status->height(), status->heightForWidth(status->width()));
    EXPECT_TRUE(window.rect().contains(status->geometry()));
    EXPECT_TRUE(window.rect().contains(close->geometry()));
}

} // namespace
} // namespace quillan
