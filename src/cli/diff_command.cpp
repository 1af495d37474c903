// quillan-cli diff OLD NEW [--json]: what changed between two images of the same kind.

#include "cli_output.h"
#include "core/base/file_read.h"
#include "core/compiler/bank_layout.h"
#include "core/review/image_diff.h"

#include <QDir>
#include <QJsonDocument>

namespace quillan::cli {

namespace {

const QString Command = QStringLiteral("diff");

// Exit statuses of diff, as diff(1) has them.
constexpr int Exit_Same = 0;
constexpr int Exit_Differ = 1;
constexpr int Exit_Not_Comparable = 2;

} // namespace

// One line per changed field, entry or topic. Exit 0 when the images are the same, 1 when they differ,
// 2 when they cannot be compared (different kinds, a damaged image, a file that cannot be read) or for a
// usage error.
int Run_Diff(const QStringList& args) {
    const Json_Command_Arguments split = Split_Json_Arguments(args);
    if (!split.Unknown_Option.isNull()) {
        return Usage_Error(Command, QStringLiteral("unknown option '%1'").arg(split.Unknown_Option));
    }
    if (split.Words.size() != 2) {
        return Usage_Error(Command, QStringLiteral("expects two images, OLD and NEW"));
    }
    QByteArray images[2];
    for (int side = 0; side < 2; ++side) {
        const QString shown = QDir::toNativeSeparators(split.Words[side]);
        // No image is larger than the device window.
        const File_Read read = Try_Read_Regular_File(split.Words[side], bank_layout::Table_Bank_Capacity);
        if (read.Status == File_Read_Status::Too_Large) {
            Print_Err(QStringLiteral("quillan-cli diff: %1 is larger than any image (%2 bytes).\n")
                          .arg(shown)
                          .arg(bank_layout::Table_Bank_Capacity));
            return Exit_Not_Comparable;
        }
        if (!read.Ok()) {
            Print_Err(QStringLiteral("quillan-cli diff: cannot read %1: %2.\n").arg(shown, read.Reason));
            return Exit_Not_Comparable;
        }
        images[side] = read.Data;
    }
    const Image_Diff diff = Compare_Images(images[0], images[1]);
    if (split.Json) {
        QJsonObject document = diff.Json();
        document.insert(QStringLiteral("Old"), QDir::toNativeSeparators(split.Words[0]));
        document.insert(QStringLiteral("New"), QDir::toNativeSeparators(split.Words[1]));
        Print_Out(QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented)));
    } else if (diff.Outcome() != Image_Diff::Result::Not_Comparable) {
        Print_Out(diff.Text());
    }
    switch (diff.Outcome()) {
    case Image_Diff::Result::Same:
        return Exit_Same;
    case Image_Diff::Result::Differ:
        return Exit_Differ;
    case Image_Diff::Result::Not_Comparable:
        Print_Err(QStringLiteral("quillan-cli diff: %1 and %2 cannot be compared: %3\n")
                      .arg(QDir::toNativeSeparators(split.Words[0]), QDir::toNativeSeparators(split.Words[1]),
                           diff.Reason()));
        break;
    }
    return Exit_Not_Comparable;
}

} // namespace quillan::cli
