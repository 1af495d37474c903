#pragma once

// Decodes the MQTT configuration block at the end of a table bank: the header with its texts, the
// subscribe and publish arrays, and every problem found on the way.

#include "core/compiler/image_inspector.h"

#include <QByteArrayView>
#include <QStringList>

namespace quillan {

// Decodes block (the table bank from the block's offset to its end). Nothing outside block is read, a
// count is never trusted further than its array lies inside the block, and the texts shown stay within
// twice the block's size. Each problem is appended to problems, including bytes after the last byte that
// anything in the block reaches.
MQTT_Block_Fields Decode_MQTT_Block(QByteArrayView block, QStringList& problems);

} // namespace quillan
