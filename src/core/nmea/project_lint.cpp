/*
 * Checks a project's receive and send rules and its publish and subscribe topics against the PGN
 * catalogue and against each other, collecting warnings rather than refusing. Linter::Run first
 * works out each table's row count and each row's byte span. It then checks the rules row by row,
 * compares send spans with subscribe spans and publish spans with receive spans, and finishes with
 * shared topic texts and topic-name warnings. Load_Lint_Tables fills the grids from the project
 * files, and Lint_Project adds capacity warnings read straight from those files after the table
 * warnings.
 */
#include "core/nmea/project_lint.h"

#include "core/compiler/frame_tables.h"
#include "core/compiler/parameter_block.h"
#include "core/compiler/project_input.h"
#include "core/localisation/text_table.h"
#include "core/nmea/frame_rules.h"
#include "core/nmea/pgn_catalogue.h"
#include "core/projects/project_file_names.h"
#include "core/tables/integer_text.h"
#include "core/topics/topic_name_rules.h"
#include "core/topics/topic_tables.h"

#include <QDir>
#include <QHash>
#include <algorithm>
#include <utility>

namespace quillan {

namespace {

// These texts become Lint_Warning::Section, one per table.
const QString Receive_Section = QStringLiteral("receive rules");
const QString Send_Section = QStringLiteral("send rules");
const QString Publish_Section = QStringLiteral("publish topics");
const QString Subscribe_Section = QStringLiteral("subscribe topics");

// The grid column of an attribute of a rule table.
int Rule_Column(const Rule_Table_Format& format, QStringView attribute) {
    for (std::size_t index = 0; index < format.Columns.size(); ++index) {
        if (format.Columns[index].Attribute == attribute) {
            // Grid columns are 1-based, like rows.
            return static_cast<int>(index) + 1;
        }
    }
    // An attribute the format lacks gives -1; Cell_Or_Empty turns that into empty text.
    return -1;
}

// One grid column per rule attribute, each -1 when the format has no such column.
struct Rule_Columns {
    int Pgn, Source, Transport, Fast_Packet, Start, Byte_Count;
};

Rule_Columns Columns_Of(const Rule_Table_Format& format) {
    return {Rule_Column(format, u"PGN"), Rule_Column(format, u"SA"),       Rule_Column(format, u"TP"),
            Rule_Column(format, u"FP"),  Rule_Column(format, u"TP_Start"), Rule_Column(format, u"TP_NByte")};
}

// Gives empty text where the format has no such column, so flag cells read as empty for formats
// without them.
QString Cell_Or_Empty(const Grid_Data& grid, int row, int column) {
    return column > 0 ? grid.Cell(row, column) : QString();
}

// The rows' data spans as the compiler places them.
std::vector<Data_Span> Spans_Of(const Grid_Data& grid, const Rule_Table_Format& format, int rows) {
    // Run and Lint_Rules index the result by row - 1.
    const int column = Rule_Column(format, u"TP_NByte");
    std::vector<QString> texts;
    texts.reserve(static_cast<std::size_t>(rows));
    for (int row = 1; row <= rows; ++row) {
        texts.push_back(grid.Cell(row, column));
    }
    // The views point into texts, which lives until the spans have been computed and returned.
    const std::vector<QStringView> views(texts.begin(), texts.end());
    return Rule_Data_Spans(views);
}

// Byte ranges [first, last] of span that none of the covering spans holds, as "12..15, 20".
QString Uncovered_Bytes(const Data_Span& span, std::vector<Data_Span> covering) {
    // covering is a copy, so sorting it leaves the caller's spans in row order; sorting by offset
    // lets one sweep with the cursor next find every gap.
    std::sort(covering.begin(), covering.end(),
              [](const Data_Span& a, const Data_Span& b) { return a.Offset < b.Offset; });
    QStringList gaps;
    std::int64_t next = span.Offset;
    const auto add_gap = [&gaps](std::int64_t first, std::int64_t last) {
        gaps.push_back(first == last ? QString::number(first)
                                     : QStringLiteral("%1..%2").arg(first).arg(last));
    };
    for (const Data_Span& cover : covering) {
        // Empty covers and covers ending at or before the cursor add nothing. For example, span
        // bytes 10..21 with covers {10, 2} and {16, 4} give "12..15, 20..21".
        if (cover.Length <= 0 || cover.End() <= next) {
            continue;
        }
        // The covers are sorted, so once one starts at or past the span's end, none of the later
        // ones can reach into it either.
        if (cover.Offset >= span.End()) {
            break;
        }
        if (cover.Offset > next) {
            add_gap(next, cover.Offset - 1);
        }
        // Taking the maximum stops a short cover inside an earlier long one from moving the cursor
        // back.
        next = std::max(next, cover.End());
    }
    // The tail the covers do not reach; an empty result means every byte is covered.
    if (next < span.End()) {
        add_gap(next, span.End() - 1);
    }
    return gaps.join(QStringLiteral(", "));
}

// Holds references to the tables and the catalogue, so both must outlive Run. Run moves the
// warnings out and is meant for one call.
class Linter {
public:
    Linter(const Lint_Tables& tables, const Pgn_Catalogue& catalogue)
        : Tables_(tables), Catalogue_(catalogue) {}

