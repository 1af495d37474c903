#pragma once

// Compares two images of the same kind (two parameter banks or two table banks) field by field, with the
// inspector's names: which field of which entry or topic changed, from what to what. Texts are compared
// as the texts their pointers reach, never as pointers, so a longer template shows as one changed text
// and not as every text and array that moved after it.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <vector>

namespace quillan {

struct Image_Change {
    enum class Kind { Changed, Added, Removed };
    Kind Type = Kind::Changed;
    QString Where; // "Parameter bank", "Receive entry 3", "MQTT block", "Publish topic 0"
    QString Field; // the inspector's field name; empty for an entry or topic added or removed
    QString Old;   // the value shown as the inspector shows it; an added item has none
    QString New;   // a removed item has none

    // "Publish topic 0, Output_Template: "a" -> "b"" or "Receive entry 2: added (PGN 127250, ...)"
    QString Text() const;
    bool operator==(const Image_Change&) const = default;
};

class Image_Diff {
public:
    enum class Result { Same, Differ, Not_Comparable };

    Result Outcome() const noexcept { return Outcome_; }
    // Why the images cannot be compared (Not_Comparable only).
    const QString& Reason() const noexcept { return Reason_; }
    const std::vector<Image_Change>& Changes() const noexcept { return Changes_; }

    // One line per change, or the reason the images cannot be compared.
    QString Text() const;
    QJsonObject Json() const;

private:
    friend Image_Diff Compare_Images(const QByteArray& old_image, const QByteArray& new_image);

    Result Outcome_ = Result::Same;
    QString Reason_;
    std::vector<Image_Change> Changes_;
};

// Decodes both images with the inspector and compares them. They are not comparable when either is
// neither image, when they are of different kinds, or when either does not decode fully (a damaged
// image). Derived bytes (pointers, array addresses, the block length, the checksum, identifiers that
// repeat the PGN, priority and source address) are not listed; when nothing named differs but the bytes
// do, one change says so.
Image_Diff Compare_Images(const QByteArray& old_image, const QByteArray& new_image);

} // namespace quillan
