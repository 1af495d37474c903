/*
 * Models the gateway's data path on two 1440-byte arrays. Incoming frames are matched to receive
 * entries by PGN and source, reassembled when they are fast-packet or transport messages, and
 * copied into Input_, from which publish topics are formatted; messages matching a subscribe
 * filter are parsed into Output_, from which send entries build frames. The caller passes the time
 * in microseconds on each call, and Start sets the first timer and poll deadlines from it. Advance
 * handles time-outs, timed sends and polled publishing, and results leave through the Publish,
 * Frame_Out and Refused callbacks.
 */
#include "twin_model.h"

#include <mosquitto.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace quillan::twin {

namespace {

// Control byte of a transport connection-management frame that announces a broadcast.
constexpr std::uint8_t Bam_Control = 32;
// The byte NMEA 2000 uses for "data not available"; a timed-out entry is filled with it.
constexpr std::uint8_t Not_Available = 0xFF;

// Runs a periodic deadline forward past now, skipping rounds that were missed: the device does not
// catch up on sends it could not make.
void Step_Past(std::int64_t& next_us, std::int64_t period_us, std::int64_t now_us) {
    next_us += period_us;
    if (next_us <= now_us) {
        // Example: next 1000, period 100, now 1350: one period gives 1100, still due, so (1350 -
        // 1100) / 100 + 1 = 3 more periods make it 1400, the first deadline after now.
        next_us += ((now_us - next_us) / period_us + 1) * period_us;
    }
}

} // namespace

// Precomputes which publish topics overlap each receive entry's bytes, so Deliver looks only at
// those. Filled_us_ holds each Input_ byte's last write time, -1 before any.
Twin_Model::Twin_Model(Twin_Config config)
    : Config_(std::move(config)), Input_(Data_Array_Size, '\0'), Output_(Data_Array_Size, '\0'),
      Filled_us_(Data_Array_Size, -1) {
    const std::size_t receive_count = Config_.Receive.size();
    Topics_Of_Entry_.resize(receive_count);
    Last_Frame_us_.assign(receive_count, -1);
    Timed_Out_.assign(receive_count, false);
    for (std::size_t e = 0; e < receive_count; ++e) {
        const Receive_Entry& entry = Config_.Receive[e];
        // Several entries may share one frame ID; each of them gets every matching message.
        Receive_Of_Id_.emplace(entry.Frame_ID, e);
        for (std::size_t t = 0; t < Config_.Publish.size(); ++t) {
            const Publish_Topic& topic = Config_.Publish[t];
            // Half-open overlap: entry bytes at offset 10 with length 8 and a topic at 16 with
            // length 4 overlap, since 16 < 18 and 10 < 20.
            if (topic.Position < entry.Data_Offset + entry.Data_Length &&
                entry.Data_Offset < topic.Position + topic.Length) {
                Topics_Of_Entry_[e].push_back(t);
            }
        }
    }
    Topic_Filled_.assign(Config_.Publish.size(), false);
    Next_Send_us_.assign(Config_.Send.size(), 0);
    Fast_Sequence_.assign(Config_.Send.size(), 0);
    Patterns_.reserve(Config_.Subscribe.size());
    for (const Subscribe_Topic& topic : Config_.Subscribe) {
        Patterns_.emplace_back(topic.Input_Template);
    }
}

void Twin_Model::Start(std::int64_t now_us) {
    for (std::size_t s = 0; s < Config_.Send.size(); ++s) {
        Next_Send_us_[s] = now_us + std::int64_t{Config_.Send[s].Send_Timer} * 1000;
    }
    Next_Poll_us_ = now_us + std::int64_t{Config_.Time_Poll} * 1'000'000;
    Plan_Next_Due();
}

// The earliest time-out, timer or poll; Advance does nothing before it, so that calling it with every
// frame costs nothing.
void Twin_Model::Plan_Next_Due() {
    std::int64_t due = std::numeric_limits<std::int64_t>::max();
    for (std::size_t e = 0; e < Config_.Receive.size(); ++e) {
        // An entry counts only after its first frame and until it has timed out.
        if (Config_.Receive[e].Rec_Timeout > 0 && Last_Frame_us_[e] >= 0 && !Timed_Out_[e]) {
            due = std::min(due, Last_Frame_us_[e] + std::int64_t{Config_.Receive[e].Rec_Timeout} * 1000);
        }
    }
    for (std::size_t s = 0; s < Config_.Send.size(); ++s) {
        if (Config_.Send[s].On_Timer) {
            due = std::min(due, Next_Send_us_[s]);
        }
    }
    if (Config_.Time_Poll > 0) {
        due = std::min(due, Next_Poll_us_);
    }
    Next_Due_us_ = due;
}