    std::vector<Lint_Warning> Run() {
        // These row counts bound every loop over the rule grids and the number of spans.
        const int receive_rows = Rule_Table_End(Tables_.Receive, Receive_Rule_Format());
        const int send_rows = Rule_Table_End(Tables_.Send, Send_Rule_Format());
        const std::vector<Data_Span> receive_spans =
            Spans_Of(Tables_.Receive, Receive_Rule_Format(), receive_rows);
        const std::vector<Data_Span> send_spans = Spans_Of(Tables_.Send, Send_Rule_Format(), send_rows);
        const std::vector<Data_Span> publish_spans = Topic_Spans(Tables_.Publish);
        const std::vector<Data_Span> subscribe_spans = Topic_Spans(Tables_.Subscribe);

        // The flag selects the file and section names, the duplicate check, and whether the
        // Transport Protocol cell or the data length decides transport.
        Lint_Rules(Tables_.Receive, Receive_Rule_Format(), receive_rows, receive_spans, true);
        Lint_Rules(Tables_.Send, Send_Rule_Format(), send_rows, send_spans, false);
        // A send rule sends bytes of the output data array that the subscribe topics write.
        for (int row = 1; row <= send_rows; ++row) {
            const Data_Span& span = send_spans[static_cast<std::size_t>(row - 1)];
            // Rules with no bytes are not checked for coverage.
            const QString gaps = span.Length > 0 ? Uncovered_Bytes(span, subscribe_spans) : QString();
            if (!gaps.isEmpty()) {
                Add(NMEA_Send_Frames_File_Name, Send_Section, row,
                    QStringLiteral("sends bytes %1..%2 of the output data array, and no subscribe topic "
                                   "writes bytes %3")
                        .arg(span.Offset)
                        .arg(span.End() - 1)
                        .arg(gaps));
            }
        }
        // A publish topic reads bytes of the input data array that the receive rules fill.
        for (int row = 1; row <= static_cast<int>(publish_spans.size()); ++row) {
            const Data_Span& span = publish_spans[static_cast<std::size_t>(row - 1)];
            const QString gaps = span.Length > 0 ? Uncovered_Bytes(span, receive_spans) : QString();
            if (!gaps.isEmpty()) {
                Add(MQTT_Set_Topic_File_Name, Publish_Section, row,
                    QStringLiteral("reads bytes %1..%2 of the input data array, and no receive rule fills "
                                   "bytes %3")
                        .arg(span.Offset)
                        .arg(span.End() - 1)
                        .arg(gaps));
            }
        }
        // Shared-topic and topic-name warnings come after the coverage warnings, so publish and
        // subscribe warnings do not strictly follow the table order.
        Lint_Shared_Topics();
        for (Topic_Name_Warning& warning : Topic_Name_Warnings(Tables_.Publish, Tables_.Subscribe)) {
            Add(MQTT_Set_Topic_File_Name,
                warning.Use == Topic_Use::Publish ? Publish_Section : Subscribe_Section, warning.Row,
                std::move(warning.Message));
        }
        // Moving out leaves Warnings_ empty.
        return std::move(Warnings_);
    }

private:
    void Add(QStringView file, const QString& section, int row, QString message) {
        Warnings_.push_back({file.toString(), section, row, std::move(message)});
    }

