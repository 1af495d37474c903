#pragma once

#include "core/localisation/text_table.h"

#include <span>

namespace quillan {

// One English default: the entry's index and its text.
struct English_Text {
    int Index;
    const char16_t* Text;
};

// The English defaults of every entry that a window uses, in ascending index order, each index once.
std::span<const English_Text> English_Texts();

} // namespace quillan
