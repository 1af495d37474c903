/*
 * Builds paths inside a project folder and reads project XML files, optionally through a
 * per-thread stack of memos. Each Project_File_Memo becomes the thread's active memo on
 * construction and restores the one it shadowed on destruction, so memos must end in reverse order
 * of creation. Only the innermost memo is consulted and filled.
 */
#include "core/compiler/project_input.h"

#include "core/base/file_read.h"
#include "core/base/project_error.h"

#include <QDir>

namespace quillan {

QString Project_File_Path(const QString& project_path, QStringView file_name) {
    return QDir(project_path).filePath(file_name.toString());
}

namespace {

// The innermost live memo of this thread, or nullptr when none is alive.
thread_local Project_File_Memo* Active_Memo = nullptr;

std::optional<Xml_Element> Read_From_Disk(const QString& path) {
    if (Nothing_At_Path(path)) {
        return std::nullopt;
    }
    return Read_Xml_File(path);
}

} // namespace

Project_File_Memo::Project_File_Memo() : Outer_(Active_Memo) {
    Active_Memo = this;
}

Project_File_Memo::~Project_File_Memo() {
    Active_Memo = Outer_;
}

std::optional<Xml_Element> Read_Project_File(const QString& path) {
    if (Active_Memo == nullptr) {
        return Read_From_Disk(path);
    }
    if (const auto kept = Active_Memo->Roots_.constFind(path); kept != Active_Memo->Roots_.cend()) {
        return *kept;
    }
    std::optional<Xml_Element> root = Read_From_Disk(path);
    // An absent file (nullopt) is remembered too, so a file created later during the memo's life
    // still reads as missing.
    Active_Memo->Roots_.insert(path, root);
    return root;
}

void Throw_Row_Error(const QString& path, QStringView section, int row, QStringView attribute,
                     const QString& problem) {
    // An empty section gives "row 3"; otherwise "row 3 of Section".
    const QString where = section.isEmpty() ? QStringLiteral("row %1").arg(row)
                                            : QStringLiteral("row %1 of %2").arg(row).arg(section);
    throw Project_Error(QStringLiteral("Cannot compile the file %1, %2: the attribute %3 %4.")
                            .arg(QDir::toNativeSeparators(path), where, attribute, problem));
}

} // namespace quillan
