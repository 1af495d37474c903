/*
 * Checks, creates, lists, finds and activates project folders directly under Projects_Path.
 * Creating or opening a project sets Project_Name and Project_Path and then calls Set_Files, so
 * every stored file path follows the new folder. Failures of Create_Project come back as
 * text-table entries for the dialog rather than as errors.
 */
#include "core/projects/project_folders.h"

#include "core/projects/project_files.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace quillan {

namespace {

// Messages of the New Configuration dialog.
constexpr int Name_Refused_Entry = 105; // "Error! Name project is not valid"
constexpr int Name_Exists_Entry = 106;  // "... because directory already exists"
constexpr int Name_Empty_Entry = 107;   // "Error! Name Project is not valid"

// Only a to z change, so letters such as "é" or "ß" stay as they are, and any comparison built on
// this ignores case for ASCII letters only.
QString Ascii_Upper(const QString& text) {
    QString upper = text;
    for (QChar& c : upper) {
        if (c >= u'a' && c <= u'z') {
            c = QChar(c.unicode() - u'a' + u'A');
        }
    }
    return upper;
}

} // namespace

bool Is_Project_Folder_Name(const QString& name) {
    // "." and ".." would name PROJECTS itself or its parent rather than a folder inside it.
    if (name.isEmpty() || name == u"." || name == u"..") {
        return false;
    }
    // Separators would reach outside PROJECTS; control characters are refused by Windows and cannot be
    // kept in the settings file.
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c == u'/' || c == u'\\' || c.unicode() < 0x20; });
}

QString Project_Folder(const Application_State& state, const QString& name) {
    return state.Projects_Path + u'/' + name;
}

std::optional<int> Create_Project(Application_State& state, const QString& name) {
    // The checks run in this order, so an empty name reports 107 rather than 105, and an existing
    // folder reports 106 before any creation is tried.
    if (name.isEmpty()) {
        return Name_Empty_Entry;
    }
    if (!Is_Project_Folder_Name(name)) {
        return Name_Refused_Entry;
    }
    const QString folder = Project_Folder(state, name);
    if (QFileInfo(folder).isDir()) {
        return Name_Exists_Entry;
    }
    // mkdir creates one level only, so it also fails, with 105, when Projects_Path itself does not
    // exist.
    if (!QDir().mkdir(folder)) {
        return Name_Refused_Entry;
    }
    QDir().mkpath(QDir(folder).filePath(Project_Bin_Folder_Name.toString()));
    state.Project_Name = name;
    state.Project_Path = folder;
    Set_Files(state);
    return std::nullopt;
}

QStringList List_Projects(const QString& projects_path) {
    // The filter has no QDir::Hidden, so hidden folders are left out. Unsorted keeps the order the
    // file system gives.
    return QDir(projects_path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
}

int Search_Open_Conf(const QStringList& names, const QString& name) {
    // For example, "boat" finds "BOAT" or "Boat", but "é" and "É" stay different.
    const QString wanted = Ascii_Upper(name);
    for (qsizetype index = 0; index < names.size(); ++index) {
        if (Ascii_Upper(names[index]) == wanted) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

QString Active_Project_Folder_Name(const Application_State& state) {
    const QString prefix = state.Projects_Path + u'/';
    // A Project_Path that does not begin with Projects_Path plus a slash gives an empty name
    // instead of a partial path.
    if (state.Project_Path.isEmpty() || !state.Project_Path.startsWith(prefix)) {
        return {};
    }
    return state.Project_Path.mid(prefix.size());
}

void Open_Project(Application_State& state, const QString& name) {
    state.Project_Name = name;
    // With an empty name every file path also becomes empty through Set_Files.
    state.Project_Path = name.isEmpty() ? QString() : Project_Folder(state, name);
    Set_Files(state);
}

} // namespace quillan
