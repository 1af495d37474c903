// quillan-twin as a process against a mosquitto the test starts on loopback: a recording in, the publish
// payloads read by mosquitto_sub; mosquitto_pub messages in, the frames read back from --bus-out.

#include "broker_fixture.h"
#include "twin_fixture.h"
#include "twin_model.h"

#include <QFile>
#include <gtest/gtest.h>

namespace quillan::twin {
namespace {

using namespace test;

// Base of every recorded timestamp, in whole seconds. Log_Line adds each frame's offset to it in
// microseconds, so the published times below are this instant plus 0.100, 0.220, 0.301 or 0.500 s.
constexpr std::int64_t Start_s = 1'767'225'600; // 2026-01-01T00:00:00Z

// Builds one recording line stamped at Start_s plus the offset. It is rendered by the same
// Candump_Log_Line the twin uses for its bus-out log and ends in a newline so that lines
// concatenate. data.size() must fit in Can_Frame::Data, because the memcpy does not check it.
QByteArray Log_Line(double seconds_after_start, std::uint32_t id, const QByteArray& data) {
    // Adding 0.5 before truncating rounds to the nearest microsecond. 0.301 * 1e6 can come out
    // just under 301000 in binary floating point, and plain truncation would then stamp 300999 µs.
    // This holds only for non-negative offsets.
    const auto micro = static_cast<std::int64_t>(seconds_after_start * 1e6 + 0.5);
    Can_Frame frame;
    frame.Id = id;
    frame.Length = static_cast<std::uint8_t>(data.size());
    std::memcpy(frame.Data.data(), data.constData(), static_cast<std::size_t>(data.size()));
    frame.Time_us = Start_s * 1'000'000 + micro;
    return Candump_Log_Line(frame, "can0") + '\n';
}

// Packs an extended identifier with the priority from bit 26, the PGN shifted left by 8 and the
// source in the low byte. Example: Id(2, 127250, 3) = 0x08000000 | 0x01F11200 | 3 = 0x09F11203.
// For a PGN whose low byte is zero, such as 60416 = 0xEC00, a value OR-ed into the PGN (| 0xFF)
// lands in the byte above the source.
std::uint32_t Id(int priority, std::uint32_t pgn, int source) {
    return (static_cast<std::uint32_t>(priority) << 26) | (pgn << 8) | static_cast<std::uint32_t>(source);
}

// Wraps one twin run. Output gathers everything the process prints; Wait_For scans it while the
// process runs, and Finish completes it once the process ends.
struct Twin_Process {
    QProcess Process;
    QByteArray Output;

    // Merged channels put lines written to either stream into one searchable buffer. The images
    // folder is the first argument, then --broker, then the test's own options.
    void Start(const QString& images, const QString& broker, const QStringList& extra) {
        Process.setProcessChannelMode(QProcess::MergedChannels);
        Process.start(Twin_Program(), QStringList{images, QStringLiteral("--broker"), broker} + extra);
    }
    bool Wait_For(const QByteArray& text, int timeout_ms = 10000) {
        return Wait_For_Output(Process, Output, text, timeout_ms);
    }
    // Returns the exit code only after a normal exit and -1 after a crash, so EXPECT_EQ(..., 0)
    // also fails on a signal. The last read picks up output printed after the last Wait_For.
    int Finish(int timeout_ms = 20000) {
        Process.waitForFinished(timeout_ms);
        Output += Process.readAllStandardOutput();
        return Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    }
    // A failed ASSERT leaves the test with the twin still running; killing it here keeps the
    // process from outliving the test.
    ~Twin_Process() {
        if (Process.state() != QProcess::NotRunning) {
            Process.kill();
            Process.waitForFinished(3000);
        }
    }
};

class Twin_Broker : public testing::Test {
protected:
    void SetUp() override {
        QUILLAN_NEED_MOSQUITTO();
        ASSERT_TRUE(Work_.isValid());
    }
    QString File(const QString& name) const { return Work_.filePath(name); }
    // Returns the path that is passed to --bus-log.
    QString Write_Log(const QByteArray& lines) const {
        const QString path = File(QStringLiteral("in.log"));
        quillan::test::Write_Test_File(path, lines);
        return path;
    }
    // The frames of the bus-out log, in order.
    std::vector<Can_Frame> Bus_Out() const {
        std::vector<Can_Frame> frames;
        for (const QByteArray& line :
             quillan::test::Read_Test_File(File(QStringLiteral("out.log"))).split('\n')) {
            Can_Frame frame;
            // The file ends in a newline, so split leaves an empty last piece, which is skipped
            // here. A non-empty line that does not parse as a frame is reported with its text, and
            // the test goes on.
            if (!line.isEmpty()) {
                EXPECT_EQ(Parse_Candump_Line(line.constData(), line.constData() + line.size(), frame),
                          Candump_Line::Frame)
                    << line.toStdString();
                frames.push_back(frame);
            }
        }
        return frames;
    }

