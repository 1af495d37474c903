/*
 * Builds the update review by reading the two images in bin, then their kept copies in bin/sent,
 * and comparing each pair with Compare_Images, turning every change into one text line and a
 * counted summary. Keep_Sent_Images stores the images an update has just sent in bin/sent, and the
 * next Review_Update reads them there as its baseline. Keep_Sent_Images opens the project, bin and
 * sent folders one inside another through Open_Folder, never through a link.
 */
#include "core/review/update_review.h"

#include "core/base/file_read.h"
#include "core/base/file_write.h"
#include "core/base/open_folder.h"
#include "core/base/project_error.h"
#include "core/compiler/bank_compiler.h"
#include "core/compiler/bank_layout.h"
#include "core/localisation/text_table.h"

#include <QDir>
#include <QFileInfo>

namespace quillan {

namespace {

const QString Sent_Name = QStringLiteral("sent");

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The name of an image inside bin (and inside bin/sent).
QString Image_Name(const QString& image_path) {
    return QFileInfo(image_path).fileName();
}

QString Sent_Image(const QString& project_path, const QString& image_path) {
    return QDir(Sent_Folder(project_path)).filePath(Image_Name(image_path));
}

// Opens name inside folder, never through a link, creating it when create is set and it is missing.
Open_Folder Open_Inside(const Open_Folder& folder, const QString& name, bool create,
                        const QString& for_file) {
    Open_Folder inside;
    std::error_code error = folder.Open_Sub(name, inside);
    // A missing folder is made only when create is set; a file_exists result from Make_Folder is
    // accepted, since the folder then exists either way, and the open is tried once more.
    if (error == std::errc::no_such_file_or_directory && create) {
        const std::error_code made = folder.Make_Folder(name);
        if (made && made != std::errc::file_exists) {
            Throw_Write_Error(for_file, Error_Text(made));
        }
        error = folder.Open_Sub(name, inside);
    }
    if (!error) {
        return inside;
    }
    // On failure, a link in the folder's place gets its own message, and any other error names the
    // path and the system's reason; both end in Throw_Write_Error with for_file.
    const Folder_Entry entry = folder.Entry(name);
    if (entry.Type == Folder_Entry::Kind::Link) {
        Throw_Write_Error(for_file, QStringLiteral("%1 is a symbolic link, and the images are kept only "
                                                   "inside the project")
                                        .arg(Native(folder.Path_Of(name))));
    }
    Throw_Write_Error(for_file,
                      QStringLiteral("%1: %2").arg(Native(folder.Path_Of(name)), Error_Text(error)));
}

// The image at path, or the reason it cannot be read.
File_Read Read_Image(const QString& path) {
    // Both banks and their kept copies are read with the same size limit,
    // bank_layout::Table_Bank_Capacity.
    return Try_Read_Regular_File(path, bank_layout::Table_Bank_Capacity);
}

} // namespace

QString Sent_Folder(const QString& project_path) {
    // The folder beside the parameter bank image: if Bank1_Path gives P/bin/a.bin, this gives
    // P/bin/sent.
    return QDir(QFileInfo(Bank1_Path(project_path)).absolutePath()).filePath(Sent_Name);
}

Update_Review Review_Update(const QString& project_path, const Text_Table& texts) {
    Update_Review review;
    const QString images[2] = {Bank1_Path(project_path), Bank2_Path(project_path)};
    QByteArray now[2];
    // A failed read returns with Outcome left at Not_Compared, and Bank1 and Bank2 are set only
    // after both reads succeed, so Has_Images is false then.
    for (int bank = 0; bank < 2; ++bank) {
        const File_Read read = Read_Image(images[bank]);
        if (!read.Ok()) {
            review.Summary = texts[2327].arg(Native(images[bank]), read.Reason); // "%1 cannot be read: %2"
            return review;
        }
        now[bank] = read.Data;
    }
    review.Bank1 = now[0];
    review.Bank2 = now[1];

    QByteArray sent[2];
    for (int bank = 0; bank < 2; ++bank) {
        const QString path = Sent_Image(project_path, images[bank]);
        const File_Read read = Read_Image(path);
        // A missing copy of either bank makes this a first update, even when the other bank's copy
        // exists.
        if (read.Status == File_Read_Status::Missing) {
            review.Outcome = Update_Review::Kind::First_Update;
            review.Summary = texts[2318]; // "This is the project's first update"
            return review;
        }
        if (!read.Ok()) {
            review.Summary = texts[2327].arg(Native(path), read.Reason); // "%1 cannot be read: %2"
            return review;
        }
        sent[bank] = read.Data;
    }

    for (int bank = 0; bank < 2; ++bank) {
        const Image_Diff diff = Compare_Images(sent[bank], now[bank]);
        if (diff.Outcome() == Image_Diff::Result::Not_Comparable) {
            // Lines already taken from the parameter bank are dropped, so a review that cannot be
            // compared never carries a partial list.
            review.Lines.clear();
            review.Count = 0;
            // "The images of the last update cannot be compared with these: %1"
            review.Summary = texts[2319].arg(Image_Name(images[bank]) + QStringLiteral(": ") + diff.Reason());
            return review;
        }
        for (const Image_Change& change : diff.Changes()) {
            review.Lines.append(change.Text());
        }
    }
    review.Outcome = Update_Review::Kind::Compared;
    review.Count = static_cast<int>(review.Lines.size());
    // For example, 12 lines give texts[2316] filled with 12, while 0 and 1 change each have a text
    // of their own.
    switch (review.Count) {
    case 0:
        review.Summary = texts[2317]; // "No changes since the last update"
        break;
    case 1:
        review.Summary = texts[2315]; // "1 change since the last update"
        break;
    default:
        review.Summary = texts[2316].arg(review.Count); // "%1 changes since the last update"
        break;
    }
    return review;
}

void Keep_Sent_Images(const QString& project_path, const QByteArray& bank1, const QByteArray& bank2) {
    const QString images[2] = {Bank1_Path(project_path), Bank2_Path(project_path)};
    const QByteArray* data[2] = {&bank1, &bank2};
    // Every folder error below names the parameter bank's kept image as the file being written.
    const QString first = Sent_Image(project_path, images[0]);
    const Open_Folder project = Open_Folder::Open(QDir::cleanPath(project_path), false, first);
    const Open_Folder bin =
        Open_Inside(project, QFileInfo(Sent_Folder(project_path)).dir().dirName(), false, first);
    const Open_Folder sent = Open_Inside(bin, Sent_Name, true, first);
    // Both targets are checked before either is written, so a refused second image leaves the first as
    // it was.
    for (const QString& image : images) {
        Check_File_Target(sent, Image_Name(image), Write_Place::Project);
    }
    for (int bank = 0; bank < 2; ++bank) {
        const QString name = Image_Name(images[bank]);
        // Temporaries left for this name are cleared before the new image is written.
        Remove_Temporaries_Of(sent, name);
        Write_File_In(sent, name, *data[bank], Write_Place::Project);
    }
}

} // namespace quillan
