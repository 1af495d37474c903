#pragma once

// Little-endian writing into a memory image whose room is reserved beforehand.

#include <QByteArray>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace quillan {

// Stores a number little-endian at a position of an image.
inline void Put_U16(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

inline void Put_U32(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
    at[2] = static_cast<unsigned char>(value >> 16);
    at[3] = static_cast<unsigned char>(value >> 24);
}

// Appends fields one after the other to an image that already has room for them. Every write checks
// the room left, so a layout that disagrees with its size computation fails loudly instead of writing
// past the image. At(offset) checks that the next field starts at its offset in the layout, counted
// from the last Mark() (the start of the cursor until the first Mark()).
class Byte_Cursor {
public:
    // Grows image by size bytes and writes into the new part.
    Byte_Cursor(QByteArray& image, qsizetype size) {
        const qsizetype start = image.size();
        image.resize(start + size);
        At_ = reinterpret_cast<unsigned char*>(image.data()) + start;
        End_ = At_ + size;
        Mark_ = At_;
    }

    // Starts a structure (a table entry, a block) whose field offsets At() checks.
    void Mark() { Mark_ = At_; }
    Byte_Cursor& At(qsizetype offset) {
        if (At_ - Mark_ != offset) {
            throw std::logic_error("image field written away from its layout offset");
        }
        return *this;
    }

    void U8(std::uint32_t value) { *Room(1) = static_cast<unsigned char>(value); }
    void U16(std::uint32_t value) { Put_U16(Room(2), value); }
    void U32(std::uint32_t value) { Put_U32(Room(4), value); }
    void Bytes(const void* data, qsizetype size) {
        if (size > 0) {
            std::memcpy(Room(size), data, static_cast<std::size_t>(size));
        }
    }
    void Bytes(const QByteArray& data) { Bytes(data.constData(), data.size()); }

    // Bytes still to be written.
    qsizetype Left() const { return End_ - At_; }

private:
    unsigned char* Room(qsizetype size) {
        if (End_ - At_ < size) {
            throw std::logic_error("image layout exceeds its computed size");
        }
        unsigned char* at = At_;
        At_ += size;
        return at;
    }

    unsigned char* At_ = nullptr;
    unsigned char* End_ = nullptr;
    unsigned char* Mark_ = nullptr;
};

} // namespace quillan
