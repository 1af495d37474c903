#pragma once

// The NMEA 2000 PGN definitions shipped with the program (the canboat project's table, a Qt resource):
// each PGN's name, how its messages travel on the bus, its length and default priority. A PGN with
// manufacturer variants has one definition per variant. Frame types are reverse-engineered and change
// between releases, so everything built on them warns and never refuses.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillan {

// How a PGN's messages travel: one CAN frame, a fast packet (up to 223 bytes in frames of one sequence),
// the ISO transport protocol, or either of the first two.
enum class Pgn_Frame_Type { Single, Fast, ISO, Mixed };

QString Pgn_Frame_Type_Name(Pgn_Frame_Type type);

struct Pgn_Definition {
    std::uint32_t Pgn = 0;
    Pgn_Frame_Type Frame_Type = Pgn_Frame_Type::Single;
    std::optional<int> Length;    // data bytes, where fixed
    std::optional<int> Priority;  // default priority
    bool Fallback = false;        // describes a whole range of PGNs
    std::uint32_t Range_Last = 0; // the range's last PGN (the PGN itself when not a fallback)
    bool Complete = false;
    QString Name;
};

class Pgn_Catalogue {
public:
    // Reads the table: comment lines start with '#', then a header line, then one tab-separated line
    // per definition. A line that does not read raises Project_Error naming source and line.
    static Pgn_Catalogue Parse(const QByteArray& table, const QString& source);
    // The table shipped inside the program, read once.
    static const Pgn_Catalogue& Shipped();

    const std::vector<Pgn_Definition>& Definitions() const { return Definitions_; }

    // The definitions of exactly this PGN, variants in table order, a fallback line last.
    std::vector<const Pgn_Definition*> Lookup(std::uint32_t pgn) const;
    // Whether the catalogue defines this PGN itself (a range's fallback line alone does not count).
    bool Knows(std::uint32_t pgn) const;
    // The fallback line of the range that holds the PGN, if any.
    const Pgn_Definition* Range_Of(std::uint32_t pgn) const;
    // Definitions whose name holds every word (without case), in table order.
    std::vector<const Pgn_Definition*> Search(QStringView words) const;

    // The frame type of a PGN's own definitions: their one type, Mixed when the variants differ, nothing
    // for a PGN the catalogue does not know.
    std::optional<Pgn_Frame_Type> Frame_Type(std::uint32_t pgn) const;
    // The largest fixed length among a PGN's own definitions, nothing when any of them has none.
    std::optional<int> Fixed_Length(std::uint32_t pgn) const;
    // One line for a user: "Name (Fast)", up to three variants' names joined by " / " (the first two and
    // their number when there are more), or nothing when the PGN is unknown.
    std::optional<QString> Summary(std::uint32_t pgn) const;

private:
    std::vector<Pgn_Definition> Definitions_;
};

} // namespace quillan
