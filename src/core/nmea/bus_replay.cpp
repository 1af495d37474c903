/*
 * Replays a text recording of CAN frames against a project's receive rules and counts what
 * matched. Load_Replay_Rules makes one rule per receive-table entry from the project's ParGen and
 * receive-frame files. Bus_Replay takes the recording in arbitrary chunks through Feed, splits it
 * at newline bytes and parses each line in one of three candump forms. Each frame's PGN, plus its
 * source unless peer-to-peer, selects the first rule with that identifier. Single frames are
 * placed directly; fast-packet frames are first assembled per rule and source. Finish flushes a
 * last unterminated line and returns the counts, the time span and the unmatched PGNs.
 */
#include "core/nmea/bus_replay.h"

#include "core/compiler/bank_layout.h"
#include "core/compiler/parameter_block.h"
#include "core/compiler/project_input.h"
#include "core/localisation/text_table.h"
#include "core/nmea/fast_packet.h"
#include "core/nmea/frame_rules.h"

#include <QDir>
#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace quillan {

namespace bl = bank_layout;

namespace {

// Largest 29-bit extended identifier.
constexpr std::uint32_t Max_Extended_Id = 0x1FFFFFFF;

inline int Hex_Value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

inline bool Is_Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

inline const char* Skip_Blanks(const char* p, const char* end) {
    while (p < end && Is_Blank(*p)) {
        ++p;
    }
    return p;
}

// Hex digits up to the first non-hex character; false when there are none or the value exceeds 29 bits.
inline bool Read_Id(const char*& p, const char* end, std::uint32_t& id) {
    const char* start = p;
    std::uint32_t value = 0;
    while (p < end) {
        const int digit = Hex_Value(*p);
        if (digit < 0) {
            break;
        }
        value = (value << 4) | static_cast<std::uint32_t>(digit);
        // A ninth digit fails even when its value is small, since p - start is already 8.
        // "20000000" fails because its value exceeds the 29-bit limit.
        if (value > Max_Extended_Id || p - start >= 8) {
            return false;
        }
        ++p;
    }
    id = value;
    // Zero digits give false, and p is left where it started.
    return p > start;
}

// "[8] 05 a0 be 1c 00 a0 a0 c0" from its "[": the data length (one or two digits, at most 8) and that many
// bytes, each after blanks, then nothing but blanks.
Candump_Line Read_Counted_Bytes(const char* p, const char* end, Can_Frame& frame) {
    if (p >= end || *p != '[') {
        return Candump_Line::Damaged;
    }
    ++p;
    int length = 0;
    const char* digits = p;
    // At most two length digits: "[08]" is 8, "[9]" fails the limit, and "[123]" fails because "]"
    // does not follow two digits.
    while (p < end && *p >= '0' && *p <= '9' && p - digits < 2) {
        length = length * 10 + (*p - '0');
        ++p;
    }
    if (p == digits || p >= end || *p != ']' || length > 8) {
        return Candump_Line::Damaged;
    }
    ++p;
    frame.Length = static_cast<std::uint8_t>(length);
    for (int index = 0; index < length; ++index) {
        const char* start = Skip_Blanks(p, end);
        // Each byte must be preceded by at least one blank and be followed by two characters, so
        // "[2] 0102" is damaged.
        if (start == p || end - start < 2) {
            return Candump_Line::Damaged;
        }
        const int high = Hex_Value(start[0]);
        const int low = Hex_Value(start[1]);
        if (high < 0 || low < 0) {
            return Candump_Line::Damaged;
        }
        frame.Data[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>((high << 4) | low);
        p = start + 2;
    }
    // A third hex character after a byte, as in "[1] 0AB", leaves a non-blank here and makes the
    // line damaged.
    return Skip_Blanks(p, end) == end ? Candump_Line::Frame : Candump_Line::Damaged;
}

// "<0x18eeff01> [8] 05 a0 be 1c 00 a0 a0 c0"
Candump_Line Parse_Old(const char* p, const char* end, Can_Frame& frame) {
    ++p; // '<'
    // The "0x" prefix is optional; this form does not demand eight digits.
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
    }
    if (!Read_Id(p, end, frame.Id) || p >= end || *p != '>') {
        return Candump_Line::Damaged;
    }
    return Read_Counted_Bytes(Skip_Blanks(p + 1, end), end, frame);
}

// "11FC1063#003DFFFF02000100" or "18EEFF01   [8]  05 A0 BE 1C 00 A0 A0 C0": after the interface name,
// the identifier with exactly eight digits (three would be an 11-bit identifier, no NMEA 2000 frame),
// then the data.
Candump_Line Parse_Id_And_Data(const char* p, const char* end, Can_Frame& frame) {
    const char* id_start = p;
    // Anything other than exactly eight digits is damaged, and so is an identifier with nothing
    // after it.
    if (!Read_Id(p, end, frame.Id) || p - id_start != 8 || p >= end) {
        return Candump_Line::Damaged;
    }
    if (*p != '#') {
        const char* data = Skip_Blanks(p, end);
        // Without "#", at least one blank must separate the identifier from "[".
        return data == p ? Candump_Line::Damaged : Read_Counted_Bytes(data, end, frame);
    }
    ++p;
    int count = 0;
    // The data runs to the first blank, in pairs of hex digits, at most eight bytes. An odd digit
    // count fails on its last single digit, and "#" alone gives a frame with no data.
    while (p < end && !Is_Blank(*p)) {
        if (end - p < 2 || count == 8) {
            return Candump_Line::Damaged;
        }
        const int high = Hex_Value(p[0]);
        const int low = Hex_Value(p[1]);
        if (high < 0 || low < 0) {
            return Candump_Line::Damaged;
        }
        frame.Data[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>((high << 4) | low);
        p += 2;
    }
    frame.Length = static_cast<std::uint8_t>(count);
    return Skip_Blanks(p, end) == end ? Candump_Line::Frame : Candump_Line::Damaged;
}

// "can0  18EEFF01   [8]  05 A0 ...": the interface name, blanks, then the identifier and the data.
Candump_Line Parse_Interface_Line(const char* p, const char* end, Can_Frame& frame) {
    const char* interface_start = p;
    while (p < end && !Is_Blank(*p)) {
        ++p;
    }
    const char* id = Skip_Blanks(p, end);
    // Both an interface name and a blank after it are required.
    if (p == interface_start || id == p) {
        return Candump_Line::Damaged;
    }
    return Parse_Id_And_Data(id, end, frame);
}

// "(1745600961.335462) can0 11FC1063#003DFFFF02000100", or a timestamp before candump's screen output
Candump_Line Parse_Log(const char* p, const char* end, Can_Frame& frame) {
    ++p; // '('
    // Whole seconds and microseconds as integers: a double would blur microseconds at today's times.
    std::int64_t microseconds = 0;
    const char* digits = p;
    // At most 12 whole-second digits keep the value times 1000000 within int64: 10^12 * 10^6 =
    // 10^18.
    while (p < end && *p >= '0' && *p <= '9' && p - digits < 12) {
        microseconds = microseconds * 10 + (*p - '0');
        ++p;
    }
    if (p == digits) {
        return Candump_Line::Damaged;
    }
    std::int64_t scale = 1'000'000;
    microseconds *= scale;
    // "(1745600961.335462)" gives 1745600961335462, and "(12.5)" gives 12500000.
    if (p < end && *p == '.') {
        ++p;
        while (p < end && *p >= '0' && *p <= '9') {
            scale /= 10;
            microseconds += (*p - '0') * scale; // digits beyond the microsecond add 0
            ++p;
        }
    }
    if (p >= end || *p != ')') {
        return Candump_Line::Damaged;
    }
    // The time is kept only once the closing ")" has been checked.
    frame.Time_us = microseconds;
    return Parse_Interface_Line(Skip_Blanks(p + 1, end), end, frame);
}

// A fast-packet message being assembled from one source.
} // namespace

Candump_Line Parse_Candump_Line(const char* begin, const char* end, Can_Frame& frame) {
    const char* p = Skip_Blanks(begin, end);
    // Frame is reused from line to line, so without this reset a line lacking a timestamp would
    // carry the previous line's time.
    frame.Time_us.reset();
    // Blank lines and "#" comment lines are skipped, not counted as damaged.
    if (p == end || *p == '#') {
        return Candump_Line::Skipped;
    }
    if (*p == '<') {
        return Parse_Old(p, end, frame);
    }
    if (*p == '(') {
        return Parse_Log(p, end, frame);
    }
    static constexpr char Header[] = "interface =";
    constexpr auto header_size = static_cast<std::ptrdiff_t>(sizeof(Header) - 1);
    // The case-sensitive header line "interface =" is skipped.
    if (end - p >= header_size && std::memcmp(p, Header, sizeof(Header) - 1) == 0) {
        return Candump_Line::Skipped;
    }
    return Parse_Interface_Line(p, end, frame);
}

// 0x18EEFF01: priority 6, source 1, PDU format 0xEE (238 < 240), so the PGN drops the destination
// byte: 0xEE00 (60928), destination 255. 0x11FC1063: format 0xFC, PGN 0x1FC10 (130064),
// destination 255, priority 4, source 99.
Can_Id_Parts Decode_Can_Id(std::uint32_t id) {
    Can_Id_Parts parts;
    parts.Priority = static_cast<int>((id >> 26) & 0x7);
    parts.Source = static_cast<int>(id & 0xFF);
    const std::uint32_t pdu_format = (id >> 16) & 0xFF;
    if (pdu_format < 240) {
        parts.Pgn = (id >> 8) & 0x3FF00;
        parts.Destination = static_cast<int>((id >> 8) & 0xFF);
    } else {
        parts.Pgn = (id >> 8) & 0x3FFFF;
        parts.Destination = 255;
    }
    return parts;
}

// Without a ParGen file the block keeps its reset values. Only the receive table is built, and
// peer_to_peer is returned through the reference.
std::vector<Replay_Rule> Load_Replay_Rules(const QString& project_dir, bool& peer_to_peer) {
    const QDir dir(project_dir);
    Parameter_Block block;
    Compile_Inputs inputs;
    if (const auto root = Read_Project_File(dir.filePath(ParGen_File_Name.toString()))) {
        Read_ParGen_Parameters(*root, block, inputs);
        inputs.ParGen_Present = true;
    }
    const QString rec_path = dir.filePath(NMEA_Rec_Frames_File_Name.toString());
    Frame_Tables tables;
    // The send table is not replayed: a path that never exists leaves it empty.
    Build_Frame_Tables(rec_path, {}, inputs, tables, block);
    peer_to_peer = inputs.Peer_To_Peer;

    Grid_Data grid = Make_Rule_Grid(Receive_Rule_Format(), Text_Table());
    Load_Rule_File(grid, Receive_Rule_Format(), rec_path);
    int mnemonic_column = 0;
    // If several columns are named Mnemonic, the last one wins; if none is, the column stays 0.
    for (std::size_t index = 0; index < Receive_Rule_Format().Columns.size(); ++index) {
        if (Receive_Rule_Format().Columns[index].Attribute == u"Mnemonic") {
            mnemonic_column = static_cast<int>(index) + 1;
        }
    }
    // The count comes from the block as Build_Frame_Tables left it. Entry i is paired with the
    // grid's row i + 1, and rows past the grid's last row get an empty mnemonic.
    const auto count = static_cast<int>(block.U32(bl::Rec_Frame_Count));
    std::vector<Replay_Rule> rules;
    rules.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        const int row = index + 1;
        rules.push_back({row, tables.Rec[static_cast<std::size_t>(index)],
                         row <= grid.Last_Row() ? grid.Cell(row, mnemonic_column) : QString()});
    }
    return rules;
}