void Twin_Model::Frame_In(const Can_Frame& frame, std::int64_t now_us) {
    ++Counts_.Frames_In;
    const Can_Id_Parts parts = Decode_Can_Id(frame.Id);
    const auto* data = reinterpret_cast<const char*>(frame.Data.data());
    // Table key: PGN shifted up 8 bits plus the sender's source address, or with no source on a
    // peer-to-peer bus. Example: PGN 127250 from source 3 gives 127250 * 256 + 3.
    const auto key_of = [&](std::uint32_t pgn) {
        return (pgn << 8) + (Config_.Peer_To_Peer ? 0u : static_cast<std::uint32_t>(parts.Source));
    };

    // A request names the wanted PGN in its first three bytes, low byte first. Each send entry
    // flagged for requests with that PGN answers when the request is broadcast (destination 255)
    // or aimed at the entry's own address, the low byte of its frame ID.
    if (parts.Pgn == Request_Pgn && frame.Length >= 3) {
        const std::uint32_t requested =
            frame.Data[0] | (frame.Data[1] << 8) | (std::uint32_t{frame.Data[2]} << 16);
        for (std::size_t s = 0; s < Config_.Send.size(); ++s) {
            const Send_Entry& entry = Config_.Send[s];
            const int own_address = static_cast<int>(entry.Frame_ID & 0xFF);
            if (entry.On_Request && entry.Pgn() == requested &&
                (parts.Destination == 255 || parts.Destination == own_address)) {
                Send(s, now_us);
            }
        }
    }

    // Broadcasts of the ISO transport protocol, one at a time per source.
    if (parts.Pgn == Transport_Cm_Pgn && frame.Length >= 8 && frame.Data[0] == Bam_Control) {
        Transport_Assembly& bam = Transports_[parts.Source];
        bam = {};
        bam.Pgn = frame.Data[5] | (frame.Data[6] << 8) | (std::uint32_t{frame.Data[7]} << 16);
        bam.Size = frame.Data[1] | (frame.Data[2] << 8);
        bam.Packets = frame.Data[3];
        bam.Active = Receive_Of_Id_.count(key_of(bam.Pgn)) > 0 && bam.Size > 0 &&
                     bam.Packets * 7 >= bam.Size && bam.Size <= Transport_Max;
    } else if (parts.Pgn == Transport_Dt_Pgn && frame.Length >= 1) {
        const auto found = Transports_.find(parts.Source);
        if (found != Transports_.end() && found->second.Active) {
            Transport_Assembly& bam = found->second;
            // Each data packet must carry the number Next expects; once Next passes Packets, the
            // bytes, cut to the announced size, go to every matching entry.
            if (frame.Data[0] != bam.Next) {
                bam.Active = false; // a packet lost or out of order: the message is dropped
            } else {
                bam.Bytes.append(data + 1, frame.Length - 1);
                if (++bam.Next > bam.Packets) {
                    bam.Active = false;
                    const auto [first, last] = Receive_Of_Id_.equal_range(key_of(bam.Pgn));
                    for (auto it = first; it != last; ++it) {
                        Deliver(it->second, bam.Bytes.constData(), std::min<int>(bam.Size, bam.Bytes.size()),
                                now_us);
                    }
                }
            }
        }
    }

    // Every frame, transport frames included, is also looked up under its own PGN.
    const auto [first, last] = Receive_Of_Id_.equal_range(key_of(parts.Pgn));
    for (auto it = first; it != last; ++it) {
        const std::size_t e = it->second;
        if (!Config_.Receive[e].Fast_Packet) {
            Deliver(e, data, frame.Length, now_us);
            continue;
        }
        // Assembly is kept per entry and source (entry index << 8 | source), so two senders'
        // sequences never mix; Add returns true once the message is whole.
        Fast_Packet_Assembly& state =
            Fast_Packets_[(std::uint64_t{e} << 8) | static_cast<std::uint64_t>(parts.Source)];
        if (state.Add(frame.Data.data(), frame.Length)) {
            Deliver(e, state.Bytes.constData(), state.Length, now_us);
        }
    }
}