    // Position .. Position + Dimension - 1 as the compiler reads them (Dimension 4 and Position 0 when
    // they are not integer texts).
    static std::vector<Data_Span> Topic_Spans(const Grid_Data& grid) {
        // A negative dimension is clamped to zero, so coverage checks skip that topic; the
        // position is not clamped.
        std::vector<Data_Span> spans;
        const int rows = Topic_Table_End(grid);
        for (int row = 1; row <= rows; ++row) {
            const std::int64_t length = Integer_Text(grid.Cell(row, Topic_Dimension_Column), 4);
            const std::int64_t position = Integer_Text(grid.Cell(row, Topic_Position_Column), 0);
            spans.push_back({position, std::max<std::int64_t>(length, 0)});
        }
        return spans;
    }

    void Lint_Rules(const Grid_Data& grid, const Rule_Table_Format& format, int rows,
                    const std::vector<Data_Span>& spans, bool receive) {
        const QStringView file = receive ? NMEA_Rec_Frames_File_Name : NMEA_Send_Frames_File_Name;
        const QString& section = receive ? Receive_Section : Send_Section;
        const Rule_Columns columns = Columns_Of(format);
        // Only the first row for each key is stored, so rows 4 and 7 that repeat row 2 both name
        // row 2.
        QHash<std::pair<std::int32_t, std::int32_t>, int> first_row; // (PGN, source) -> receive row
        for (int row = 1; row <= rows; ++row) {
            const auto pgn = Parse_Integer_Text(grid.Cell(row, columns.Pgn));
            // A row without a usable PGN skips every check below, including the duplicate check.
            if (!pgn || *pgn < 0) {
                continue; // the check on OK reports it
            }
            const auto number = static_cast<std::uint32_t>(*pgn);
            if (receive) {
                const std::int32_t source =
                    Tables_.Peer_To_Peer ? 0 : Integer_Text(grid.Cell(row, columns.Source), 0);
                const auto key = std::pair{*pgn, source};
                if (const auto found = first_row.constFind(key); found != first_row.cend()) {
                    Add(file, section, row,
                        Tables_.Peer_To_Peer
                            ? QStringLiteral(
                                  "takes PGN %1, as row %2 does already: on a peer-to-peer bus the "
                                  "source address is not compared")
                                  .arg(*pgn)
                                  .arg(*found)
                            : QStringLiteral("takes PGN %1 from source address %2, as row %3 does already")
                                  .arg(*pgn)
                                  .arg(source)
                                  .arg(*found));
                } else {
                    first_row.insert(key, row);
                }
            }
            // No frame type means the PGN has no own definitions. The continue is needed because
            // Summary below would then be empty and is dereferenced.
            const auto type = Catalogue_.Frame_Type(number);
            if (!type) {
                QString message = QStringLiteral("PGN %1 is unknown to the PGN catalogue").arg(*pgn);
                if (const Pgn_Definition* range = Catalogue_.Range_Of(number)) {
                    message += QStringLiteral(" (it lies in the range %1)").arg(range->Name);
                }
                Add(file, section, row, message);
                continue;
            }
            const QString name = *Catalogue_.Summary(number);
            const bool fast = Is_Checked(Cell_Or_Empty(grid, row, columns.Fast_Packet));
            const bool transport = Is_Checked(Cell_Or_Empty(grid, row, columns.Transport));
            const Data_Span& span = spans[static_cast<std::size_t>(row - 1)];
            // A send rule travels by transport protocol when it holds more than a frame (or a fast packet).
            const bool sends_transport = receive ? transport : (fast ? span.Length > 233 : span.Length > 8);
            QString flags;
            // Mixed PGNs accept either framing and draw no flag warning. For ISO, a missing
            // Transport Protocol flag is reported only on receive rules, since send transport is
            // derived from the length.
            switch (*type) {
            case Pgn_Frame_Type::Single:
                if (fast || sends_transport) {
                    flags =
                        QStringLiteral("a single-frame PGN, but the rule has %1 set")
                            .arg(fast ? QStringLiteral("Fast Packet") : QStringLiteral("Transport Protocol"));
                }
                break;
            case Pgn_Frame_Type::Fast:
                if (!fast) {
                    flags = QStringLiteral("a fast-packet PGN, but the rule does not have Fast Packet set");
                }
                break;
            case Pgn_Frame_Type::ISO:
                if (fast) {
                    flags = QStringLiteral("an ISO transport-protocol PGN, but the rule has Fast Packet set");
                } else if (receive && !transport) {
                    flags = QStringLiteral(
                        "an ISO transport-protocol PGN, but the rule does not have Transport Protocol set");
                }
                break;
            case Pgn_Frame_Type::Mixed:
                break;
            }
            if (!flags.isEmpty()) {
                // Reads like "PGN 1234, Name (Single), is a single-frame PGN, but the rule has
                // Fast Packet set".
                Add(file, section, row, QStringLiteral("PGN %1, %2, is %3").arg(*pgn).arg(name, flags));
            }
            // The check runs only when every own definition has a fixed length, and it compares
            // against the largest.
            if (const auto length = Catalogue_.Fixed_Length(number)) {
                const std::int64_t start =
                    receive ? std::max<std::int32_t>(Integer_Text(grid.Cell(row, columns.Start), 0), 0) : 0;
                const std::int64_t end = start + span.Length;
                if (end > *length) {
                    Add(file, section, row,
                        QStringLiteral("takes bytes %1..%2 of PGN %3, %4, which has %5 bytes")
                            .arg(start)
                            .arg(end - 1)
                            .arg(*pgn)
                            .arg(name)
                            .arg(*length));
                }
            }
        }
    }

