/*
 * Reads a tab-separated PGN table into a list of definitions and answers questions about single
 * PGNs by scanning that list in table order. Parse checks the header, then builds one definition
 * from each data line and raises Project_Error at the first line that does not read. Shipped
 * parses the table held in the program's resources once and keeps it in a function-local static.
 * Fallback lines, which describe a whole range, are kept apart from a PGN's own definitions:
 * Knows, Frame_Type and Fixed_Length skip them, Range_Of uses only them, and Lookup puts one last.
 * Summary builds on Frame_Type and Lookup.
 */
#include "core/nmea/pgn_catalogue.h"

#include "core/base/project_error.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <algorithm>

namespace quillan {

namespace {

// Parse reads the columns by position: PGN, frame type, length, priority, fallback, complete and
// name.
constexpr int Column_Count = 7;

// The match is exact and case-sensitive, so "fast" gives nothing, and Parse rejects the line.
std::optional<Pgn_Frame_Type> Frame_Type_From(QStringView text) {
    if (text == u"Single") {
        return Pgn_Frame_Type::Single;
    }
    if (text == u"Fast") {
        return Pgn_Frame_Type::Fast;
    }
    if (text == u"ISO") {
        return Pgn_Frame_Type::ISO;
    }
    if (text == u"Mixed") {
        return Pgn_Frame_Type::Mixed;
    }
    return std::nullopt;
}

[[noreturn]] void Throw_Line_Error(const QString& source, int line, const QString& problem) {
    throw Project_Error(
        QStringLiteral("The PGN table %1 cannot be read: line %2 %3.").arg(source).arg(line).arg(problem));
}

// An optional small number: the empty text is nothing.
std::optional<int> Optional_Number(const QString& text, const QString& source, int line, QStringView what) {
    // A blank length or priority cell is allowed and leaves the field unset.
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    // Negative values are rejected along with text that does not convert, and both get the same
    // "not a number" message.
    if (!ok || value < 0) {
        Throw_Line_Error(source, line, QStringLiteral("has the %1 \"%2\", not a number").arg(what, text));
    }
    return value;
}

// The last PGN of a fallback line's range, from its description: "0xE800-0xEE00: ..." or "0xEF00: ...".
std::uint32_t Range_Last_Of(const Pgn_Definition& definition) {
    // Built once because it is static. Only the second hex number is used, because the first PGN
    // comes from the PGN column.
    static const QRegularExpression range(QStringLiteral("^0x([0-9A-Fa-f]+)(?:\\s*-\\s*0x([0-9A-Fa-f]+))?:"));
    const QRegularExpressionMatch match = range.match(definition.Name);
    // No match, or a single PGN such as "0xEF00:", gives a range of one PGN.
    if (!match.hasMatch() || match.captured(2).isEmpty()) {
        return definition.Pgn;
    }
    bool ok = false;
    const std::uint32_t last = match.captured(2).toUInt(&ok, 16);
    // A second number that does not convert, or that lies below the first PGN, also falls back to
    // the PGN, so Range_Last is never below Pgn. For example, "0xE800-0xEE00: ..." on PGN 59392
    // gives 60928.
    return ok && last >= definition.Pgn ? last : definition.Pgn;
}

} // namespace

// Gives the same texts that Frame_Type_From accepts; the empty result is only for a value outside
// the four enumerators.
QString Pgn_Frame_Type_Name(Pgn_Frame_Type type) {
    switch (type) {
    case Pgn_Frame_Type::Single:
        return QStringLiteral("Single");
    case Pgn_Frame_Type::Fast:
        return QStringLiteral("Fast");
    case Pgn_Frame_Type::ISO:
        return QStringLiteral("ISO");
    case Pgn_Frame_Type::Mixed:
        return QStringLiteral("Mixed");
    }
    return {};
}

Pgn_Catalogue Pgn_Catalogue::Parse(const QByteArray& table, const QString& source) {
    Pgn_Catalogue catalogue;
    // Line numbers count every line, including comments and blank lines, so errors point at the
    // file's real line. A trailing newline leaves a final empty line, which is skipped.
    const QList<QByteArray> lines = table.split('\n');
    bool header_seen = false;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int line_number = static_cast<int>(index) + 1;
        QByteArray line = lines[index];
        // Removes the carriage return of a CRLF line so that it is not part of the last field.
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        const QStringList fields = QString::fromUtf8(line).split(u'\t');
        if (!header_seen) {
            // Only the field count and the first name are checked; the other header names may be
            // anything.
            if (fields.size() != Column_Count || fields.front() != u"pgn") {
                Throw_Line_Error(source, line_number, QStringLiteral("is not the header line"));
            }
            header_seen = true;
            continue;
        }
        if (fields.size() != Column_Count) {
            Throw_Line_Error(source, line_number,
                             QStringLiteral("has %1 fields, not %2").arg(fields.size()).arg(Column_Count));
        }
        Pgn_Definition definition;
        bool ok = false;
        definition.Pgn = fields[0].toUInt(&ok);
        // The PGN column is read as decimal, and values above 0x3FFFF, the largest 18-bit number,
        // are rejected.
        if (!ok || definition.Pgn > 0x3FFFF) {
            Throw_Line_Error(source, line_number, QStringLiteral("has the PGN \"%1\"").arg(fields[0]));
        }
        const auto type = Frame_Type_From(fields[1]);
        if (!type) {
            Throw_Line_Error(source, line_number, QStringLiteral("has the frame type \"%1\"").arg(fields[1]));
        }
        definition.Frame_Type = *type;
        definition.Length = Optional_Number(fields[2], source, line_number, u"length");
        definition.Priority = Optional_Number(fields[3], source, line_number, u"priority");
        // Any text but exactly "yes" means false, without an error.
        definition.Fallback = fields[4] == u"yes";
        definition.Complete = fields[5] == u"yes";
        // Name must be set before the next line, because Range_Last_Of reads the range from it.
        definition.Name = fields[6].trimmed();
        definition.Range_Last = definition.Fallback ? Range_Last_Of(definition) : definition.Pgn;
        // Table order is kept, and repeated PGNs are kept as separate variants.
        catalogue.Definitions_.push_back(std::move(definition));
    }
    // A table that is empty or holds only comments fails here.
    if (!header_seen) {
        throw Project_Error(
            QStringLiteral("The PGN table %1 cannot be read: it has no header line.").arg(source));
    }
    return catalogue;
}