void Twin_Model::Deliver(std::size_t e, const char* bytes, int size, std::int64_t now_us) {
    const Receive_Entry& entry = Config_.Receive[e];
    Last_Frame_us_[e] = now_us;
    Timed_Out_[e] = false;
    if (entry.Rec_Timeout > 0) {
        Next_Due_us_ = std::min(Next_Due_us_, now_us + std::int64_t{entry.Rec_Timeout} * 1000);
    }
    // A message shorter than the entry's bytes fills what it carries.
    const int available = std::max(0, std::min(entry.Data_Length, size - entry.Data_Start));
    const std::vector<std::size_t>& topics = Topics_Of_Entry_[e];
    char* target = Input_.data() + entry.Data_Offset;
    const bool changed = std::memcmp(target, bytes + std::min(entry.Data_Start, size),
                                     static_cast<std::size_t>(available)) != 0;
    std::vector<bool> topic_changed;
    // Per-topic comparisons run only when the entry's bytes changed and topics publish on change.
    if (changed && Config_.Time_Poll == 0) {
        // Which topics see a different value: compare before writing.
        topic_changed.assign(topics.size(), false);
        for (std::size_t i = 0; i < topics.size(); ++i) {
            const Publish_Topic& topic = Config_.Publish[topics[i]];
            const int from = std::max(topic.Position, entry.Data_Offset);
            const int to = std::min(topic.Position + topic.Length, entry.Data_Offset + available);
            topic_changed[i] = from < to && std::memcmp(Input_.constData() + from,
                                                        bytes + entry.Data_Start + (from - entry.Data_Offset),
                                                        static_cast<std::size_t>(to - from)) != 0;
        }
    }
    if (available > 0) {
        std::memcpy(target, bytes + entry.Data_Start, static_cast<std::size_t>(available));
        std::fill_n(Filled_us_.begin() + entry.Data_Offset, available, now_us);
    }
    for (std::size_t i = 0; i < topics.size(); ++i) {
        const std::size_t t = topics[i];
        const Publish_Topic& topic = Config_.Publish[t];
        const bool touched = available > 0 && topic.Position < entry.Data_Offset + available &&
                             entry.Data_Offset < topic.Position + topic.Length;
        if (!touched) {
            continue;
        }
        // A topic is published the first time any of its bytes arrive, later only when its own
        // bytes differ; with Time_Poll set, Advance publishes instead.
        const bool first = !Topic_Filled_[t];
        Topic_Filled_[t] = true;
        if (Config_.Time_Poll == 0 && (first || (!topic_changed.empty() && topic_changed[i]))) {
            Publish_Topic_Now(t, now_us, now_us);
        }
    }
}

// The payload's time is the newest fill time of the topic's bytes in milliseconds, or time_us when
// none was filled; cause_us travels as the frame time.
void Twin_Model::Publish_Topic_Now(std::size_t t, std::int64_t time_us, std::int64_t cause_us) {
    const Publish_Topic& topic = Config_.Publish[t];
    std::int64_t filled = -1;
    for (int i = topic.Position; i < topic.Position + topic.Length; ++i) {
        filled = std::max(filled, Filled_us_[static_cast<std::size_t>(i)]);
    }
    Publish_Message message;
    message.Topic = static_cast<int>(t);
    message.Topic_Name = topic.Topic;
    message.QoS = topic.QoS;
    message.Retained = topic.Retained;
    message.Frame_Time_us = cause_us;
    message.Payload = Fill_Template(
        topic.Output_Template, Format_Value(topic.Type, Input_.constData() + topic.Position, topic.Length),
        (filled >= 0 ? filled : time_us) / 1000, topic.Description);
    ++Counts_.Publishes;
    if (Publish) {
        Publish(message);
    }
}