    // A topic text both published and subscribed, compared as the compiler sends it (line breaks removed).
    void Lint_Shared_Topics() {
        // Removing line breaks makes texts that differ only by them compare equal.
        const auto topic = [](const Grid_Data& grid, int row) {
            QString text = grid.Cell(row, Topic_Column);
            text.remove(u'\r');
            text.remove(u'\n');
            return text;
        };
        QHash<QString, int> published;
        const int publish_rows = Topic_Table_End(Tables_.Publish);
        // Walking upward and overwriting leaves the lowest row for each text in the hash.
        for (int row = publish_rows; row >= 1; --row) {
            published.insert(topic(Tables_.Publish, row), row); // the first row wins
        }
        const int subscribe_rows = Topic_Table_End(Tables_.Subscribe);
        for (int row = 1; row <= subscribe_rows; ++row) {
            const QString text = topic(Tables_.Subscribe, row);
            // Each matching subscribe row warns once and names the first publish row with that
            // text.
            if (const auto found = published.constFind(text); found != published.cend()) {
                Add(MQTT_Set_Topic_File_Name, Subscribe_Section, row,
                    QStringLiteral("subscribes to \"%1\", which publish topic row %2 publishes")
                        .arg(text)
                        .arg(*found));
            }
        }
    }

    const Lint_Tables& Tables_;
    const Pgn_Catalogue& Catalogue_;
    std::vector<Lint_Warning> Warnings_;
};

// Files past their editor's capacity, which an update still sends whole.
void Add_Capacity_Warnings(const QString& project_dir, std::vector<Lint_Warning>& warnings) {
    // The row checks read the files on disk rather than the loaded tables, so Lint_Project_Tables
    // alone never gives these warnings.
    const Text_Table texts;
    const QDir dir(project_dir);
    std::vector<Row_Warning> found =
        Check_Rule_File_Rows(Receive_Rule_Format(), dir.filePath(NMEA_Rec_Frames_File_Name.toString()), texts)
            .Warnings;
    // Send and topic warnings are appended after the receive ones, in that order.
    for (const auto& more :
         {Check_Rule_File_Rows(Send_Rule_Format(), dir.filePath(NMEA_Send_Frames_File_Name.toString()),
                               texts),
          Check_Topic_File_Rows(dir.filePath(MQTT_Set_Topic_File_Name.toString()), texts)}) {
        found.insert(found.end(), more.Warnings.begin(), more.Warnings.end());
    }
    for (const Row_Warning& warning : found) {
        // Each table of a row warning is mapped to the file and section names the other warnings
        // use.
        switch (warning.Table) {
        case Row_Table::Receive_Rules:
            warnings.push_back(
                {NMEA_Rec_Frames_File_Name.toString(), Receive_Section, warning.Row, warning.Text});
            break;
        case Row_Table::Send_Rules:
            warnings.push_back(
                {NMEA_Send_Frames_File_Name.toString(), Send_Section, warning.Row, warning.Text});
            break;
        case Row_Table::Publish_Topics:
            warnings.push_back(
                {MQTT_Set_Topic_File_Name.toString(), Publish_Section, warning.Row, warning.Text});
            break;
        case Row_Table::Subscribe_Topics:
            warnings.push_back(
                {MQTT_Set_Topic_File_Name.toString(), Subscribe_Section, warning.Row, warning.Text});
            break;
        }
    }
}

} // namespace

QString Lint_Warning::Text() const {
    return QStringLiteral("%1, %2, row %3: %4").arg(File, Section).arg(Row).arg(Message);
}

// Peer_To_Peer keeps its default of false.
Lint_Tables Make_Lint_Tables() {
    const Text_Table texts;
    return {Make_Rule_Grid(Receive_Rule_Format(), texts), Make_Rule_Grid(Send_Rule_Format(), texts),
            Make_Topic_Grid(Publish_Topic_Format(), texts), Make_Topic_Grid(Subscribe_Topic_Format(), texts)};
}

Lint_Tables Load_Lint_Tables(const QString& project_dir) {
    // Starting from the editors' empty grids and then replacing each one with the file's rows
    // gives every grid the editor's format.
    Lint_Tables tables = Make_Lint_Tables();
    const QDir dir(project_dir);
    // Every row the compile takes, also past the editors' grids.
    const Text_Table texts;
    tables.Receive =
        Read_Rule_File_Rows(Receive_Rule_Format(), texts, dir.filePath(NMEA_Rec_Frames_File_Name.toString()))
            .Grid;
    tables.Send =
        Read_Rule_File_Rows(Send_Rule_Format(), texts, dir.filePath(NMEA_Send_Frames_File_Name.toString()))
            .Grid;
    Topic_File_Rows topics = Read_Topic_File_Rows(dir.filePath(MQTT_Set_Topic_File_Name.toString()), texts);
    tables.Publish = std::move(topics.Publish);
    tables.Subscribe = std::move(topics.Subscribe);
    // When ParGen.xml gives nothing, Peer_To_Peer stays false.
    if (const auto root = Read_Project_File(dir.filePath(ParGen_File_Name.toString()))) {
        tables.Peer_To_Peer = ParGen_Flag(*root, u"NMEA2000_PEER_TO_PEER");
    }
    return tables;
}

std::vector<Lint_Warning> Lint_Project_Tables(const Lint_Tables& tables, const Pgn_Catalogue& catalogue) {
    // A temporary Linter, so Run is called exactly once.
    return Linter(tables, catalogue).Run();
}

std::vector<Lint_Warning> Lint_Project(const QString& project_dir, const Pgn_Catalogue& catalogue) {
    // Capacity warnings follow all table warnings.
    std::vector<Lint_Warning> warnings = Lint_Project_Tables(Load_Lint_Tables(project_dir), catalogue);
    Add_Capacity_Warnings(project_dir, warnings);
    return warnings;
}

} // namespace quillan
