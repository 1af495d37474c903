#include "core/tables/ip_address.h"

#include "core/tables/integer_text.h"

namespace quillan {

IP_Address_Parts Check_IP_Address(const QString& text) {
    IP_Address_Parts result;
    QString rest = text.trimmed();
    for (int part = 0; part < 3; ++part) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0) {
            return result;
        }
        result.Parts[static_cast<std::size_t>(part)] = rest.left(dot).trimmed();
        rest = rest.mid(dot + 1).trimmed();
    }
    result.Parts[3] = rest;
    result.Valid = true;
    for (const QString& part : result.Parts) {
        const std::int32_t value = Integer_Text(part, 1000);
        if (value < 0 || value > 255) {
            result.Valid = false;
        }
    }
    return result;
}

} // namespace quillan
