#pragma once

// A recording of an NMEA 2000 bus replayed through a project's receive rules: which frames and messages
// each rule takes, the bytes it would place in the gateway's input data array, and the PGNs on the bus
// that no rule takes. Reads candump's text formats:
//   <0x18eeff01> [8] 05 a0 be 1c 00 a0 a0 c0               (older candump)
//   (1745600961.335462) can0 11FC1063#003DFFFF02000100      (candump -l log)
//   can0  18EEFF01   [8]  05 A0 BE 1C 00 A0 A0 C0           (candump's screen output)
//   (1745600961.335462)  can0  18EEFF01   [8]  05 A0 BE ... (the same with a timestamp, candump -ta)

#include "core/compiler/frame_tables.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quillan {

struct Can_Frame {
    std::uint32_t Id = 0; // 29-bit identifier
    std::uint8_t Length = 0;
    std::array<std::uint8_t, 8> Data{};
    std::optional<std::int64_t> Time_us; // microseconds, when the line has a timestamp
};

enum class Candump_Line { Frame, Skipped, Damaged };

// Splits one line (without its line break) into identifier, data bytes and timestamp. Blank lines,
// '#' comments and candump's "interface = ..." header are Skipped; anything else that is not a frame
// of one of the formats (29-bit identifier, at most 8 data bytes) is Damaged.
Candump_Line Parse_Candump_Line(const char* begin, const char* end, Can_Frame& frame);

// The parts of a 29-bit NMEA 2000 identifier. A PDU1 PGN (PF below 240) is addressed: its low byte is the
// destination and the PGN's own low byte is 0; a PDU2 PGN is sent to all (destination 255).
struct Can_Id_Parts {
    int Priority = 0;
    std::uint32_t Pgn = 0;
    int Source = 0;
    int Destination = 255;
};
Can_Id_Parts Decode_Can_Id(std::uint32_t id);

// One receive rule as the compiler builds it.
struct Replay_Rule {
    int Row = 0; // 1-based row of the receive rules
    Frame_Entry Entry;
    QString Mnemonic;
};

struct Rule_Replay {
    Replay_Rule Rule;
    std::int64_t Frames = 0;   // frames of the rule's identifier
    std::int64_t Messages = 0; // complete messages (a single frame, or an assembled fast packet)
    QByteArray Last_Bytes;     // the bytes of the last message placed at Rule.Entry.Data_Offset
};

struct Unmatched_Pgn {
    std::uint32_t Pgn = 0;
    std::int64_t Frames = 0;
};

struct Replay_Result {
    std::vector<Rule_Replay> Rules;       // in row order
    std::vector<Unmatched_Pgn> Unmatched; // busiest first, then by PGN
    std::int64_t Lines = 0;
    std::int64_t Frames = 0;
    std::int64_t Damaged_Lines = 0;
    std::vector<std::int64_t> First_Damaged_Lines; // 1-based, at most Shown_Damaged_Lines
    // Seconds between the earliest and the latest timestamp; never negative.
    std::optional<double> Duration;
    // Frames whose timestamp is earlier than the one of the frame before (a recording joined from pieces,
    // or a clock set back): the duration then spans the recording, but the order is not the bus's.
    std::int64_t Backward_Timestamps = 0;
    std::optional<std::int64_t> First_Backward_Timestamp_Line; // 1-based
    static constexpr int Shown_Damaged_Lines = 5;
};

// The receive rules of a project folder as the compiler builds them from NMEA_Rec_Frames.xml and
// ParGen.xml (peer-to-peer identifiers carry no source address). Raises Project_Error where the compile
// would fail.
std::vector<Replay_Rule> Load_Replay_Rules(const QString& project_dir, bool& peer_to_peer);

// Replays a recording: each frame goes to the first rule of its identifier; frames of a fast-packet rule
// are assembled per source into messages. Damaged lines are counted and skipped. The recording is fed in
// pieces of any size, cut anywhere; memory does not grow with it (a line longer than Max_Line_Bytes is
// damaged without being kept).
class Bus_Replay {
public:
    static constexpr qsizetype Max_Line_Bytes = 1024;

    Bus_Replay(const std::vector<Replay_Rule>& rules, bool peer_to_peer);
    ~Bus_Replay();
    Bus_Replay(const Bus_Replay&) = delete;
    Bus_Replay& operator=(const Bus_Replay&) = delete;

    void Feed(const char* data, qsizetype size);
    // The result of everything fed; the last line needs no line break.
    Replay_Result Finish();

private:
    struct State;
    std::unique_ptr<State> State_;
};

// A whole recording in memory, replayed at once.
Replay_Result Replay_Recording(const QByteArray& recording, const std::vector<Replay_Rule>& rules,
                               bool peer_to_peer);

} // namespace quillan