struct Bus_Replay::State {
    State(const std::vector<Replay_Rule>& rules, bool peer_to_peer) : Peer_To_Peer(peer_to_peer) {
        Result.Rules.reserve(rules.size());
        for (std::size_t index = 0; index < rules.size(); ++index) {
            Result.Rules.push_back({rules[index], 0, 0, {}});
            // emplace does not replace an existing key, so a later rule with the same Frame_ID
            // never matches.
            Rule_Of_Id.emplace(rules[index].Entry.Frame_ID, index);
        }
    }

    // The start of a line whose end has not come yet; nothing of a line that is already too long.
    void Keep(const char* begin, const char* end) {
        if (Overlong) {
            return;
        }
        // Once a line passes Max_Line_Bytes, the rest of it is dropped and it counts as one
        // damaged line when its newline arrives.
        if (Partial.size() + (end - begin) > Max_Line_Bytes) {
            Overlong = true;
            Partial.clear();
            return;
        }
        Partial.append(begin, end - begin);
    }

    void Kept_Line() {
        if (Overlong) {
            // Line is not called for an overlong line, so the line number is advanced here.
            Damaged(++Line_Number);
        } else {
            Line(Partial.constData(), Partial.constData() + Partial.size());
        }
        Partial.clear();
        Overlong = false;
    }