const Pgn_Catalogue& Pgn_Catalogue::Shipped() {
    // The static is initialised once. If the lambda throws, it stays uninitialised and the next
    // call tries again.
    static const Pgn_Catalogue catalogue = [] {
        const QString path = QStringLiteral(":/quillan/nmea/pgns.tsv");
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw Project_Error(QStringLiteral("The PGN table %1 is missing from the program.").arg(path));
        }
        return Parse(file.readAll(), path);
    }();
    return catalogue;
}

// Own definitions are collected in table order. If several fallback lines carry this PGN, only the
// last one is appended.
std::vector<const Pgn_Definition*> Pgn_Catalogue::Lookup(std::uint32_t pgn) const {
    std::vector<const Pgn_Definition*> found;
    const Pgn_Definition* fallback = nullptr;
    for (const Pgn_Definition& definition : Definitions_) {
        if (definition.Pgn != pgn) {
            continue;
        }
        if (definition.Fallback) {
            fallback = &definition;
        } else {
            found.push_back(&definition);
        }
    }
    if (fallback) {
        found.push_back(fallback);
    }
    return found;
}

// Gives true exactly when Frame_Type gives a value, since both skip fallback lines.
bool Pgn_Catalogue::Knows(std::uint32_t pgn) const {
    return std::any_of(Definitions_.begin(), Definitions_.end(), [pgn](const Pgn_Definition& definition) {
        return definition.Pgn == pgn && !definition.Fallback;
    });
}

// Gives the first fallback in table order whose range [Pgn, Range_Last] holds the PGN.
const Pgn_Definition* Pgn_Catalogue::Range_Of(std::uint32_t pgn) const {
    for (const Pgn_Definition& definition : Definitions_) {
        if (definition.Fallback && definition.Pgn <= pgn && pgn <= definition.Range_Last) {
            return &definition;
        }
    }
    return nullptr;
}

std::vector<const Pgn_Definition*> Pgn_Catalogue::Search(QStringView words) const {
    // Only spaces separate words. Empty or all-space input finds nothing rather than everything.
    const QStringList parts = words.toString().split(u' ', Qt::SkipEmptyParts);
    std::vector<const Pgn_Definition*> found;
    if (parts.isEmpty()) {
        return found;
    }
    for (const Pgn_Definition& definition : Definitions_) {
        // A word may match inside a longer word ("wind" matches "Windlass"), and fallback lines
        // are searched too.
        const bool all = std::all_of(parts.begin(), parts.end(), [&definition](const QString& word) {
            return definition.Name.contains(word, Qt::CaseInsensitive);
        });
        if (all) {
            found.push_back(&definition);
        }
    }
    return found;
}

std::optional<Pgn_Frame_Type> Pgn_Catalogue::Frame_Type(std::uint32_t pgn) const {
    std::optional<Pgn_Frame_Type> type;
    for (const Pgn_Definition& definition : Definitions_) {
        if (definition.Pgn != pgn || definition.Fallback) {
            continue;
        }
        // The variants Fast, Fast and Single give Fast and then Mixed, and the result stays Mixed
        // after that.
        if (!type) {
            type = definition.Frame_Type;
        } else if (*type != definition.Frame_Type) {
            type = Pgn_Frame_Type::Mixed;
        }
    }
    return type;
}

std::optional<int> Pgn_Catalogue::Fixed_Length(std::uint32_t pgn) const {
    std::optional<int> length;
    bool any = false;
    for (const Pgn_Definition& definition : Definitions_) {
        if (definition.Pgn != pgn || definition.Fallback) {
            continue;
        }
        any = true;
        // One variant without a fixed length makes the whole answer empty; otherwise the largest
        // is kept, so variants of 8 and 12 bytes give 12.
        if (!definition.Length) {
            return std::nullopt;
        }
        length = std::max(length.value_or(0), *definition.Length);
    }
    return any ? length : std::nullopt;
}

std::optional<QString> Pgn_Catalogue::Summary(std::uint32_t pgn) const {
    // A frame type means the PGN has at least one own definition, so names below is never empty.
    const auto type = Frame_Type(pgn);
    if (!type) {
        return std::nullopt;
    }
    QStringList names;
    for (const Pgn_Definition* definition : Lookup(pgn)) {
        // Names shared by several variants appear once, and the fallback line's name is left out.
        if (!definition->Fallback && !names.contains(definition->Name)) {
            names.push_back(definition->Name);
        }
    }
    // Manufacturers' many variants of a proprietary PGN: the first two and how many there are.
    constexpr qsizetype Shown_Names = 3;
    QString joined;
    // Up to three names are joined; with five names the text is "A / B / ... (5 variants)". The
    // result reads like "Name (Fast)".
    if (names.size() > Shown_Names) {
        joined = QStringLiteral("%1 / %2 / ... (%3 variants)").arg(names[0], names[1]).arg(names.size());
    } else {
        joined = names.join(QStringLiteral(" / "));
    }
    return QStringLiteral("%1 (%2)").arg(joined, Pgn_Frame_Type_Name(*type));
}

} // namespace quillan
