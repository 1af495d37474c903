/*
 * Splits a dotted IPv4 text at its first three dots and checks each of the four parts as an
 * integer text.
 */
#include "core/tables/ip_address.h"

#include "core/base/text_trim.h"
#include "core/tables/integer_text.h"

namespace quillan {

IP_Address_Parts Check_IP_Address(const QString& text) {
    IP_Address_Parts result;
    QStringView rest = Trim_Blanks_And_Controls(text);
    for (int part = 0; part < 3; ++part) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0) {
            return result;
        }
        result.Parts[static_cast<std::size_t>(part)] = Trim_Blanks_And_Controls(rest.first(dot)).toString();
        rest = Trim_Blanks_And_Controls(rest.sliced(dot + 1));
    }
    // Everything after the third dot is the fourth part, so "1.2.3.4.5" gives "4.5", which is no
    // integer text.
    result.Parts[3] = rest.toString();
    result.Valid = true;
    for (const QString& part : result.Parts) {
        // 1000 is out of range, so an empty part or one that is no integer text makes the address
        // invalid. The parts stay filled either way.
        const std::int32_t value = Integer_Text(part, 1000);
        if (value < 0 || value > 255) {
            result.Valid = false;
        }
    }
    return result;
}

} // namespace quillan
