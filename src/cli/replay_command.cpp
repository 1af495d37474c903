// quillan-cli replay PROJECT_DIR LOGFILE [--json]: a bus recording replayed through the receive rules.

#include "cli_output.h"
#include "core/base/file_read.h"
#include "core/base/project_error.h"
#include "core/compiler/bank_layout.h"
#include "core/nmea/bus_replay.h"
#include "core/nmea/pgn_catalogue.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <limits>

namespace quillan::cli {

namespace {

const QString Command = QStringLiteral("replay");
// The size of each piece passed to Bus_Replay::Feed. Memory use follows this value, not the size
// of the log.
constexpr qint64 Log_Piece_Bytes = 256 * 1024;

// Summary gives nothing for a PGN the shipped catalogue lacks. That case is named in words, so
// every rule and every unmatched PGN carries a name in both reports.
QString Pgn_Name(std::uint32_t pgn) {
    return Pgn_Catalogue::Shipped().Summary(pgn).value_or(QStringLiteral("unknown to the PGN catalogue"));
}

// Hex pairs separated by spaces, in the lower case toHex produces, e.g. bytes 0x01 and 0xAB become
// "01 ab".
QString Hex_Bytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' '));
}

// Shifts the source address bits out of the rule's Frame_ID and keeps the low 18 bits of what
// remains. The text and JSON reports both use this one derivation, so they always agree on a
// rule's PGN.
std::uint32_t Rule_Pgn(const Replay_Rule& rule) {
    return (rule.Entry.Frame_ID >> bank_layout::Source_Address_Bits) & 0x3FFFF;
}

// A missing or zero duration gives null rather than a division by zero. Otherwise the rate is
// messages per second, e.g. 50 messages over 10 s give 5.0.
QJsonValue Rate(std::int64_t messages, const std::optional<double>& duration) {
    if (!duration || *duration <= 0) {
        return QJsonValue();
    }
    return static_cast<double>(messages) / *duration;
}

// Formats the rate with two decimals, e.g. 5.0 becomes "5.00/s".
QString Rate_Text(std::int64_t messages, const std::optional<double>& duration) {
    const QJsonValue rate = Rate(messages, duration);
    return rate.isNull() ? QStringLiteral("rate unknown (no timestamps)")
                         : QStringLiteral("%1/s").arg(rate.toDouble(), 0, 'f', 2);
}

// Builds the JSON form of the report. Optional values become null, so each key is always present.
// SA is the exception and is left out when peer_to_peer is true.
QJsonObject Result_Json(const Replay_Result& result, const QString& log, bool peer_to_peer) {
    QJsonObject document;
    document.insert(QStringLiteral("Recording"), log);
    document.insert(QStringLiteral("Lines"), static_cast<qint64>(result.Lines));
    document.insert(QStringLiteral("Frames"), static_cast<qint64>(result.Frames));
    document.insert(QStringLiteral("UnreadableLines"), static_cast<qint64>(result.Damaged_Lines));
    // Holds only the line numbers that Bus_Replay kept in First_Damaged_Lines, which may be fewer
    // than UnreadableLines counts.
    QJsonArray first;
    for (const std::int64_t line : result.First_Damaged_Lines) {
        first.append(static_cast<qint64>(line));
    }
    document.insert(QStringLiteral("FirstUnreadableLines"), first);
    document.insert(QStringLiteral("DurationSeconds"),
                    result.Duration ? QJsonValue(*result.Duration) : QJsonValue());
    document.insert(QStringLiteral("BackwardTimestamps"), static_cast<qint64>(result.Backward_Timestamps));
    document.insert(QStringLiteral("FirstBackwardTimestampLine"),
                    result.First_Backward_Timestamp_Line
                        ? QJsonValue(static_cast<qint64>(*result.First_Backward_Timestamp_Line))
                        : QJsonValue());
    QJsonArray rules;
    for (const Rule_Replay& replay : result.Rules) {
        QJsonObject rule;
        rule.insert(QStringLiteral("Row"), replay.Rule.Row);
        rule.insert(QStringLiteral("PGN"), static_cast<qint64>(Rule_Pgn(replay.Rule)));
        // The low byte of Frame_ID is reported as SA only when peer_to_peer is false. The text
        // report makes the same choice.
        if (!peer_to_peer) {
            rule.insert(QStringLiteral("SA"), static_cast<int>(replay.Rule.Entry.Frame_ID & 0xFF));
        }
        rule.insert(QStringLiteral("Name"), Pgn_Name(Rule_Pgn(replay.Rule)));
        rule.insert(QStringLiteral("Mnemonic"), replay.Rule.Mnemonic);
        rule.insert(QStringLiteral("Frames"), static_cast<qint64>(replay.Frames));
        rule.insert(QStringLiteral("Messages"), static_cast<qint64>(replay.Messages));
        rule.insert(QStringLiteral("Offset"), replay.Rule.Entry.Data_Offset);
        // Null while the rule has placed no message.
        rule.insert(QStringLiteral("LastBytes"),
                    replay.Messages > 0 ? QJsonValue(Hex_Bytes(replay.Last_Bytes)) : QJsonValue());
        rule.insert(QStringLiteral("MessagesPerSecond"), Rate(replay.Messages, result.Duration));
        rules.append(rule);
    }
    document.insert(QStringLiteral("Rules"), rules);
    QJsonArray unmatched;
    for (const Unmatched_Pgn& pgn : result.Unmatched) {
        QJsonObject object;
        object.insert(QStringLiteral("PGN"), static_cast<qint64>(pgn.Pgn));
        object.insert(QStringLiteral("Name"), Pgn_Name(pgn.Pgn));
        object.insert(QStringLiteral("Frames"), static_cast<qint64>(pgn.Frames));
        unmatched.append(object);
    }
    document.insert(QStringLiteral("UnmatchedPGNs"), unmatched);
    return document;
}

