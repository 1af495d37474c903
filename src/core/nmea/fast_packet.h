#pragma once

#include <QByteArray>

#include <cstdint>

namespace quillan {

// One source's fast-packet message as its frames arrive. The first frame (index 0) carries a sequence
// number, the message length and 6 data bytes; each next frame carries the next index of the same
// sequence and 7 more bytes.
struct Fast_Packet_Assembly {
    int Sequence = -1; // -1: nothing being assembled
    int Next_Frame = 0;
    int Length = 0;
    QByteArray Bytes;

    // Takes one frame of length bytes (1 to 8). True when the message is whole: its Length bytes are then
    // at the front of Bytes until the next frame. A frame lost or out of order drops the message.
    bool Add(const std::uint8_t* frame, int length) {
        if (length < 1) {
            return false;
        }
        const auto* data = reinterpret_cast<const char*>(frame);
        const int sequence = frame[0] >> 5;
        const int index = frame[0] & 0x1F;
        if (index == 0) {
            if (length < 2) {
                Sequence = -1;
                return false;
            }
            Sequence = sequence;
            Next_Frame = 1;
            Length = frame[1];
            Bytes = QByteArray(data + 2, length - 2);
        } else if (Sequence == sequence && Next_Frame == index) {
            ++Next_Frame;
            Bytes.append(data + 1, length - 1);
        } else {
            Sequence = -1;
            return false;
        }
        if (Bytes.size() < Length) {
            return false;
        }
        Sequence = -1;
        return true;
    }
};

} // namespace quillan
