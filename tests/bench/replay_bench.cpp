// Replaying a recording of one million frames through a project's receive rules against a bare pass that
// only splits the same lines into identifier and data bytes, in one run. The replay should cost at most
// twice the split.

#include "core/compiler/bank_layout.h"
#include "core/nmea/bus_replay.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

using namespace quillan;

// Both benchmarks report items as iterations times this count, so each pass is taken to cover
// exactly this many lines of the recording.
constexpr int Frame_Count = 1'000'000;

// The frames of both sample recordings, repeated in the log format with a timestamp 1 ms apart.
const QByteArray& Recording() {
    // Built on the first call, which each benchmark makes before its timed loop, so the text is
    // made once and neither benchmark times its building.
    static const QByteArray recording = [] {
        std::vector<Can_Frame> frames;
        for (const char* name : {"candumpSample1.txt", "actisense-522.candump.log"}) {
            QFile file(QStringLiteral(QUILLAN_SOURCE_DIR "/tests/data/canboat/") + QString::fromUtf8(name));
            if (!file.open(QIODevice::ReadOnly)) {
                // qFatal ends the whole run, so a missing sample file stops both benchmarks rather
                // than only skipping one.
                qFatal("cannot read the sample recordings");
            }
            for (const QByteArray& line : file.readAll().split('\n')) {
                Can_Frame frame;
                // Only lines the parser reports as frames are kept; other lines of the samples do
                // not enter the cycle.
                if (Parse_Candump_Line(line.constData(), line.constData() + line.size(), frame) ==
                    Candump_Line::Frame) {
                    frames.push_back(frame);
                }
            }
        }
        QByteArray text;
        // Room for 52 bytes a line: "(" plus 17 timestamp characters plus ") can0 " is 25, then 8
        // id digits, '#', 16 hex digits for 8 data bytes and '\n' give 51.
        text.reserve(Frame_Count * 52);
        for (int index = 0; index < Frame_Count; ++index) {
            // The parsed frames repeat in order until a million lines are written.
            const Can_Frame& frame = frames[static_cast<std::size_t>(index) % frames.size()];
            const QByteArray data(reinterpret_cast<const char*>(frame.Data.data()), frame.Length);
            // index / 1000.0 steps the timestamp by 1 ms a frame: index 1500 lies 1.5 s after
            // index 0. The id is written as 8 upper-case hex digits, zero-padded on the left.
            text += '(' + QByteArray::number(1745600961.0 + index / 1000.0, 'f', 6) + ") can0 " +
                    QByteArray::number(frame.Id, 16).toUpper().rightJustified(8, '0') + '#' +
                    data.toHex().toUpper() + '\n';
        }
        return text;
    }();
    return recording;
}

// The frame id puts the PGN above the source address bits. In the table below, each offset is the
// previous offset plus its length (0+8=8, 8+43=51, 51+4=55, 55+20=75, 75+12=87), so the six data
// areas follow one another without overlap.
Replay_Rule Rule(int row, std::uint32_t pgn, std::uint32_t source, bool fast, std::uint16_t length,
                 std::uint16_t offset) {
    Replay_Rule rule;
    rule.Row = row;
    rule.Entry.Frame_ID = (pgn << bank_layout::Source_Address_Bits) + source;
    rule.Entry.Frame_Flags = fast ? bank_layout::Flag_Fast_Packet : 0;
    rule.Entry.Data_Length = length;
    rule.Entry.Data_Offset = offset;
    return rule;
}

// Rules for the samples' position, GNSS fix, depth, satellites and route data, fast packets among them.
const std::vector<Replay_Rule> Rules = {
    Rule(1, 129025, 0, false, 8, 0),  Rule(2, 129029, 0, true, 43, 8),   Rule(3, 128267, 35, false, 4, 51),
    Rule(4, 129540, 0, true, 20, 55), Rule(5, 129285, 99, true, 12, 75), Rule(6, 127233, 99, true, 8, 87),
};

void BM_Split_Lines(benchmark::State& state) {
    const QByteArray& recording = Recording();
    for (auto _ : state) {
        std::int64_t frames = 0;
        std::uint32_t check = 0;
        const char* p = recording.constData();
        const char* const end = p + recording.size();
        Can_Frame frame;
        while (p < end) {
            const char* line_end =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!line_end) {
                line_end = end;
            }
            if (Parse_Candump_Line(p, line_end, frame) == Candump_Line::Frame) {
                ++frames;
                // Summing id and first data byte gives the loop a result that depends on every
                // parsed frame.
                check += frame.Id + frame.Data[0];
            }
            p = line_end + 1;
        }
        benchmark::DoNotOptimize(frames);
        benchmark::DoNotOptimize(check);
    }
    // Counts every line written, not only those the parser accepted.
    state.SetItemsProcessed(state.iterations() * Frame_Count);
}
BENCHMARK(BM_Split_Lines)->Unit(benchmark::kMillisecond);

void BM_Replay(benchmark::State& state) {
    const QByteArray& recording = Recording();
    // Kept outside the loop so the counter shows the last pass's total; it is reset at 449 so
    // passes do not add up.
    std::int64_t messages = 0;
    for (auto _ : state) {
        const Replay_Result result = Replay_Recording(recording, Rules, false);
        messages = 0;
        for (const Rule_Replay& rule : result.Rules) {
            messages += rule.Messages;
        }
        benchmark::DoNotOptimize(messages);
    }
    state.counters["messages"] = static_cast<double>(messages);
    state.SetItemsProcessed(state.iterations() * Frame_Count);
}
BENCHMARK(BM_Replay)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
