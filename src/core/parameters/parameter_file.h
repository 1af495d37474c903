#pragma once

// ParGen.xml: loading, saving, and the check the editor runs before it saves.

#include "core/parameters/parameter_set.h"

#include <QString>
#include <optional>

namespace quillan {

class Text_Table;

// Suffix of the copy that keeps an unreadable ParGen.xml before a save replaces it.
inline constexpr QStringView Unreadable_Copy_Suffix = u".unreadable";

// The set held by the file at path; the Without-file values when there is no file. A file that is not
// well-formed, cannot be read or is not a regular file raises Project_Error naming it (and, for a parse
// error, the line and column).
Parameter_Set Load_Parameter_File(const QString& path);

// Replaces the file at path with exactly the 81 elements of the set, atomically. When the file there
// exists but cannot be loaded (not a well-formed document, larger than Max_Xml_File_Bytes, or holding a
// document type declaration), it is first kept as path + ".unreadable", so that a hand-edited file is
// never lost without a copy. A symlink, device, FIFO or folder at either path is
// refused and never followed, and so is a text holding a character that XML cannot store (a control
// character other than tab and line breaks), which would otherwise be lost. Raises Project_Error naming
// the file and the reason; the file is then left as it was.
void Save_Parameter_File(const QString& path, const Parameter_Set& parameters);

// The check before saving, with the messages of the text table. Each checked text is read as an integer
// text (anything else counts as -1) and must lie within its bounds, both inclusive: the Ethernet address
// and mask octets 0 to 255, the gateway octets only while the gateway is in use, the DNS octets only
// while DNS is in use, the NTP poll time 0 to 10000000 and the NMEA 2000 time-out 0 to 100000. Returns
// the message of the first failure, in that order, or nothing when every check passes.
std::optional<QString> Controllo_Dati(const Parameter_Set& parameters, const Text_Table& texts);

// What the editor would say on OK after loading the file unchanged: the message of the first failing
// check, or nothing when the file passes. A file that cannot be loaded raises Project_Error.
std::optional<QString> Check_Parameter_File(const QString& path, const Text_Table& texts);

} // namespace quillan
