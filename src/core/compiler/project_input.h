#pragma once

// How the compiler finds and reads the files of a project folder.

#include "core/projects/project_file_names.h"
#include "core/xml/xml_document.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <optional>

namespace quillan {

// Path of a file inside the project folder.
QString Project_File_Path(const QString& project_path, QStringView file_name);

// The root element of a project file, or nothing when nothing is at its path. Anything else there that
// cannot be read (a link that leads nowhere or round in a loop included) or is not well-formed raises
// Project_Error. While a Project_File_Memo lives on this thread, a file read once is answered from it.
std::optional<Xml_Element> Read_Project_File(const QString& path);

// Keeps every project file read on this thread while it lives, so that the rows an update checks are
// parsed once and are exactly the rows the compile then takes. Memos nest; each keeps its own files.
class Project_File_Memo {
public:
    Project_File_Memo();
    ~Project_File_Memo();
    Project_File_Memo(const Project_File_Memo&) = delete;
    Project_File_Memo& operator=(const Project_File_Memo&) = delete;

private:
    friend std::optional<Xml_Element> Read_Project_File(const QString& path);
    QHash<QString, std::optional<Xml_Element>> Roots_;
    Project_File_Memo* Outer_;
};

// The attribute's value; an absent attribute reads as the empty text.
inline QStringView Attribute_Or_Empty(const Xml_Element& row, QStringView name) {
    const QString* value = row.Attribute(name);
    return value ? QStringView(*value) : QStringView();
}

// Whether a check-box text counts as set when compared without case ("Y" or "y").
inline bool Is_Y_Any_Case(QStringView text) {
    return text.size() == 1 && (text[0] == u'Y' || text[0] == u'y');
}

// Raises Project_Error for a row the compiler cannot use: the file, the row (1-based, within section
// when the file has several), the attribute and what is wrong with it.
[[noreturn]] void Throw_Row_Error(const QString& path, QStringView section, int row, QStringView attribute,
                                  const QString& problem);

} // namespace quillan