    void Damaged(std::int64_t line_number) {
        ++Result.Damaged_Lines;
        // Every damaged line is counted, but only the first Shown_Damaged_Lines numbers are kept.
        if (Result.First_Damaged_Lines.size() < Replay_Result::Shown_Damaged_Lines) {
            Result.First_Damaged_Lines.push_back(line_number);
        }
    }

    static void Place(Rule_Replay& replay, const char* bytes, int size) {
        ++replay.Messages;
        // Both values are clamped to the data received. Data_Start 6 with Data_Length 4 on an
        // 8-byte frame keeps bytes 6 and 7; a start past the end keeps nothing.
        const int start = std::min<int>(replay.Rule.Entry.Data_Start, size);
        const int length = std::min<int>(replay.Rule.Entry.Data_Length, size - start);
        replay.Last_Bytes = QByteArray(bytes + start, length);
    }

    void Timestamp(std::int64_t time) {
        // A backward step is judged against the previous timestamped line, while Earliest and
        // Latest keep the extremes, so the duration spans them even when lines are out of order.
        if (Last_Time && time < *Last_Time) {
            ++Result.Backward_Timestamps;
            if (!Result.First_Backward_Timestamp_Line) {
                Result.First_Backward_Timestamp_Line = Line_Number;
            }
        }
        Last_Time = time;
        Earliest = Earliest ? std::min(*Earliest, time) : time;
        Latest = Latest ? std::max(*Latest, time) : time;
    }