void Twin_Model::Advance(std::int64_t now_us) {
    if (now_us < Next_Due_us_) {
        return;
    }
    for (std::size_t e = 0; e < Config_.Receive.size(); ++e) {
        const Receive_Entry& entry = Config_.Receive[e];
        if (entry.Rec_Timeout == 0 || Last_Frame_us_[e] < 0 || Timed_Out_[e] ||
            now_us - Last_Frame_us_[e] < std::int64_t{entry.Rec_Timeout} * 1000) {
            continue;
        }
        // The substitute frame is stamped at the deadline, not now, so a late Advance still
        // reports the time-out when it fell due.
        Timed_Out_[e] = true;
        // The kept bytes become "not available", as if a frame of 0xFF bytes had come when the time ran out.
        const int size = entry.Data_Start + entry.Data_Length;
        const QByteArray not_available(size, static_cast<char>(Not_Available));
        const std::int64_t at = Last_Frame_us_[e] + std::int64_t{entry.Rec_Timeout} * 1000;
        Deliver(e, not_available.constData(), size, at);
        // Deliver clears the flag, so it is set again; otherwise the entry would time out anew on
        // every call.
        Timed_Out_[e] = true;
    }
    for (std::size_t s = 0; s < Config_.Send.size(); ++s) {
        const Send_Entry& entry = Config_.Send[s];
        if (entry.On_Timer && now_us >= Next_Send_us_[s]) {
            Send(s, now_us);
            Step_Past(Next_Send_us_[s], std::int64_t{entry.Send_Timer} * 1000, now_us);
        }
    }
    if (Config_.Time_Poll > 0 && now_us >= Next_Poll_us_) {
        for (std::size_t t = 0; t < Config_.Publish.size(); ++t) {
            // The poll publishes only topics that have had data since the start.
            if (Topic_Filled_[t]) {
                Publish_Topic_Now(t, now_us, now_us);
            }
        }
        Step_Past(Next_Poll_us_, std::int64_t{Config_.Time_Poll} * 1'000'000, now_us);
    }
    Plan_Next_Due();
}

void Twin_Model::Message_In(const QByteArray& topic, const QByteArray& payload, std::int64_t now_us) {
    ++Counts_.Messages_In;
    // Topic and filter are passed as NUL-terminated copies. One message may match several
    // subscribe topics, and each writes its own bytes; a payload failing the template or the value
    // parse counts as a refusal and reaches Refused with the reason.
    const QByteArray topic_text = topic + '\0';
    for (std::size_t s = 0; s < Config_.Subscribe.size(); ++s) {
        const Subscribe_Topic& sub = Config_.Subscribe[s];
        bool matches = false;
        const QByteArray filter = sub.Filter + '\0';
        if (mosquitto_topic_matches_sub(filter.constData(), topic_text.constData(), &matches) !=
                MOSQ_ERR_SUCCESS ||
            !matches) {
            continue;
        }
        QString why;
        std::optional<QByteArray> bytes;
        if (const std::optional<QString> value = Patterns_[s].Match(payload, why)) {
            bytes = Parse_Value(sub.Type, static_cast<std::uint32_t>(sub.Length), *value, why);
        }
        if (!bytes) {
            ++Counts_.Refusals;
            if (Refused) {
                Refused(topic, why);
            }
            continue;
        }
        Write_Output(*bytes, sub.Position, now_us);
    }
}

