/*
 * Lists a language folder's writable ".lng" files with a flag picture for each, and maps a
 * language name back to its file. Both lookups search one listing of regular files and prefer an
 * exact spelling over a case-insensitive one.
 */
#include "core/localisation/language_files.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace quillan {

namespace {

// The regular files of a folder (and links to them); devices, sockets and pipes need QDir::System.
QFileInfoList Regular_Files(const QString& folder) {
    // The listing is left unsorted because Language_Files sorts its result; a case-insensitive
    // match is therefore the first one in the folder's own order.
    return QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort);
}

// The file of files spelt exactly wanted, else one spelt so in another letter case; empty when none.
QString Find_File(const QFileInfoList& files, const QString& wanted) {
    QString other_case;
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        if (name == wanted) {
            return file.filePath();
        }
        // The loop keeps only the first other-case match but goes on, because an exact spelling
        // found later still wins.
        if (other_case.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0) {
            other_case = file.filePath();
        }
    }
    return other_case;
}

} // namespace

std::vector<Language_File> Language_Files(const QString& language_path) {
    const QFileInfoList files = Regular_Files(language_path);
    // Looked up once and reused for every language without a flag of its own.
    const QString default_flag = Find_File(files, Default_Flag_File_Name.toString());
    std::vector<Language_File> languages;
    for (const QFileInfo& file : files) {
        const QString file_name = file.fileName();
        // Only the owner's write permission is tested; the suffix test ignores letter case.
        if (!file_name.endsWith(Language_File_Suffix, Qt::CaseInsensitive) ||
            !file.permissions().testFlag(QFileDevice::WriteOwner)) {
            continue;
        }
        Language_File language;
        language.File_Name = file_name;
        // The suffix is cut by length, so "Upper.LNG" gives the name "Upper".
        language.Name = file_name.chopped(Language_File_Suffix.size());
        language.Flag_Path = Find_File(files, language.Name + QStringLiteral(".bmp"));
        if (language.Flag_Path.isEmpty()) {
            language.Flag_Path = default_flag;
        }
        languages.push_back(std::move(language));
    }
    std::sort(languages.begin(), languages.end(), [](const Language_File& a, const Language_File& b) {
        // Names equal except for letter case have no fixed order between them.
        return QString::compare(a.File_Name, b.File_Name, Qt::CaseInsensitive) < 0;
    });
    return languages;
}

QString Language_File_Path(const QString& language_path, const QString& name) {
    const QString exact = QDir(language_path).filePath(name + Language_File_Suffix.toString());
    const QFileInfo exact_file(exact);
    // A dangling link at the exact path still counts as found.
    if (exact_file.exists() || exact_file.isSymLink()) {
        return exact;
    }
    for (const QFileInfo& file : Regular_Files(language_path)) {
        const QString file_name = file.fileName();
        // Only the suffix may differ in case, because startsWith compares the name exactly. For
        // the name "Deutsch", "Deutsch.LNG" matches but "deutsch.lng" does not.
        if (file_name.size() == exact_file.fileName().size() && file_name.startsWith(name) &&
            file_name.endsWith(Language_File_Suffix, Qt::CaseInsensitive)) {
            return file.filePath();
        }
    }
    // When nothing matches, the exact path is returned anyway, so callers must check that it
    // exists.
    return exact;
}

} // namespace quillan
