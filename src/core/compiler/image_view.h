#pragma once

// Reading the gateway's images for the inspector: bounded little-endian reads and the hexadecimal form
// in which the inspector shows addresses, identifiers and fixed bytes.

#include "core/compiler/image_inspector.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace quillan {

// "0x" and the value in upper-case hexadecimal, zero-padded to digits.
inline QString Hex(std::uint32_t value, int digits = 8) {
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

// Little-endian reads that never leave the bytes they are given: a read outside gives 0. Callers check
// the room first, so the fallback only guards against a mistake.
class Byte_View {
public:
    explicit Byte_View(QByteArrayView bytes) : Bytes_(bytes) {}

    qsizetype Size() const noexcept { return Bytes_.size(); }
    bool Has(qsizetype offset, qsizetype width) const noexcept {
        return offset >= 0 && width >= 0 && offset <= Bytes_.size() - width;
    }
    std::uint8_t U8(qsizetype offset) const noexcept {
        return Has(offset, 1) ? static_cast<std::uint8_t>(Bytes_[offset]) : 0;
    }
    std::uint16_t U16(qsizetype offset) const noexcept {
        if (!Has(offset, 2)) {
            return 0;
        }
        return static_cast<std::uint16_t>(U8(offset) | (U8(offset + 1) << 8));
    }
    std::uint32_t U32(qsizetype offset) const noexcept {
        if (!Has(offset, 4)) {
            return 0;
        }
        return static_cast<std::uint32_t>(U8(offset)) | (static_cast<std::uint32_t>(U8(offset + 1)) << 8) |
               (static_cast<std::uint32_t>(U8(offset + 2)) << 16) |
               (static_cast<std::uint32_t>(U8(offset + 3)) << 24);
    }
    IPv4_Octets Octets(qsizetype offset) const noexcept {
        return {U8(offset), U8(offset + 1), U8(offset + 2), U8(offset + 3)};
    }
    QByteArrayView Mid(qsizetype offset, qsizetype length) const noexcept {
        return Has(offset, length) ? Bytes_.sliced(offset, length) : QByteArrayView();
    }

private:
    QByteArrayView Bytes_;
};

} // namespace quillan