    void Line(const char* begin, const char* end) {
        ++Line_Number;
        const Candump_Line kind =
            end - begin > Max_Line_Bytes ? Candump_Line::Damaged : Parse_Candump_Line(begin, end, Frame);
        if (kind == Candump_Line::Damaged) {
            Damaged(Line_Number);
            return;
        }
        if (kind != Candump_Line::Frame) {
            return;
        }
        ++Result.Frames;
        if (Frame.Time_us) {
            Timestamp(*Frame.Time_us);
        }
        const Can_Id_Parts parts = Decode_Can_Id(Frame.Id);
        // The key is built the way rule Frame_IDs are: the PGN above the source-address bits. With
        // peer-to-peer those bits stay 0, so any source matches.
        std::uint32_t key = parts.Pgn << bl::Source_Address_Bits;
        if (!Peer_To_Peer) {
            key += static_cast<std::uint32_t>(parts.Source);
        }
        const auto found = Rule_Of_Id.find(key);
        if (found == Rule_Of_Id.end()) {
            // Unmatched frames are counted by PGN alone, whatever their source.
            ++Unmatched[parts.Pgn];
            return;
        }
        Rule_Replay& replay = Result.Rules[found->second];
        ++replay.Frames;
        const auto* data = reinterpret_cast<const char*>(Frame.Data.data());
        if ((replay.Rule.Entry.Frame_Flags & bl::Flag_Fast_Packet) == 0) {
            Place(replay, data, Frame.Length);
            return;
        }
        // The key holds the rule index above the source byte, so interleaved fast packets from
        // different senders are assembled separately.
        Fast_Packet_Assembly& state =
            Assembling[(std::uint64_t{found->second} << 8) | static_cast<std::uint64_t>(parts.Source)];
        // Place runs only when Add reports a complete message, using the assembled length.
        if (state.Add(Frame.Data.data(), Frame.Length)) {
            Place(replay, state.Bytes.constData(), state.Length);
        }
    }

