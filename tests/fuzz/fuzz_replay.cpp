// The bus replay over arbitrary bytes: the result does not depend on how the recording is cut into
// pieces, and no figure leaves its bounds.

#include "core/compiler/bank_layout.h"
#include "core/nmea/bus_replay.h"
#include "fuzz_support.h"

#include <cstdlib>

namespace {

using namespace quillan;

// The frame ID packs the PGN above the source-address bits: PGN 129029 from source 1 gives (129029
// << Source_Address_Bits) + 1; fast packet sets only Flag_Fast_Packet.
Replay_Rule Rule(int row, std::uint32_t pgn, int source, bool fast_packet, std::uint16_t start,
                 std::uint16_t length) {
    Replay_Rule rule;
    rule.Row = row;
    rule.Entry.Frame_ID = (pgn << bank_layout::Source_Address_Bits) + static_cast<std::uint32_t>(source);
    rule.Entry.Frame_Flags = fast_packet ? bank_layout::Flag_Fast_Packet : 0;
    rule.Entry.Data_Start = start;
    rule.Entry.Data_Length = length;
    return rule;
}

// Six fixed rules, built once: rows 1 and 4 share PGN 129029 but differ in source, and row 6's
// data window starts at byte 300.
const std::vector<Replay_Rule>& Rules() {
    static const std::vector<Replay_Rule> rules = {
        Rule(1, 129029, 0, true, 0, 43),  Rule(2, 129025, 0, false, 0, 8), Rule(3, 127250, 1, false, 2, 4),
        Rule(4, 129029, 1, true, 5, 200), Rule(5, 60928, 1, false, 0, 8),  Rule(6, 130306, 0, true, 300, 2),
    };
    return rules;
}

// Rules and unmatched PGNs are compared index by index, so both results must list them in the same
// order.
bool Same(const Replay_Result& a, const Replay_Result& b) {
    if (a.Lines != b.Lines || a.Frames != b.Frames || a.Damaged_Lines != b.Damaged_Lines ||
        a.First_Damaged_Lines != b.First_Damaged_Lines || a.Duration != b.Duration ||
        a.Backward_Timestamps != b.Backward_Timestamps ||
        a.First_Backward_Timestamp_Line != b.First_Backward_Timestamp_Line ||
        a.Rules.size() != b.Rules.size() || a.Unmatched.size() != b.Unmatched.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.Rules.size(); ++i) {
        if (a.Rules[i].Frames != b.Rules[i].Frames || a.Rules[i].Messages != b.Rules[i].Messages ||
            a.Rules[i].Last_Bytes != b.Rules[i].Last_Bytes) {
            return false;
        }
    }
    for (std::size_t i = 0; i < a.Unmatched.size(); ++i) {
        if (a.Unmatched[i].Pgn != b.Unmatched[i].Pgn || a.Unmatched[i].Frames != b.Unmatched[i].Frames) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no first byte to read the choices from.
    if (size == 0) {
        return 0;
    }
    // The first byte chooses the bus kind and the size of the pieces the recording is fed in.
    const bool peer_to_peer = (data[0] & 0x80) != 0;
    // Pieces run from 1 to 128 bytes: a first byte of 0x85 gives peer-to-peer and pieces of 6.
    const qsizetype piece = (data[0] & 0x7F) + 1;
    const QByteArray recording = fuzz::Input_Bytes(data + 1, size - 1);

    // The one-call replay is the reference; the same rules are then fed through a Bus_Replay in
    // pieces.
    const Replay_Result whole = Replay_Recording(recording, Rules(), peer_to_peer);
    Bus_Replay pieces(Rules(), peer_to_peer);
    for (qsizetype at = 0; at < recording.size(); at += piece) {
        // The last piece takes what is left: 10 bytes in pieces of 4 are fed as 4, 4 and 2.
        pieces.Feed(recording.constData() + at, std::min(piece, recording.size() - at));
    }
    if (!Same(whole, pieces.Finish())) {
        std::abort(); // the cut between two pieces changed the result
    }
    // A line counts at most once, as a frame or as damaged; a duration, when present, is not
    // negative; the damaged lines shown are capped.
    if (whole.Frames + whole.Damaged_Lines > whole.Lines || (whole.Duration && *whole.Duration < 0) ||
        whole.First_Damaged_Lines.size() > Replay_Result::Shown_Damaged_Lines) {
        std::abort();
    }
    for (const Rule_Replay& rule : whole.Rules) {
        // A rule cannot have more messages than frames, nor keep more last bytes than its data
        // length.
        if (rule.Messages > rule.Frames || rule.Last_Bytes.size() > rule.Rule.Entry.Data_Length) {
            std::abort();
        }
    }
    return 0;
}
