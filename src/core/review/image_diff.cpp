/*
 * Compares two device images field by field through the inspector's JSON view and reports each
 * addition, removal and changed value. Compare_Images first refuses pairs that cannot be compared:
 * an unknown kind, two different kinds, or a damaged image. It then hands both JSON trees to
 * Comparer, which walks them in the inspector's field order, skips derived fields, matches list
 * items by Index and records an Image_Change per difference. When the walk finds nothing but the
 * bytes still differ, a single change that counts bytes is reported instead. Image_Diff renders
 * the outcome as text or as JSON.
 */
#include "core/review/image_diff.h"

#include "core/compiler/image_inspector.h"

#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace quillan {

namespace {

// Fields that follow from others and would only repeat a change, or move when a text before them grows:
// pointers (compared through their texts), array addresses, the block length, the checksum, the
// identifier that PGN, priority and source address spell out, the flag byte that the flag names spell
// out, the data type code beside its name, and the inspector's own bookkeeping.
const QSet<QString>& Derived_Fields() {
    // Both Comparer::Group and Summary check this set. These keys therefore never produce a change
    // and never appear in the line of an added or removed item.
    static const QSet<QString> fields = {
        QStringLiteral("Index"),
        QStringLiteral("Image"),
        QStringLiteral("File_Size"),
        QStringLiteral("File"),
        QStringLiteral("Problems"),
        QStringLiteral("Decodes_Fully"),
        QStringLiteral("Checksum"),
        QStringLiteral("NMEA2000_Options"), // its one meaningful bit is Peer_To_Peer
        QStringLiteral("Frame_ID"),
        QStringLiteral("Frame_Flags"),
        QStringLiteral("Block_Length"),
        QStringLiteral("Topic_Filters_Address"),
        QStringLiteral("Topic_Filter_QoS_Address"),
        QStringLiteral("Subscribe_Data_Address"),
        QStringLiteral("Publish_Data_Address"),
        QStringLiteral("Type_Data"),
        QStringLiteral("Type_SubData"),
    };
    return fields;
}

// The order in which the inspector shows the fields; others follow by name.
const QStringList& Field_Order() {
    // Ordered_Keys ranks a key by its position here, so PGN comes before Flags. A key listed
    // nowhere gets the rank order.size(), which places it after every listed key.
    static const QStringList order = {
        // parameter bank
        QStringLiteral("NMEA2000_Bitrate"),
        QStringLiteral("NMEA2000_Bitrate_2"),
        QStringLiteral("Ethernet_IP"),
        QStringLiteral("Ethernet_Mask"),
        QStringLiteral("Ethernet_Gateway"),
        QStringLiteral("Ethernet_DNS"),
        QStringLiteral("Rec_Data_Size"),
        QStringLiteral("Send_Data_Size"),
        QStringLiteral("Rec_Frame_Count"),
        QStringLiteral("Send_Frame_Count"),
        QStringLiteral("Peer_To_Peer"),
        QStringLiteral("Rec_Table_Address"),
        QStringLiteral("Send_Table_Address"),
        QStringLiteral("MQTT_Block_Address"),
        // frame entries
        QStringLiteral("Priority"),
        QStringLiteral("PGN"),
        QStringLiteral("Source_Address"),
        QStringLiteral("Flags"),
        QStringLiteral("Data_Offset"),
        QStringLiteral("Data_Start"),
        QStringLiteral("Data_Length"),
        QStringLiteral("Send_Timer"),
        QStringLiteral("Rec_Timeout"),
        QStringLiteral("Multi_Frame"),
        // table bank
        QStringLiteral("Receive_Entries"),
        QStringLiteral("Send_Entries"),
        QStringLiteral("MQTT_Block"),
        // MQTT block
        QStringLiteral("Mode"),
        QStringLiteral("Time_Poll"),
        QStringLiteral("Server_Address"),
        QStringLiteral("Server_Port"),
        QStringLiteral("Connect_Struct_ID"),
        QStringLiteral("Connect_Struct_Version"),
        QStringLiteral("MQTT_Version"),
        QStringLiteral("Client_ID"),
        QStringLiteral("Keep_Alive_Interval"),
        QStringLiteral("Clean_Session"),
        QStringLiteral("Will_Flag"),
        QStringLiteral("Will_Struct_ID"),
        QStringLiteral("Will_Struct_Version"),
        QStringLiteral("Will_Topic_Name"),
        QStringLiteral("Will_Message"),
        QStringLiteral("Will_Retained"),
        QStringLiteral("Will_QoS"),
        QStringLiteral("Username"),
        QStringLiteral("Password"),
        QStringLiteral("Topic_Filter_Count"),
        QStringLiteral("Publish_Topic_Count"),
        QStringLiteral("TLS_Flag"),
        QStringLiteral("TLS_Server_Authentication"),
        QStringLiteral("TLS_Server_Cert"),
        QStringLiteral("TLS_Client_Authentication"),
        QStringLiteral("TLS_Client_Cert"),
        QStringLiteral("TLS_Client_Key"),
        QStringLiteral("TLS_Client_Key_Password"),
        QStringLiteral("TLS_Client_Key_Pass"),
        QStringLiteral("NTP_Server_Address"),
        QStringLiteral("NTP_Server_Poll"),
        QStringLiteral("Subscribe_Topics"),
        QStringLiteral("Publish_Topics"),
        // topics
        QStringLiteral("Description"),
        QStringLiteral("Topic"),
        QStringLiteral("Retained"),
        QStringLiteral("QoS"),
        QStringLiteral("Position"),
        QStringLiteral("Length"),
        QStringLiteral("Data_Type"),
        QStringLiteral("Input_Template"),
        QStringLiteral("Output_Template"),
        QStringLiteral("Source_IP_Address"),
        QStringLiteral("IP_Address"),
        QStringLiteral("Port"),
        QStringLiteral("Proto"),
        QStringLiteral("Options"),
    };
    return order;
}

// The lists of the inspection and the name of one of their items.
QString Item_Name(const QString& list) {
    if (list == u"Receive_Entries") {
        return QStringLiteral("Receive entry");
    }
    if (list == u"Send_Entries") {
        return QStringLiteral("Send entry");
    }
    if (list == u"Subscribe_Topics") {
        return QStringLiteral("Subscribe topic");
    }
    if (list == u"Publish_Topics") {
        return QStringLiteral("Publish topic");
    }
    // Any other key is returned unchanged and becomes the item name as it stands.
    return list;
}

QString Group_Name(const QString& group) {
    if (group == u"Parameter_Bank") {
        return QStringLiteral("Parameter bank");
    }
    if (group == u"Table_Bank") {
        return QStringLiteral("Table bank");
    }
    if (group == u"MQTT_Block") {
        return QStringLiteral("MQTT block");
    }
    return group;
}

// A text reached through a pointer, as the inspector gives it: {Pointer, Length, Text}.
bool Is_Text(const QJsonValue& value) {
    // Both keys are required. An object with a Pointer but no Text is therefore walked as a nested
    // group rather than shown as a text.
    return value.isObject() && value.toObject().contains(u"Pointer") && value.toObject().contains(u"Text");
}

// Keys of both objects in the inspector's order.
QStringList Ordered_Keys(const QJsonObject& a, const QJsonObject& b) {
    // Keys found only in b are appended after a's keys, and the stable sort then ranks them all.
    // For example, {Flags, PGN, Zeta} orders as PGN, Flags, Zeta, since Zeta is unlisted.
    QStringList keys = a.keys();
    for (const QString& key : b.keys()) {
        if (!a.contains(key)) {
            keys.push_back(key);
        }
    }
    const QStringList& order = Field_Order();
    std::stable_sort(keys.begin(), keys.end(), [&order](const QString& x, const QString& y) {
        const auto rank = [&order](const QString& key) {
            const qsizetype at = order.indexOf(key);
            return at < 0 ? order.size() : at;
        };
        // Two unlisted keys share the rank order.size() and are then ordered by name.
        return rank(x) != rank(y) ? rank(x) < rank(y) : x < y;
    });
    return keys;
}

QString Show(const QString& key, const QJsonValue& value) {
    if (Is_Text(value)) {
        const QJsonValue text = value.toObject().value(u"Text");
        // A text whose Text entry is not a string is shown as "not decoded" rather than as an
        // empty quote.
        return text.isString() ? Quote_Image_Text(text.toString()) : QStringLiteral("not decoded");
    }
    switch (value.type()) {
    case QJsonValue::Double: {
        // JSON numbers arrive as double and are cut to qint64. In the two timer fields, 0xFFFFFFFF
        // is shown as "not set" instead of as a number.
        const auto number = static_cast<qint64>(value.toDouble());
        if ((key == u"Send_Timer" || key == u"Rec_Timeout") && number == 0xFFFFFFFF) {
            return QStringLiteral("not set");
        }
        return QString::number(number);
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    case QJsonValue::Array: {
        QStringList items;
        for (const QJsonValue& item : value.toArray()) {
            // Each element is shown through toString, so the list is read as a list of names.
            items.push_back(item.toString());
        }
        return items.isEmpty() ? QStringLiteral("none") : items.join(QStringLiteral(", "));
    }
    case QJsonValue::Null:
    // A key present in only one image reads as Undefined on the other side, so the change reads,
    // for example, "not in the block -> 5".
    case QJsonValue::Undefined:
        return QStringLiteral("not in the block");
    case QJsonValue::Object:
        // A nested object that is not a text is walked by Group or Summary and never shown, so
        // this case yields an empty string.
        break;
    }
    return {};
}

bool Same_Value(const QJsonValue& a, const QJsonValue& b) {
    if (Is_Text(a) && Is_Text(b)) {
        // Two texts are equal when their decoded Text matches, whatever their Pointer or Length,
        // so a text that only moved is not reported.
        return a.toObject().value(u"Text") == b.toObject().value(u"Text");
    }
    return a == b;
}

// "PGN 127250, Source_Address 3, ..." : the fields of an item added or removed, on one line.
QString Summary(const QJsonObject& item) {
    QStringList parts;
    // With an empty second object, Ordered_Keys just orders this item's own keys.
    for (const QString& key : Ordered_Keys(item, {})) {
        if (Derived_Fields().contains(key)) {
            continue;
        }
        const QJsonValue value = item.value(key);
        if (value.isObject() && !Is_Text(value)) {
            parts.push_back(Summary(value.toObject())); // a subscribe topic's data
        } else {
            parts.push_back(key + u' ' + Show(key, value));
        }
    }
    return parts.join(QStringLiteral(", "));
}

class Comparer {
public:
    // Filled in walk order. Compare_Images moves the list out after a single top-level Group call.
    std::vector<Image_Change> Changes;

    // where labels the current place. It is empty at the top and reads, for example, "Send entry
    // 4" inside an item.
    void Group(const QString& where, const QJsonObject& a, const QJsonObject& b) {
        for (const QString& key : Ordered_Keys(a, b)) {
            if (Derived_Fields().contains(key)) {
                continue;
            }
            const QJsonValue x = a.value(key);
            const QJsonValue y = b.value(key);
            // Both sides must be item lists. An array on one side only, or an array holding a
            // non-item, is compared as a whole value.
            if (x.isArray() && y.isArray() && Is_Item_List(x.toArray()) && Is_Item_List(y.toArray())) {
                List(Item_Name(key), x.toArray(), y.toArray());
            } else if (x.isObject() && y.isObject() && !Is_Text(x) && !Is_Text(y)) {
                // A subscribe topic's data belongs to the topic; the banks and the block are places.
                const bool place = key == u"Parameter_Bank" || key == u"Table_Bank" || key == u"MQTT_Block";
                // Entering a bank or the block replaces where with its readable name. Any other
                // object keeps the enclosing where, so its fields are reported as the item's own
                // fields.
                Group(place ? Group_Name(key) : where, x.toObject(), y.toObject());
            } else if (!Same_Value(x, y)) {
                Changes.push_back({Image_Change::Kind::Changed, where, key, Show(key, x), Show(key, y)});
            }
        }
    }

private:
    // A list of entries or topics, each an object with its Index.
    static bool Is_Item_List(const QJsonArray& list) {
        // An empty array also passes, since all_of is true when there are no elements.
        return std::all_of(list.begin(), list.end(), [](const QJsonValue& item) {
            return item.isObject() && item.toObject().contains(u"Index");
        });
    }

    // Items are matched by their index: an entry of a frame table keeps its place whatever the others do.
    void List(const QString& item_name, const QJsonArray& a, const QJsonArray& b) {
        // emplace keeps the first item with a repeated Index and ignores the later ones.
        std::map<qint64, QJsonObject> old_items;
        std::map<qint64, QJsonObject> new_items;
        for (const QJsonValue& item : a) {
            old_items.emplace(item[u"Index"].toInteger(), item.toObject());
        }
        for (const QJsonValue& item : b) {
            new_items.emplace(item[u"Index"].toInteger(), item.toObject());
        }
        // The indexes from both sides are merged in ascending order. For example, old indexes 0,
        // 1, 2 and new indexes 0, 2, 3 give: 0 compared, 1 removed, 2 compared, 3 added.
        std::set<qint64> indexes;
        for (const auto& [index, item] : old_items) {
            indexes.insert(index);
        }
        for (const auto& [index, item] : new_items) {
            indexes.insert(index);
        }
        for (const qint64 index : indexes) {
            const QString where = QStringLiteral("%1 %2").arg(item_name).arg(index);
            const auto old_item = old_items.find(index);
            const auto new_item = new_items.find(index);
            if (old_item == old_items.end()) {
                // new_item is valid here: the index came from one of the two maps and is missing
                // from old_items.
                Changes.push_back({Image_Change::Kind::Added, where, {}, {}, Summary(new_item->second)});
            } else if (new_item == new_items.end()) {
                Changes.push_back({Image_Change::Kind::Removed, where, {}, Summary(old_item->second), {}});
            } else {
                Group(where, old_item->second, new_item->second);
            }
        }
    }
};

QString Kind_Name(Image_Kind kind) {
    switch (kind) {
    case Image_Kind::Parameter_Bank:
        return QStringLiteral("a parameter bank");
    case Image_Kind::Table_Bank:
        return QStringLiteral("a table bank");
    case Image_Kind::Unknown:
        break;
    }
    // Image_Kind::Unknown, and any value outside the switch, end here.
    return QStringLiteral("neither image");
}

} // namespace

QString Image_Change::Text() const {
    switch (Type) {
    case Kind::Added:
        return QStringLiteral("%1: added (%2)").arg(Where, New);
    case Kind::Removed:
        return QStringLiteral("%1: removed (%2)").arg(Where, Old);
    case Kind::Changed:
        break;
    }
    // For example, "Receive entry 2, PGN: 127250 -> 127251".
    return QStringLiteral("%1, %2: %3 -> %4").arg(Where, Field, Old, New);
}

QString Image_Diff::Text() const {
    if (Outcome_ == Result::Not_Comparable) {
        return QStringLiteral("Not comparable: %1\n").arg(Reason_);
    }
    QString out;
    for (const Image_Change& change : Changes_) {
        out += change.Text() + u'\n';
    }
    // The closing line gives the count, so a listing that ends with only that line still shows the
    // images matched.
    out += Changes_.empty() ? QStringLiteral("The images are the same.\n")
                            : QStringLiteral("%1 change(s).\n").arg(Changes_.size());
    return out;
}

QJsonObject Image_Diff::Json() const {
    QJsonObject json;
    switch (Outcome_) {
    case Result::Same:
        json.insert(QStringLiteral("Result"), QStringLiteral("same"));
        break;
    case Result::Differ:
        json.insert(QStringLiteral("Result"), QStringLiteral("differ"));
        break;
    case Result::Not_Comparable:
        json.insert(QStringLiteral("Result"), QStringLiteral("not comparable"));
        json.insert(QStringLiteral("Reason"), Reason_);
        break;
    }
    // The Changes array is written even when it is empty or when the images could not be compared.
    QJsonArray changes;
    for (const Image_Change& change : Changes_) {
        QJsonObject item;
        item.insert(QStringLiteral("Where"), change.Where);
        switch (change.Type) {
        case Image_Change::Kind::Added:
            item.insert(QStringLiteral("Change"), QStringLiteral("added"));
            item.insert(QStringLiteral("New"), change.New);
            break;
        case Image_Change::Kind::Removed:
            item.insert(QStringLiteral("Change"), QStringLiteral("removed"));
            item.insert(QStringLiteral("Old"), change.Old);
            break;
        case Image_Change::Kind::Changed:
            item.insert(QStringLiteral("Change"), QStringLiteral("changed"));
            item.insert(QStringLiteral("Field"), change.Field);
            item.insert(QStringLiteral("Old"), change.Old);
            item.insert(QStringLiteral("New"), change.New);
            break;
        }
        changes.append(item);
    }
    json.insert(QStringLiteral("Changes"), changes);
    return json;
}

Image_Diff Compare_Images(const QByteArray& old_image, const QByteArray& new_image) {
    Image_Diff diff;
    const Image_Inspection old_inspection = Inspect_Image(old_image);
    const Image_Inspection new_inspection = Inspect_Image(new_image);
    // Returns a copy of diff with the refusal set. Changes_ stays empty, since every refusal
    // happens before the walk.
    const auto refuse = [&diff](const QString& reason) {
        diff.Outcome_ = Image_Diff::Result::Not_Comparable;
        diff.Reason_ = reason;
        return diff;
    };
    // The two per-side checks report OLD before NEW, so a pair in which both images are bad names
    // OLD.
    const struct {
        const char16_t* Name;
        const Image_Inspection& Inspection;
    } sides[] = {{u"OLD", old_inspection}, {u"NEW", new_inspection}};
    for (const auto& side : sides) {
        if (side.Inspection.Kind() == Image_Kind::Unknown) {
            // Problems().value(0) yields an empty string if the inspector listed no problem.
            return refuse(QStringLiteral("%1 is neither image. %2")
                              .arg(QStringView(side.Name), side.Inspection.Problems().value(0)));
        }
    }
    // This runs after both kinds are known, so the message never names an unknown image.
    if (old_inspection.Kind() != new_inspection.Kind()) {
        return refuse(QStringLiteral("OLD is %1 and NEW %2.")
                          .arg(Kind_Name(old_inspection.Kind()), Kind_Name(new_inspection.Kind())));
    }
    for (const auto& side : sides) {
        // Damage is checked after the kinds, so two damaged images of different kinds are refused
        // because of their kinds.
        if (!side.Inspection.Decodes_Fully()) {
            return refuse(QStringLiteral("%1 is damaged (%2 problem(s)); the first: %3")
                              .arg(QStringView(side.Name))
                              .arg(side.Inspection.Problems().size())
                              .arg(side.Inspection.Problems().front()));
        }
    }
    // Identical bytes need no walk: diff keeps its initial outcome and no changes.
    if (old_image == new_image) {
        return diff;
    }
    Comparer comparer;
    // The walk starts from an empty place name, so top-level fields outside the banks carry an
    // empty Where.
    comparer.Group({}, old_inspection.Json(), new_inspection.Json());
    diff.Changes_ = std::move(comparer.Changes);
    if (diff.Changes_.empty()) {
        // Every named value is the same, so the texts lie at other addresses.
        qsizetype differing = std::abs(old_image.size() - new_image.size());
        for (qsizetype at = 0; at < std::min(old_image.size(), new_image.size()); ++at) {
            differing += old_image[at] != new_image[at] ? 1 : 0;
        }
        diff.Changes_.push_back(
            {Image_Change::Kind::Changed, QStringLiteral("Image"), QStringLiteral("Bytes"),
             QStringLiteral("%1 bytes").arg(old_image.size()),
             QStringLiteral("%1 bytes, %2 of them placed differently with the same values")
                 .arg(new_image.size())
                 .arg(differing)});
    }
    // Both the field changes and the byte-count fallback reach this line, so Differ always comes
    // with at least one change.
    diff.Outcome_ = Image_Diff::Result::Differ;
    return diff;
}

} // namespace quillan
