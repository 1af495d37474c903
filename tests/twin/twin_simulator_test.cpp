// The road to the boat on one computer: an update writes a project's images into the gateway simulator
// over loopback, and the twin runs what the simulator's memory then holds.

#include "broker_fixture.h"
#include "twin_fixture.h"

#include "core/update/updater_parameters.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace quillan::twin {
namespace {

using namespace test;

TEST(Twin_Simulator, The_Twin_Runs_The_Images_An_Update_Wrote) {
    QUILLAN_NEED_MOSQUITTO();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Twin_Project project;
    project.Receive = {Receive_Row(QStringLiteral("127250"), QStringLiteral("3"), 0, 2)};
    project.Publish = {
        Topic_Row(QStringLiteral("boat/h"), QStringLiteral("Int"), 2, 0, QStringLiteral("h=$VALUE$"))};
    project.Save();

    // A loopback address of this test alone.
    const qint64 pid = QCoreApplication::applicationPid();
    // Each process gets its own 127.61.x.y address, so parallel runs of this test don't collide.
    // Both octets stay between 1 and 250. For example, pid 12345 gives 12345/250 = 49, 49 % 250 +
    // 1 = 50, and 12345 % 250 + 1 = 96, so the address is 127.61.50.96.
    const QString address = QStringLiteral("127.61.%1.%2").arg(pid / 250 % 250 + 1).arg(pid % 250 + 1);
    const QString memory = dir.filePath(QStringLiteral("memory"));
    QProcess simulator;
    simulator.setProcessChannelMode(QProcess::MergedChannels);
    simulator.start(quillan::test::Test_Bin_Dir() + QStringLiteral("/quillan-gateway-sim"),
                    {QStringLiteral("--address"), address, QStringLiteral("--memory-dir"), memory});
    QByteArray simulator_output;
    // The simulator prints "listening" only after both of its sockets are bound, so waiting for it
    // means the updater's first request cannot arrive before the simulator can take it.
    ASSERT_TRUE(Wait_For_Output(simulator, simulator_output, "listening", 10000))
        << simulator_output.toStdString();

    // The updater finds its parameter file beside itself.
    const QString exe = dir.filePath(QStringLiteral("exe"));
    ASSERT_TRUE(QDir().mkpath(exe));
    ASSERT_TRUE(QFile::copy(Updater_Program(quillan::test::Test_Bin_Dir()), Updater_Program(exe)));
    Write_Ethernet_Update_File(Ethernet_Update_File(exe), {address, 2, true, exe, project.Path()});
    QProcess updater;
    updater.start(Updater_Program(exe), {QStringLiteral("-platform"), QStringLiteral("offscreen")});
    ASSERT_TRUE(updater.waitForFinished(120000));
    ASSERT_EQ(updater.exitCode(), 0) << updater.readAll().toStdString();
    // The simulator writes its memory files only after it is told to stop, so it must have stopped
    // before the twin reads the memory folder.
    simulator.terminate();
    ASSERT_TRUE(simulator.waitForFinished(10000));
    ASSERT_EQ(simulator.exitCode(), 0);

    const QString recording = dir.filePath(QStringLiteral("in.log"));
    // The identifier 09F11203 carries PGN 127250 (0x1F112) from source address 3. The data bytes
    // B8 0B, read little-endian, are 0x0BB8 = 3000, which is the value the subscriber expects in
    // "h=3000".
    quillan::test::Write_Test_File(recording, "(1767225600.000000) can0 09F11203#B80B\n");
    Broker broker;
    ASSERT_TRUE(broker.Start());
    Subscriber sub;
    ASSERT_TRUE(sub.Start(broker, QStringLiteral("boat/h"), 1, 15));
    QProcess twin;
    twin.setProcessChannelMode(QProcess::MergedChannels);
    twin.start(Twin_Program(),
               {memory, QStringLiteral("--broker"), broker.Address(), QStringLiteral("--bus-log"), recording,
                QStringLiteral("--for"), QStringLiteral("2")});
    EXPECT_EQ(sub.Payloads(), QList<QByteArray>{"h=3000"});
    ASSERT_TRUE(twin.waitForFinished(15000));
    EXPECT_EQ(twin.exitCode(), 0) << twin.readAll().toStdString();
}

} // namespace
} // namespace quillan::twin
