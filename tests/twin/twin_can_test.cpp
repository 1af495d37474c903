// quillan-twin on a CAN interface of Qt Serial Bus: the virtual bus, shared between the twin and the
// test over loopback.

#include "broker_fixture.h"
#include "twin_fixture.h"

#include <QCanBus>
#include <QCanBusDevice>
#include <QCanBusFrame>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace quillan::twin {
namespace {

using namespace test;

// Needs both the broker and Qt's virtualcan plugin. The twin and the test open the same
// virtualcan:can0, so frames one writes the other reads.
TEST(Twin_Can, Frames_Travel_Both_Ways_On_The_Virtual_Bus) {
    QUILLAN_NEED_MOSQUITTO();
    if (!QCanBus::instance()->plugins().contains(QStringLiteral("virtualcan"))) {
        GTEST_SKIP() << "Qt Serial Bus has no virtualcan plugin here";
    }
    Twin_Project project;
    project.Receive = {Receive_Row(QStringLiteral("127250"), QStringLiteral("3"), 0, 2)};
    project.Publish = {
        Topic_Row(QStringLiteral("boat/h"), QStringLiteral("Int"), 2, 0, QStringLiteral("$VALUE$"))};
    // The twin sends 127251 every 100 ms from output bytes 0-1, which set/x fills. The 513
    // published below makes those bytes 01 02.
    project.Send = {Send_Row(QStringLiteral("127251"), 10, 2, {.Timer_ms = 100})};
    project.Subscribe = {
        Topic_Row(QStringLiteral("set/x"), QStringLiteral("Int"), 2, 0, QStringLiteral("$VALUE$"))};
    const QString images = project.Save();

    Broker broker;
    ASSERT_TRUE(broker.Start());
    Subscriber sub;
    ASSERT_TRUE(sub.Start(broker, QStringLiteral("boat/h"), 1, 15));
    QProcess twin;
    twin.setProcessChannelMode(QProcess::MergedChannels);
    twin.start(Twin_Program(),
               {images, QStringLiteral("--broker"), broker.Address(), QStringLiteral("--can"),
                QStringLiteral("virtualcan:can0"), QStringLiteral("--for"), QStringLiteral("4")});
    QByteArray output;
    ASSERT_TRUE(Wait_For_Output(twin, output, "connected to", 10000)) << output.toStdString();
    QThread::msleep(300);
    EXPECT_TRUE(Mosquitto_Pub(broker, QStringLiteral("set/x"), "513"));

    QString error;
    std::unique_ptr<QCanBusDevice> bus(
        QCanBus::instance()->createDevice(QStringLiteral("virtualcan"), QStringLiteral("can0"), &error));
    ASSERT_TRUE(bus) << error.toStdString();
    ASSERT_TRUE(bus->connectDevice()) << bus->errorString().toStdString();
    QList<QByteArray> timer_payloads;
    QElapsedTimer waited;
    waited.start();
    // For 2.5 s the loop writes a frame carrying 42 (2A 00) from source 3 about every 500 ms. The
    // 20 ms sleep keeps it to one write per window, and the loop collects the twin's 127251
    // frames.
    while (waited.elapsed() < 2500) {
        if (bus->state() == QCanBusDevice::ConnectedState && waited.elapsed() % 500 < 20) {
            // Uses the same identifier layout as Id elsewhere: priority 3, the PGN shifted left by
            // 8, and source 3.
            QCanBusFrame frame((3u << 26) | (127250u << 8) | 3u, QByteArray("\x2A\x00", 2));
            frame.setExtendedFrameFormat(true);
            bus->writeFrame(frame);
            QThread::msleep(20);
        }
        // Lets the device's events run so that readAllFrames returns what has arrived.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (const QCanBusFrame& frame : bus->readAllFrames()) {
            // Takes bits 8 to 25, where the PGN was packed.
            if (((frame.frameId() >> 8) & 0x3FFFF) == 127251) {
                timer_payloads.append(frame.payload());
            }
        }
    }
    // A repeated value is not published again, so the many frames yield a single "42".
    EXPECT_EQ(sub.Payloads(), QList<QByteArray>{"42"});
    ASSERT_FALSE(timer_payloads.isEmpty());
    EXPECT_EQ(timer_payloads.last(), QByteArray("\x01\x02"));
    bus->disconnectDevice();
    ASSERT_TRUE(twin.waitForFinished(15000));
    EXPECT_EQ(twin.exitCode(), 0) << (output + twin.readAll()).toStdString();
}

} // namespace
} // namespace quillan::twin