// Builds the report in a fixed order: the recording summary, an optional note about backward
// timestamps, one line per rule, then the PGNs no rule takes. An empty section prints "none", so
// each heading is followed by at least one line.
QString Result_Text(const Replay_Result& result, const QString& log, bool peer_to_peer) {
    QString text = QStringLiteral("Recording: %1\n").arg(log);
    text += QStringLiteral("Lines: %1, frames: %2, unreadable lines: %3")
                .arg(result.Lines)
                .arg(result.Frames)
                .arg(result.Damaged_Lines);
    if (!result.First_Damaged_Lines.empty()) {
        QStringList lines;
        for (const std::int64_t line : result.First_Damaged_Lines) {
            lines.push_back(QString::number(line));
        }
        text += QStringLiteral(" (first: %1)").arg(lines.join(QStringLiteral(", ")));
    }
    // The duration finishes the summary line. Without a duration the line simply ends.
    text += result.Duration ? QStringLiteral(", duration: %1 s\n").arg(*result.Duration, 0, 'f', 3)
                            : QStringLiteral("\n");
    // The note appears only when Bus_Replay recorded a first backward line, and then it gives the
    // count as well.
    if (result.First_Backward_Timestamp_Line) {
        text += QStringLiteral("The timestamps go backwards %1 time(s), first at line %2: the duration spans "
                               "the earliest to the latest timestamp.\n")
                    .arg(result.Backward_Timestamps)
                    .arg(*result.First_Backward_Timestamp_Line);
    }
    text += QStringLiteral("Receive rules:\n");
    if (result.Rules.empty()) {
        text += QStringLiteral("  none\n");
    }
    for (const Rule_Replay& replay : result.Rules) {
        const std::uint32_t pgn = Rule_Pgn(replay.Rule);
        text += QStringLiteral("  row %1: PGN %2").arg(replay.Rule.Row).arg(pgn);
        if (!peer_to_peer) {
            text += QStringLiteral(" SA %1").arg(replay.Rule.Entry.Frame_ID & 0xFF);
        }
        text += QStringLiteral(", %1").arg(Pgn_Name(pgn));
        if (!replay.Rule.Mnemonic.isEmpty()) {
            text += QStringLiteral(" \"%1\"").arg(replay.Rule.Mnemonic);
        }
        text += QStringLiteral(": %1 frames, %2 messages, %3")
                    .arg(replay.Frames)
                    .arg(replay.Messages)
                    .arg(Rate_Text(replay.Messages, result.Duration));
        // The range is inclusive: an offset of 10 with 4 last bytes prints "bytes 10..13".
        if (replay.Messages > 0 && !replay.Last_Bytes.isEmpty()) {
            const int offset = replay.Rule.Entry.Data_Offset;
            text += QStringLiteral("; bytes %1..%2 of the input data array: %3")
                        .arg(offset)
                        .arg(offset + replay.Last_Bytes.size() - 1)
                        .arg(Hex_Bytes(replay.Last_Bytes));
        }
        text += u'\n';
    }
    text += QStringLiteral("PGNs no rule takes:\n");
    if (result.Unmatched.empty()) {
        text += QStringLiteral("  none\n");
    }
    for (const Unmatched_Pgn& pgn : result.Unmatched) {
        // Unmatched PGNs are listed in the order result.Unmatched holds them, with their frame
        // counts.
        text += QStringLiteral("  %1 %2: %3 frames\n").arg(pgn.Pgn).arg(Pgn_Name(pgn.Pgn)).arg(pgn.Frames);
    }
    return text;
}

} // namespace

