#pragma once

// Warnings about a project that the editors' checks on OK let pass but that show on the boat: PGNs the
// catalogue does not know, fast-packet and transport flags that disagree with it, rules that read past
// a PGN's length, duplicate receive rules, topics that read bytes no rule fills (and rules that send
// bytes no topic writes), and a topic text both published and subscribed. Warnings never refuse.

#include "core/tables/grid_data.h"

#include <QString>
#include <vector>

namespace quillan {

class Pgn_Catalogue;

struct Lint_Warning {
    QString File;    // project file name
    QString Section; // "receive rules", "send rules", "publish topics" or "subscribe topics"
    int Row = 0;     // 1-based row of the section
    QString Message;

    // "NMEA_Rec_Frames.xml, receive rules, row 3: ..."
    QString Text() const;
    bool operator==(const Lint_Warning&) const = default;
};

// The four tables of a project as their editors hold them.
struct Lint_Tables {
    Grid_Data Receive;
    Grid_Data Send;
    Grid_Data Publish;
    Grid_Data Subscribe;
    // Receive identifiers without the source address (NMEA2000_PEER_TO_PEER of ParGen.xml): two receive
    // rules for one PGN then collide whatever their sources.
    bool Peer_To_Peer = false;
};

// Empty tables of the editors' formats.
Lint_Tables Make_Lint_Tables();

// Fills the tables from the project folder's files as the editors load them (a missing file is an empty
// table), and the peer-to-peer flag from ParGen.xml as the compiler reads it. A file that cannot be loaded
// raises Project_Error naming it.
Lint_Tables Load_Lint_Tables(const QString& project_dir);

// The warnings of the tables: the receive rules, send rules, publish and subscribe topics in this order,
// each in row order.
std::vector<Lint_Warning> Lint_Project_Tables(const Lint_Tables& tables, const Pgn_Catalogue& catalogue);

// Load_Lint_Tables then Lint_Project_Tables.
std::vector<Lint_Warning> Lint_Project(const QString& project_dir, const Pgn_Catalogue& catalogue);

} // namespace quillan