// Change detection compares old Output_ bytes with the new ones over each on-change entry's
// overlap before the copy; entries whose bytes differ are sent after it, so their frames carry the
// new value.
void Twin_Model::Write_Output(const QByteArray& bytes, int position, std::int64_t now_us) {
    std::vector<std::size_t> changed;
    const int end = position + static_cast<int>(bytes.size());
    for (std::size_t s = 0; s < Config_.Send.size(); ++s) {
        const Send_Entry& entry = Config_.Send[s];
        const int from = std::max(position, entry.Data_Offset);
        const int to = std::min(end, entry.Data_Offset + entry.Data_Length);
        if (entry.On_Change && from < to &&
            std::memcmp(Output_.constData() + from, bytes.constData() + (from - position),
                        static_cast<std::size_t>(to - from)) != 0) {
            changed.push_back(s);
        }
    }
    std::memcpy(Output_.data() + position, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    for (const std::size_t s : changed) {
        Send(s, now_us);
    }
}

void Twin_Model::Send(std::size_t s, std::int64_t now_us) {
    const Send_Entry& entry = Config_.Send[s];
    const char* data = Output_.constData() + entry.Data_Offset;
    const int size = entry.Data_Length;
    // Fast packet: the first frame holds the 3-bit sequence counter above frame index 0, then the
    // total length and 6 data bytes; later frames carry 7. Unused bytes stay 0xFF. Example: 20
    // bytes give 6 + 7 + 7, three frames. The loop condition sends frame 0 even for an empty
    // message.
    if (entry.Fast_Packet && size <= Fast_Packet_Max) {
        const int sequence = Fast_Sequence_[s];
        Fast_Sequence_[s] = (sequence + 1) & 0x7;
        char frame[8];
        int index = 0;
        int at = 0;
        while (index == 0 || at < size) {
            std::memset(frame, 0xFF, sizeof frame);
            frame[0] = static_cast<char>((sequence << 5) | index);
            int room = 7;
            int header = 1;
            if (index == 0) {
                frame[1] = static_cast<char>(size);
                room = 6;
                header = 2;
            }
            const int take = std::min(room, size - at);
            std::memcpy(frame + header, data + at, static_cast<std::size_t>(take));
            at += take;
            ++index;
            Emit(entry.Frame_ID, frame, 8, now_us);
        }
        return;
    }
    if (size <= 8 && !entry.Fast_Packet) {
        Emit(entry.Frame_ID, data, size, now_us);
        return;
    }
    // More than 8 bytes without fast packet, or more than a fast packet carries: a broadcast of the ISO
    // transport protocol, sent as the entry's source with its priority.
    const int packets = (size + 6) / 7;
    const std::uint32_t priority_and_source = entry.Frame_ID & 0x1C0000FF;
    const std::uint32_t pgn = entry.Pgn();
    const char announce[8] = {static_cast<char>(Bam_Control), static_cast<char>(size),
                              static_cast<char>(size >> 8),   static_cast<char>(packets),
                              static_cast<char>(0xFF),        static_cast<char>(pgn),
                              static_cast<char>(pgn >> 8),    static_cast<char>(pgn >> 16)};
    Emit(priority_and_source | ((Transport_Cm_Pgn | 0xFF) << 8), announce, 8, now_us);
    for (int packet = 1; packet <= packets; ++packet) {
        char frame[8];
        std::memset(frame, 0xFF, sizeof frame);
        frame[0] = static_cast<char>(packet);
        const int at = (packet - 1) * 7;
        std::memcpy(frame + 1, data + at, static_cast<std::size_t>(std::min(7, size - at)));
        Emit(priority_and_source | ((Transport_Dt_Pgn | 0xFF) << 8), frame, 8, now_us);
    }
}

// Every outgoing frame passes here: counted, stamped with the caller's time and handed to
// Frame_Out.
void Twin_Model::Emit(std::uint32_t id, const char* bytes, int size, std::int64_t now_us) {
    Can_Frame frame;
    frame.Id = id;
    frame.Length = static_cast<std::uint8_t>(size);
    std::memcpy(frame.Data.data(), bytes, static_cast<std::size_t>(size));
    frame.Time_us = now_us;
    ++Counts_.Frames_Out;
    if (Frame_Out) {
        Frame_Out(frame);
    }
}

// Formats a candump log line with the 29-bit ID as eight hex digits and two upper-case hex digits
// per data byte; a frame without a time shows 0. Example: ID 0x09F80103 at 1500000 us with data 01
// 02 on can0 gives "(1.500000) can0 09F80103#0102".
QByteArray Candump_Log_Line(const Can_Frame& frame, const QByteArray& interface_name) {
    const std::int64_t time = frame.Time_us.value_or(0);
    char head[40];
    const int head_size =
        std::snprintf(head, sizeof head, "(%lld.%06lld) ", static_cast<long long>(time / 1'000'000),
                      static_cast<long long>(time % 1'000'000));
    QByteArray line(head, head_size);
    line += interface_name;
    char id[16];
    const int id_size = std::snprintf(id, sizeof id, " %08X#", static_cast<unsigned>(frame.Id));
    line.append(id, id_size);
    static constexpr char Digits[] = "0123456789ABCDEF";
    for (int i = 0; i < frame.Length; ++i) {
        line += Digits[frame.Data[static_cast<std::size_t>(i)] >> 4];
        line += Digits[frame.Data[static_cast<std::size_t>(i)] & 0xF];
    }
    return line;
}

} // namespace quillan::twin
