#pragma once

// The gateway's behaviour between its bus and its broker, driven by the caller's clock: frames in fill
// the input array and publish topics; messages in fill the output array and send frames. Nothing here
// waits, reads a file or touches the network; the caller hands in the time with every call, in
// microseconds since 1970 (the recording's clock when a recording plays).

#include "twin_config.h"
#include "twin_values.h"

#include "core/nmea/bus_replay.h"
#include "core/nmea/fast_packet.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <unordered_map>
#include <vector>

namespace quillan::twin {

inline constexpr std::uint32_t Request_Pgn = 59904;      // ISO Request
inline constexpr std::uint32_t Transport_Cm_Pgn = 60416; // ISO transport protocol, connection management
inline constexpr std::uint32_t Transport_Dt_Pgn = 60160; // ISO transport protocol, data transfer
inline constexpr int Fast_Packet_Max = 223;              // 6 bytes in the first frame, 7 in 31 more
inline constexpr int Transport_Max = 1785;               // 255 packets of 7 bytes

struct Publish_Message {
    int Topic = 0; // index into Twin_Config::Publish
    QByteArray Topic_Name;
    QByteArray Payload;
    int QoS = 0;
    bool Retained = false;
    std::int64_t Frame_Time_us = 0; // when the frame that caused it arrived (the time-out or poll otherwise)
};

struct Twin_Counts {
    std::int64_t Frames_In = 0;
    std::int64_t Frames_Out = 0;
    std::int64_t Publishes = 0;
    std::int64_t Messages_In = 0;
    std::int64_t Refusals = 0;
};

class Twin_Model {
public:
    explicit Twin_Model(Twin_Config config);

    // Sinks for what the model produces; both run inside the calls below.
    std::function<void(const Can_Frame&)> Frame_Out; // Time_us set
    std::function<void(const Publish_Message&)> Publish;
    // Receives a refused message's reason (topic, then why).
    std::function<void(const QByteArray&, const QString&)> Refused;

    // Starts the clocks of the send timers, the time-outs and the publish poll.
    void Start(std::int64_t now_us);
    // One frame from the bus.
    void Frame_In(const Can_Frame& frame, std::int64_t now_us);
    // Runs what is due by now: time-outs, send timers and the publish poll.
    void Advance(std::int64_t now_us);
    // One message from the broker.
    void Message_In(const QByteArray& topic, const QByteArray& payload, std::int64_t now_us);

    const Twin_Counts& Counts() const noexcept { return Counts_; }
    const QByteArray& Input() const noexcept { return Input_; }
    const QByteArray& Output() const noexcept { return Output_; }
    const Twin_Config& Config() const noexcept { return Config_; }

private:
    struct Transport_Assembly {
        bool Active = false;
        std::uint32_t Pgn = 0;
        int Size = 0;
        int Packets = 0;
        int Next = 1;
        QByteArray Bytes;
    };

    void Deliver(std::size_t entry, const char* bytes, int size, std::int64_t now_us);
    void Publish_Topic_Now(std::size_t topic, std::int64_t time_us, std::int64_t cause_us);
    void Send(std::size_t entry, std::int64_t now_us);
    void Emit(std::uint32_t id, const char* bytes, int size, std::int64_t now_us);
    void Write_Output(const QByteArray& bytes, int position, std::int64_t now_us);

    Twin_Config Config_;
    QByteArray Input_;
    QByteArray Output_;
    std::vector<std::int64_t> Filled_us_; // per input byte, -1 until a frame fills it
    std::unordered_multimap<std::uint32_t, std::size_t> Receive_Of_Id_;
    std::vector<std::vector<std::size_t>> Topics_Of_Entry_; // publish topics overlapping each receive entry
    std::vector<std::int64_t> Last_Frame_us_;               // per receive entry, -1 before its first
    std::vector<bool> Timed_Out_;
    std::vector<bool> Topic_Filled_;
    std::vector<std::int64_t> Next_Send_us_;
    std::vector<int> Fast_Sequence_;
    std::unordered_map<std::uint64_t, Fast_Packet_Assembly> Fast_Packets_; // by receive entry and source
    std::unordered_map<int, Transport_Assembly> Transports_;               // by source
    std::vector<Input_Pattern> Patterns_;
    std::int64_t Next_Poll_us_ = 0;
    std::int64_t Next_Due_us_ = 0; // nothing in Advance is due before this
    void Plan_Next_Due();
    Twin_Counts Counts_;
};

// One frame as a candump log line (without the line break): "(1700000000.250000) can0 09F8010A#0102".
QByteArray Candump_Log_Line(const Can_Frame& frame, const QByteArray& interface_name);

} // namespace quillan::twin
