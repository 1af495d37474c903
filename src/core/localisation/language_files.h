#pragma once

// The language files of a LANGUAGE folder, as the options dialog offers them, and the flag of each.

#include <QString>
#include <vector>

namespace quillan {

inline constexpr QStringView Language_File_Suffix = u".lng";
inline constexpr QStringView Default_Flag_File_Name = u"DefaultFlag.bmp";

struct Language_File {
    QString File_Name; // as the folder spells it, "Deutsch.lng" or "Upper.LNG"
    QString Name;      // the file name without its suffix: the language's name
    QString Flag_Path; // its own flag <Name>.bmp, else DefaultFlag.bmp, else empty (no picture)

    bool operator==(const Language_File&) const = default;
};

// Every regular file of the folder (hidden ones too, links to regular files included) whose name ends in
// ".lng" in any letter case, as Windows matches "*.lng", and that its owner may write: a read-only file
// is left out, and so are folders, devices, sockets and pipes. Sorted by file name, letter case ignored.
// The flags are looked up among the folder's regular files the same way, an exact spelling first.
std::vector<Language_File> Language_Files(const QString& language_path);

// The language file of a language name: <name>.lng when that exists (of whatever kind), else a regular
// file spelt <name> plus ".lng" in another letter case, else <name>.lng all the same.
QString Language_File_Path(const QString& language_path, const QString& name);

} // namespace quillan