    // Holds in.log and out.log. It is removed with its contents when the fixture ends.
    QTemporaryDir Work_;
};

// $VALUE$, $TIME$ and $DESC$ are replaced by the decoded value, the frame's time and the topic's
// mnemonic, as the expected payloads below show.
const QString Json_Template = QStringLiteral("{\"v\":$VALUE$,\"t\":\"$TIME$\",\"d\":\"$DESC$\"}");

TEST_F(Twin_Broker, A_Recording_Becomes_Publishes_Of_Every_Data_Type) {
    Twin_Project project;
    // The receive rows take 6, 12 and 10 bytes and lie end to end in the input array at 0, 6 and
    // 18. The publish positions fall inside them: Int at 0 and Float at 2 within the first row,
    // the string at 6, and the Base64 block at 18. The second row uses the tp flag and the third
    // the fp flag.
    project.Receive = {Receive_Row(QStringLiteral("127250"), QStringLiteral("3"), 0, 6),
                       Receive_Row(QStringLiteral("126996"), QStringLiteral("5"), 0, 12, false, true),
                       Receive_Row(QStringLiteral("129029"), QStringLiteral("1"), 0, 10, true)};
    project.Publish = {Topic_Row(QStringLiteral("boat/int"), QStringLiteral("Int"), 2, 0, Json_Template,
                                 QStringLiteral("Heading")),
                       Topic_Row(QStringLiteral("boat/float"), QStringLiteral("Float"), 4, 2, Json_Template,
                                 QStringLiteral("Deviation")),
                       Topic_Row(QStringLiteral("boat/string"), QStringLiteral("String"), 12, 6,
                                 QStringLiteral("\"$VALUE$\" $DESC$ $TIME$"), QStringLiteral("Model")),
                       Topic_Row(QStringLiteral("boat/base64"), QStringLiteral("Base64"), 10, 18,
                                 QStringLiteral("$TIME$ $VALUE$ $DESC$"), QStringLiteral("Position"), 1)};
    const QString images = project.Save();

    QByteArray log = "# a recording\n";
    // Both Int (bytes 0-1) and Float (bytes 2-5) come from this one frame, so both payloads carry
    // the 0.100 time.
    log += Log_Line(0.100, Id(2, 127250, 3), QByteArray("\x39\xFF\xCD\xCC\xCC\x3D\xAA\xAA", 8)); // -199, 0.1f
    const int pgn = 126996;
    // Announces a 12-byte broadcast from source 5 sent in two packets. The bytes are control byte
    // 0x20, the length 0x000C low byte first, the packet count 2, 0xFF, and then the PGN in three
    // little-endian bytes.
    log += Log_Line(0.200, Id(7, 60416 | 0xFF, 5),
                    QByteArray("\x20\x0C\x00\x02\xFF", 5) + char(pgn & 0xFF) + char(pgn >> 8 & 0xFF) +
                        char(pgn >> 16));
    // Packet 1 gives seven bytes of text. Packet 2 adds a zero byte and four 0xFF to reach 12, and
    // its last two bytes lie past the length. The string is published at 0.220, when the message
    // is whole, and the expected payload shows the value ending at the zero byte.
    log += Log_Line(0.210, Id(7, 60160 | 0xFF, 5), QByteArray("\x01Quillan", 8));
    log += Log_Line(0.220, Id(7, 60160 | 0xFF, 5), QByteArray("\x02\0\xFF\xFF\xFF\xFF\xFF\xFF", 8));
    // A 10-byte fast packet. In byte 0, the low bits give the frame index (0, then 1) and the
    // upper bits tell messages apart. Byte 1 gives the length, and six data bytes follow. The 0x41
    // frame supplies the last four bytes plus padding, so the Base64 block appears at 0.301.
    log += Log_Line(0.300, Id(3, 129029, 1), QByteArray("\x40\x0A\x01\x02\x03\x04\x05\x06", 8));
    log += Log_Line(0.301, Id(3, 129029, 1), QByteArray("\x41\x07\x08\x09\x0A\xFF\xFF\xFF", 8));
    // The comment line at the top is not counted, while this line is the one damaged line checked
    // below. The six frame lines give "frames in 6".
    log += "not a frame\n";
    const QString recording = Write_Log(log);

    Broker broker;
    ASSERT_TRUE(broker.Start());
    Subscriber sub;
    QList<QByteArray> topics;
    // Subscribing before the twin starts means no publish is missed.
    ASSERT_TRUE(sub.Start(broker, QStringLiteral("boat/#"), 4, 20));
    Twin_Process twin;
    twin.Start(images, broker.Address(),
               {QStringLiteral("--bus-log"), recording, QStringLiteral("--speed"), QStringLiteral("0"),
                QStringLiteral("--for"), QStringLiteral("2")});
    // The topics come back in the order the recording produces them: the 0.100 frame yields Int
    // then Float in publish-row order, then the string at 0.220 and Base64 at 0.301.
    const QList<QByteArray> payloads = sub.Payloads(&topics);
    EXPECT_EQ(twin.Finish(), 0) << twin.Output.toStdString();
    EXPECT_EQ(topics, (QList<QByteArray>{"boat/int", "boat/float", "boat/string", "boat/base64"}));
    EXPECT_EQ(payloads,
              (QList<QByteArray>{"{\"v\":-199,\"t\":\"2026-01-01T00:00:00.100Z\",\"d\":\"Heading\"}",
                                 "{\"v\":0.1,\"t\":\"2026-01-01T00:00:00.100Z\",\"d\":\"Deviation\"}",
                                 "\"Quillan\" Model 2026-01-01T00:00:00.220Z",
                                 "2026-01-01T00:00:00.301Z AQIDBAUGBwgJCg== Position"}));
    EXPECT_TRUE(twin.Output.contains("1 damaged lines")) << twin.Output.toStdString();
    // The count covers every frame line of the recording: one heading frame, three broadcast
    // frames and two fast-packet frames.
    EXPECT_TRUE(twin.Output.contains("stopped: frames in 6,")) << twin.Output.toStdString();
}

TEST_F(Twin_Broker, Messages_Become_Frames_On_Timer_Change_Request_And_In_Several_Packets) {
    Twin_Project project;
    project.Send = {Send_Row(QStringLiteral("127250"), 10, 2, {.Timer_ms = 200}),
                    Send_Row(QStringLiteral("127251"), 10, 2, {.Change = true}),
                    Send_Row(QStringLiteral("127252"), 10, 2, {.Request = true}),
                    Send_Row(QStringLiteral("130820"), 10, 10, {.Change = true}, true),
                    Send_Row(QStringLiteral("126996"), 10, 20, {.Change = true})};
    // The send rows hold 2, 2, 2, 10 and 20 bytes, end to end in the output array at 0, 2, 4, 6
    // and 16, which are the positions these topics write. 130820 is a fast packet; the 20-byte
    // 126996 is neither fast nor under nine bytes, so it goes out as an ISO broadcast.
    project.Subscribe = {
        Topic_Row(QStringLiteral("set/timer"), QStringLiteral("Int"), 2, 0, QStringLiteral("$VALUE$")),
        Topic_Row(QStringLiteral("set/change"), QStringLiteral("Int"), 2, 2,
                  QStringLiteral("{\"v\":$VALUE$}")),
        Topic_Row(QStringLiteral("set/request"), QStringLiteral("Int"), 2, 4, QStringLiteral("$VALUE$")),
        Topic_Row(QStringLiteral("set/fast"), QStringLiteral("Base64"), 10, 6, QStringLiteral("$VALUE$")),
        Topic_Row(QStringLiteral("set/iso"), QStringLiteral("String"), 20, 16, QStringLiteral("$VALUE$"))};
    const QString images = project.Save();
    const int pgn = 127252;
    // The request comes two seconds into the recording, after the messages below.
    const QString recording =
        Write_Log(Log_Line(0, Id(6, 127000, 1), "x") +
                  Log_Line(2.0, Id(6, 59904 | 0xFF, 1),
                           QByteArray() + char(pgn & 0xFF) + char(pgn >> 8) + char(pgn >> 16)));

    Broker broker;
    ASSERT_TRUE(broker.Start());
    Twin_Process twin;
    twin.Start(images, broker.Address(),
               {QStringLiteral("--bus-log"), recording, QStringLiteral("--bus-out"),
                File(QStringLiteral("out.log")), QStringLiteral("--for"), QStringLiteral("3"),
                QStringLiteral("--verbose")});
    // Messages published before the twin has connected and subscribed would be lost, hence this
    // wait and the pause below.
    ASSERT_TRUE(twin.Wait_For("connected to")) << twin.Output.toStdString();
    QThread::msleep(300); // the twin's subscriptions reach the broker
    // -2 is stored as FE FF, and every later timer frame carries it, so last_timer checks the
    // final one.
    EXPECT_TRUE(Mosquitto_Pub(broker, QStringLiteral("set/timer"), "-2"));
    EXPECT_TRUE(Mosquitto_Pub(broker, QStringLiteral("set/change"), "{\"v\":258}"));
    EXPECT_TRUE(Mosquitto_Pub(broker, QStringLiteral("set/change"), "{\"x\":1}")); // does not match: refused
    // 772 = 0x0304, stored as 04 03 at bytes 4-5. It leaves only when the request at 2 s asks for
    // 127252.
    EXPECT_TRUE(Mosquitto_Pub(broker, QStringLiteral("set/request"), "772"));
    // Ten bytes, once decoded from Base64, fill the fast-packet entry's 10 bytes at 6.
    EXPECT_TRUE(Mosquitto_Pub(broker, QStringLiteral("set/fast"), QByteArray("0123456789").toBase64()));
    // Exactly twenty bytes, the size of the String topic at 16.
    EXPECT_TRUE(Mosquitto_Pub(broker, QStringLiteral("set/iso"), "twenty bytes of text"));
    EXPECT_EQ(twin.Finish(), 0) << twin.Output.toStdString();
    EXPECT_TRUE(
        twin.Output.contains("refused a message on set/change: the payload does not match the template"))
        << twin.Output.toStdString();

    // A second model, with receive rules for every frame sent, reads the log back.
    Twin_Project reader;
    // The reader lists its rows in another order, so its input array holds 127251 at 0, 127252 at
    // 2, 130820 at 4-13, 126996 at 14-33 and 127250 at 34-35. The timer bytes are therefore
    // checked on the frames themselves.
    reader.Receive = {Receive_Row(QStringLiteral("127251"), QStringLiteral("10"), 0, 2),
                      Receive_Row(QStringLiteral("127252"), QStringLiteral("10"), 0, 2),
                      Receive_Row(QStringLiteral("130820"), QStringLiteral("10"), 0, 10, true),
                      Receive_Row(QStringLiteral("126996"), QStringLiteral("10"), 0, 20, false, true),
                      Receive_Row(QStringLiteral("127250"), QStringLiteral("10"), 0, 2)};
    Twin_Model model(reader.Config());
    int timer_frames = 0;
    QByteArray last_timer;
    for (const Can_Frame& frame : Bus_Out()) {
        // Every out.log line carries its time, so the parsed optional is dereferenced.
        model.Frame_In(frame, *frame.Time_us);
        if (Decode_Can_Id(frame.Id).Pgn == 127250) {
            ++timer_frames;
            last_timer = QByteArray(reinterpret_cast<const char*>(frame.Data.data()), frame.Length);
        }
    }
    EXPECT_GE(timer_frames, 5); // every 200 ms for about 3 s
    EXPECT_EQ(last_timer, "\xFE\xFF");
    // 258 = 0x0102, stored low byte first.
    EXPECT_EQ(model.Input().mid(0, 2), "\x02\x01");
    EXPECT_EQ(model.Input().mid(2, 2), "\x04\x03");
    EXPECT_EQ(model.Input().mid(4, 10), "0123456789");
    EXPECT_EQ(model.Input().mid(14, 20), "twenty bytes of text");
}

TEST_F(Twin_Broker, Bytes_Without_Frames_For_The_Time_Out_Are_Published_As_Not_Available) {
    Twin_Project project;
    project.Set(QStringLiteral("NMEA2000_TIMEOUT"), QStringLiteral("1"));
    // The last flag fills the row's time-out column. NMEA2000_TIMEOUT 1 gives the one-second wait
    // seen in the second payload.
    project.Receive = {Receive_Row(QStringLiteral("127250"), QStringLiteral("3"), 0, 2, false, false, true)};
    project.Publish = {Topic_Row(QStringLiteral("boat/h"), QStringLiteral("Base64"), 2, 0,
                                 QStringLiteral("$VALUE$ $TIME$"))};
    const QString images = project.Save();
    const QString recording = Write_Log(Log_Line(0.5, Id(2, 127250, 3), "\x01\x02"));
    Broker broker;
    ASSERT_TRUE(broker.Start());
    Subscriber sub;
    ASSERT_TRUE(sub.Start(broker, QStringLiteral("boat/h"), 2, 10));
    Twin_Process twin;
    twin.Start(images, broker.Address(),
               {QStringLiteral("--bus-log"), recording, QStringLiteral("--for"), QStringLiteral("3")});
    // AQI= is the Base64 of 01 02 at 0.5 s. //8= is FF FF, published when the bytes have gone one
    // second without a frame: 0.5 + 1 = 1.5 s.
    EXPECT_EQ(sub.Payloads(),
              (QList<QByteArray>{"AQI= 2026-01-01T00:00:00.500Z", "//8= 2026-01-01T00:00:01.500Z"}));
    EXPECT_EQ(twin.Finish(), 0) << twin.Output.toStdString();
}

TEST_F(Twin_Broker, A_Clean_Stop_Keeps_The_Will_And_A_Killed_Twin_Leaves_It) {
    Twin_Project project;
    // The twin connects with a will on boat/status at QoS 1. Under MQTT, the broker hands the will
    // to subscribers only when a connection ends without a DISCONNECT.
    project.Set(QStringLiteral("MQTT_WillFlag"), QStringLiteral("1"));
    project.Set(QStringLiteral("MQTT_Will_Topic_Name"), QStringLiteral("boat/status"));
    project.Set(QStringLiteral("MQTT_Will_Message"), QStringLiteral("gateway gone"));
    project.Set(QStringLiteral("MQTT_Will_QoS"), QStringLiteral("1"));
    const QString images = project.Save();
    const QString recording = Write_Log(Log_Line(0, Id(2, 127250, 3), "\x01"));
    Broker broker;
    ASSERT_TRUE(broker.Start());
    {
        Subscriber sub;
        ASSERT_TRUE(sub.Start(broker, QStringLiteral("boat/status"), 1, 3));
        Twin_Process twin;
        twin.Start(images, broker.Address(), {QStringLiteral("--bus-log"), recording});
        ASSERT_TRUE(twin.Wait_For("connected to")) << twin.Output.toStdString();
        // The expectations require that on SIGTERM the twin exits 0 and its will is not delivered,
        // so the subscriber receives nothing.
        twin.Process.terminate(); // SIGTERM
        EXPECT_EQ(twin.Finish(), 0) << twin.Output.toStdString();
        EXPECT_EQ(sub.Payloads(), QList<QByteArray>{});
    }
    Subscriber sub;
    ASSERT_TRUE(sub.Start(broker, QStringLiteral("boat/status"), 1, 10));
    Twin_Process twin;
    twin.Start(images, broker.Address(), {QStringLiteral("--bus-log"), recording});
    ASSERT_TRUE(twin.Wait_For("connected to")) << twin.Output.toStdString();
    twin.Process.kill(); // SIGKILL: no DISCONNECT reaches the broker
    EXPECT_EQ(sub.Payloads(), QList<QByteArray>{"gateway gone"});
}

TEST_F(Twin_Broker, A_Lost_Broker_Is_Retried_And_Each_Retry_Reported) {
    Twin_Project project;
    const QString images = project.Save();
    const QString recording = Write_Log(Log_Line(0, Id(2, 127250, 3), "\x01"));
    Twin_Process twin;
    // Free_Port gives a port with nothing listening, so every connect fails. The run must still
    // exit 0, and "retry 2 in 2 s" shows that the second retry and its delay are printed.
    twin.Start(images, QStringLiteral("127.0.0.1:%1").arg(Free_Port()),
               {QStringLiteral("--bus-log"), recording, QStringLiteral("--for"), QStringLiteral("5")});
    EXPECT_TRUE(twin.Wait_For("retry 2 in 2 s")) << twin.Output.toStdString();
    EXPECT_EQ(twin.Finish(), 0) << twin.Output.toStdString();
    EXPECT_TRUE(twin.Output.contains("broker not connected")) << twin.Output.toStdString();
}

TEST(Twin_Program, A_Damaged_Image_Is_Refused_With_Exit_1) {
    Twin_Project project;
    const QString images = project.Save();
    QByteArray bank1 = quillan::test::Read_Test_File(images + QStringLiteral("/bank1.bin"));
    // Adding one to a byte of bank1 makes its checksum no longer match. Stderr, kept apart from
    // stdout here because channels are not merged, must name the file. "hecksum" matches either
    // capitalisation.
    bank1[0x7FC] = static_cast<char>(bank1[0x7FC] + 1);
    quillan::test::Write_Test_File(images + QStringLiteral("/bank1.bin"), bank1);
    QProcess twin;
    twin.start(Twin_Program(), {images, QStringLiteral("--broker"), QStringLiteral("127.0.0.1:1"),
                                QStringLiteral("--bus-log"), images + QStringLiteral("/bank1.bin")});
    ASSERT_TRUE(twin.waitForFinished(10000));
    EXPECT_EQ(twin.exitCode(), 1);
    const QByteArray err = twin.readAllStandardError();
    EXPECT_TRUE(err.contains("bank1.bin: ") && err.contains("hecksum")) << err.toStdString();
}

} // namespace
} // namespace quillan::twin
