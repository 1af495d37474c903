// quillan-cli pgn NUMBER|WORDS [--json]: the PGN definitions of the shipped catalogue.

#include "cli_output.h"
#include "core/nmea/pgn_catalogue.h"
#include "core/tables/integer_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quillan::cli {

namespace {

const QString Command = QStringLiteral("pgn");

// A missing length or priority becomes JSON null rather than being left out, so every object has
// those keys. RangeLast appears only on a fallback definition.
QJsonObject Definition_Json(const Pgn_Definition& definition) {
    QJsonObject object;
    object.insert(QStringLiteral("PGN"), static_cast<qint64>(definition.Pgn));
    object.insert(QStringLiteral("Name"), definition.Name);
    object.insert(QStringLiteral("FrameType"), Pgn_Frame_Type_Name(definition.Frame_Type));
    object.insert(QStringLiteral("Length"),
                  definition.Length ? QJsonValue(*definition.Length) : QJsonValue());
    object.insert(QStringLiteral("Priority"),
                  definition.Priority ? QJsonValue(*definition.Priority) : QJsonValue());
    object.insert(QStringLiteral("Fallback"), definition.Fallback);
    if (definition.Fallback) {
        object.insert(QStringLiteral("RangeLast"), static_cast<qint64>(definition.Range_Last));
    }
    object.insert(QStringLiteral("Complete"), definition.Complete);
    return object;
}

// "130306  0x1FD02  Single  length 6    priority 2  Wind Data"
QString Definition_Line(const Pgn_Definition& definition) {
    // A missing length or priority prints as "-" so that the columns keep their place.
    const QString length = definition.Length ? QString::number(*definition.Length) : QStringLiteral("-");
    const QString priority =
        definition.Priority ? QString::number(*definition.Priority) : QStringLiteral("-");
    QString name = definition.Name;
    if (definition.Fallback) {
        name += QStringLiteral(" [fallback for the range]");
    }
    // A positive width right-aligns and a negative one left-aligns. The decimal PGN is padded to
    // six characters on the left, and the upper-case hex, frame type and length are padded on the
    // right. arg pads but never truncates, so a wider value pushes the later columns along.
    return QStringLiteral("%1  0x%2  %3  length %4  priority %5  %6\n")
        .arg(definition.Pgn, 6)
        .arg(QString::number(definition.Pgn, 16).toUpper(), -5)
        .arg(Pgn_Frame_Type_Name(definition.Frame_Type), -6)
        .arg(length, -3)
        .arg(priority, -1)
        .arg(name);
}

} // namespace

// Prints the definitions of a PGN (decimal or hexadecimal, as a cell reads it) or of the PGNs whose
// name holds every word. Exit 0 when something matches, 1 when nothing does, 2 for a usage error.
int Run_Pgn(const QStringList& args) {
    // A word may start with a minus sign; only "--" starts an option.
    const Json_Command_Arguments split = Split_Json_Arguments(args, u"--");
    // The unknown option is checked before the query, so "pgn --x" names --x rather than reporting
    // a missing query.
    if (!split.Unknown_Option.isNull()) {
        return Usage_Error(Command, QStringLiteral("unknown option '%1'").arg(split.Unknown_Option));
    }
    const bool json = split.Json;
    // The words are joined with single spaces and trimmed, so "pgn wind data" searches for "wind
    // data". An all-blank query is a usage error.
    const QString query = split.Words.join(u' ').trimmed();
    if (query.isEmpty()) {
        return Usage_Error(Command, QStringLiteral("missing NUMBER or WORDS"));
    }

    const Pgn_Catalogue& catalogue = Pgn_Catalogue::Shipped();
    std::vector<const Pgn_Definition*> found;
    QString nothing;
    // Only a single word is tried as a number. "pgn 130306 wind" is always a name search, even
    // though its first word is numeric.
    const std::optional<std::int32_t> number =
        split.Words.size() == 1 ? Parse_Integer_Text(query) : std::nullopt;
    if (number) {
        // A negative number is never looked up, but it is still reported as unknown, with status
        // 1.
        if (*number >= 0) {
            found = catalogue.Lookup(static_cast<std::uint32_t>(*number));
        }
        // Both the message and the range fallback are built only when the exact lookup found
        // nothing.
        if (found.empty()) {
            nothing = QStringLiteral("PGN %1 is unknown to the catalogue").arg(*number);
            if (*number >= 0) {
                // The range that covers the number is listed, yet the query still counts as not
                // found: Known is false and the exit status is 1.
                if (const Pgn_Definition* range = catalogue.Range_Of(static_cast<std::uint32_t>(*number))) {
                    nothing += QStringLiteral("; it lies in the range %1").arg(range->Name);
                    found.push_back(range);
                }
            }
        }
    } else {
        // A failed single-word parse also lands here, so a word such as "wind" is searched as a
        // name.
        found = catalogue.Search(query);
        if (found.empty()) {
            nothing = QStringLiteral("no PGN name holds all of: %1").arg(query);
        }
    }

    if (json) {
        QJsonArray array;
        for (const Pgn_Definition* definition : found) {
            array.append(Definition_Json(*definition));
        }
        QJsonObject document;
        document.insert(QStringLiteral("Query"), query);
        // True only when something matched directly, never when only the covering range was
        // listed.
        document.insert(QStringLiteral("Known"), nothing.isEmpty());
        document.insert(QStringLiteral("Definitions"), array);
        Print_Out(QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented)));
    } else {
        for (const Pgn_Definition* definition : found) {
            Print_Out(Definition_Line(*definition));
        }
    }
    // The reason goes to standard error after the listing, so standard output holds only
    // definitions or the JSON document.
    if (!nothing.isEmpty()) {
        Print_Err(QStringLiteral("quillan-cli pgn: %1.\n").arg(nothing));
        return Exit_Failure;
    }
    return Exit_Success;
}

} // namespace quillan::cli