// Exit 0 when the recording was replayed (unreadable lines are reported, never fatal), 1 when the
// project or the recording cannot be read, 2 for a usage error.
int Run_Replay(const QStringList& args) {
    // Runs after argument splitting. Exit status 0 means the replay completed, however many lines
    // could not be read.
    const Json_Command_Arguments split = Split_Json_Arguments(args);
    if (!split.Unknown_Option.isNull()) {
        return Usage_Error(Command, QStringLiteral("unknown option '%1'").arg(split.Unknown_Option));
    }
    const bool json = split.Json;
    const QStringList& paths = split.Words;
    // Unknown options are reported before the count of paths, so a stray option is named even when
    // a path is missing.
    if (paths.size() != 2) {
        return Usage_Error(Command, QStringLiteral("expects PROJECT_DIR and LOGFILE"));
    }
    const QString project = paths[0];
    // The converted path is used only in messages. The file itself is opened through the
    // unconverted paths[1].
    const QString log = QDir::toNativeSeparators(paths[1]);
    if (!Is_Project_Folder_Argument(Command, project)) {
        return Exit_Usage;
    }
    bool peer_to_peer = false;
    std::vector<Replay_Rule> rules;
    try {
        // The rules are loaded before the log is opened, so a broken project fails with status 1
        // without reading the recording.
        rules = Load_Replay_Rules(project, peer_to_peer);
    } catch (const Project_Error& error) {
        Print_Err(QStringLiteral("quillan-cli replay: %1\n").arg(error.Message()));
        return Exit_Failure;
    }
    // The log is read in pieces, however large: memory stays the same. Only a regular file is read, and
    // only as far as it reached when it was opened, so a device, a named pipe or a log that another
    // program keeps writing never holds the replay up.
    Bus_Replay replay(rules, peer_to_peer);
    // The size limit is the largest qint64, so no log is refused for its size. Each piece goes
    // straight to Feed, in file order.
    const File_Stream_Read read =
        Stream_Regular_File(paths[1], std::numeric_limits<qint64>::max(), Log_Piece_Bytes,
                            [&replay](const char* data, qint64 size) { replay.Feed(data, size); });
    // On a read failure the partial replay is discarded and nothing is printed to standard output.
    if (!read.Ok()) {
        Print_Err(QStringLiteral("quillan-cli replay: cannot read %1: %2.\n").arg(log, read.Reason));
        return Exit_Failure;
    }
    // Growth is only a warning: the replay covers the read.Bytes that were there at opening and
    // still exits 0.
    if (read.Grew) {
        Print_Err(QStringLiteral("quillan-cli replay: %1 grew while it was read; the replay ends at the %2 "
                                 "bytes it held when it was opened.\n")
                      .arg(log)
                      .arg(read.Bytes));
    }
    // Finish is called once, after the last piece has been fed, so the counts and the duration
    // cover the whole read.
    const Replay_Result result = replay.Finish();
    if (json) {
        Print_Out(QString::fromUtf8(
            QJsonDocument(Result_Json(result, log, peer_to_peer)).toJson(QJsonDocument::Indented)));
    } else {
        Print_Out(Result_Text(result, log, peer_to_peer));
    }
    return Exit_Success;
}

} // namespace quillan::cli
