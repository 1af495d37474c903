#pragma once

// What an update will change on the device: the images in the project's bin folder compared, field by
// field, with the images that the last successful update sent, which the project keeps in bin/sent.

#include "core/review/image_diff.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillan {

class Text_Table;

struct Update_Review {
    enum class Kind {
        First_Update, // no images kept from an earlier update
        Compared,     // Count fields differ (0: the device already holds these images)
        Not_Compared, // an image cannot be read, or the kept ones cannot be compared with these
    };
    Kind Outcome = Kind::Not_Compared;
    int Count = 0;
    // One line for the user: "12 changes since the last update", "This is the project's first update".
    QString Summary;
    // The changes, one line each, as quillan-cli diff prints them: the parameter bank's, then the table
    // bank's.
    QStringList Lines;
    // The images as they are in bin now, that is as the update sends them; empty when unreadable.
    QByteArray Bank1;
    QByteArray Bank2;

    bool Has_Images() const noexcept { return !Bank1.isEmpty() && !Bank2.isEmpty(); }
};

// project_path/bin/sent.
QString Sent_Folder(const QString& project_path);

// Reads the two images of bin and those of bin/sent and compares each pair. Never raises: what cannot be
// read or compared is said in the summary.
Update_Review Review_Update(const QString& project_path, const Text_Table& texts);

// Keeps the two images that an update has just sent in bin/sent, creating the folder, through the one
// writer: bin and sent are opened without following a link, and a link, folder or device in the place
// of either image is refused. Raises Project_Error naming the path and the reason.
void Keep_Sent_Images(const QString& project_path, const QByteArray& bank1, const QByteArray& bank2);

} // namespace quillan
