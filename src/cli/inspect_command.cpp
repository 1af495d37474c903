/*
 * Reads one image file no larger than the table bank capacity, decodes it with Inspect_Image and
 * prints the result as text or as an indented JSON document with the file path added. A file that
 * is too large, cannot be read or does not decode fully gives exit status 1. Argument errors give
 * 2.
 */
#include "cli_output.h"
#include "core/base/file_read.h"
#include "core/compiler/bank_layout.h"
#include "core/compiler/image_inspector.h"

#include <QDir>
#include <QJsonDocument>

namespace quillan::cli {

namespace {

const QString Command = QStringLiteral("inspect");

} // namespace

// quillan-cli inspect FILE [--json]: decodes a parameter bank or a table bank. Exit status 0 when the
// image decodes fully, 1 when it does not (or cannot be read), 2 for a usage error.
int Run_Inspect(const QStringList& args) {
    const Json_Command_Arguments split = Split_Json_Arguments(args);
    // Extra files are reported before an unknown option. Splitting stops at the first unknown
    // option, so "a b --x" names a and b, while "a --x b" reports --x.
    if (split.Words.size() > 1) {
        return Usage_Error(
            Command, QStringLiteral("more than one FILE: '%1' and '%2'").arg(split.Words[0], split.Words[1]));
    }
    if (!split.Unknown_Option.isNull()) {
        return Usage_Error(Command, QStringLiteral("unknown option '%1'").arg(split.Unknown_Option));
    }
    const bool json = split.Json;
    const QString path = split.Words.value(0);
    // value(0) returns an empty string when there is no word, so an empty argument and no argument
    // both count as missing.
    if (path.isEmpty()) {
        return Usage_Error(Command, QStringLiteral("missing FILE"));
    }

    const QString shown_path = QDir::toNativeSeparators(path);
    // No image is larger than the device window.
    const File_Read read = Try_Read_Regular_File(path, bank_layout::Table_Bank_Capacity);
    // Too_Large is told apart from other read failures so that the message can give both image
    // sizes.
    if (read.Status == File_Read_Status::Too_Large) {
        Print_Err(
            QStringLiteral("quillan-cli inspect: %1 is larger than %2 bytes, the largest image (a table "
                           "bank that fills the device window); a parameter bank has %3 bytes.\n")
                .arg(shown_path)
                .arg(bank_layout::Table_Bank_Capacity)
                .arg(bank_layout::Parameter_Bank_Size));
        return Exit_Failure;
    }
    if (!read.Ok()) {
        Print_Err(QStringLiteral("quillan-cli inspect: cannot read %1: %2.\n").arg(shown_path, read.Reason));
        return Exit_Failure;
    }
    const QByteArray& image = read.Data;

    const Image_Inspection inspection = Inspect_Image(image);
    if (json) {
        QJsonObject document = inspection.Json();
        document.insert(QStringLiteral("File"), shown_path);
        Print_Out(QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented)));
    } else {
        // The text form starts with a File line so the output names the image it describes.
        Print_Out(QStringLiteral("File: %1\n").arg(shown_path) + inspection.Text());
    }
    // The decoding has already been printed even when it has problems. Only the exit status and
    // the summary on standard error change.
    if (!inspection.Decodes_Fully()) {
        Print_Err(QStringLiteral("quillan-cli inspect: %1 does not decode fully: %2 problem(s).\n")
                      .arg(shown_path)
                      .arg(inspection.Problems().size()));
        return Exit_Failure;
    }
    return Exit_Success;
}

} // namespace quillan::cli