    const bool Peer_To_Peer;
    Replay_Result Result;
    std::unordered_map<std::uint32_t, std::size_t> Rule_Of_Id; // the first rule of each identifier
    std::unordered_map<std::uint32_t, std::int64_t> Unmatched;
    // Fast packets being assembled, by rule and source.
    std::unordered_map<std::uint64_t, Fast_Packet_Assembly> Assembling;
    std::optional<std::int64_t> Last_Time, Earliest, Latest;
    std::int64_t Line_Number = 0;
    QByteArray Partial;
    bool Overlong = false;
    Can_Frame Frame;
};

Bus_Replay::Bus_Replay(const std::vector<Replay_Rule>& rules, bool peer_to_peer)
    : State_(std::make_unique<State>(rules, peer_to_peer)) {}

Bus_Replay::~Bus_Replay() = default;

void Bus_Replay::Feed(const char* data, qsizetype size) {
    State& state = *State_;
    const char* p = data;
    const char* const end = data + size;
    // Complete lines are parsed in place; a pending partial line is first joined with the start of
    // this chunk.
    while (p < end) {
        const auto* line_end =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (line_end == nullptr) {
            state.Keep(p, end);
            return;
        }
        // Lines that lie wholly within this chunk are parsed without being copied.
        if (state.Partial.isEmpty() && !state.Overlong) {
            state.Line(p, line_end);
        } else {
            state.Keep(p, line_end);
            state.Kept_Line();
        }
        p = line_end + 1;
    }
}

Replay_Result Bus_Replay::Finish() {
    State& state = *State_;
    // A last line without a newline still counts.
    if (!state.Partial.isEmpty() || state.Overlong) {
        state.Kept_Line();
    }
    Replay_Result result = std::move(state.Result);
    result.Lines = state.Line_Number;
    if (state.Earliest && state.Latest) {
        // Microseconds to seconds: a span of 1500000 gives 1.5.
        result.Duration = static_cast<double>(*state.Latest - *state.Earliest) / 1e6;
    }
    result.Unmatched.reserve(state.Unmatched.size());
    for (const auto& [pgn, frames] : state.Unmatched) {
        result.Unmatched.push_back({pgn, frames});
    }
    std::sort(result.Unmatched.begin(), result.Unmatched.end(),
              [](const Unmatched_Pgn& a, const Unmatched_Pgn& b) {
                  // The most frames come first, and ties are ordered by ascending PGN.
                  return a.Frames != b.Frames ? a.Frames > b.Frames : a.Pgn < b.Pgn;
              });
    return result;
}

// Replays a whole recording in one Feed.
Replay_Result Replay_Recording(const QByteArray& recording, const std::vector<Replay_Rule>& rules,
                               bool peer_to_peer) {
    Bus_Replay replay(rules, peer_to_peer);
    replay.Feed(recording.constData(), recording.size());
    return replay.Finish();
}

} // namespace quillan
