// The language-file loader over arbitrary bytes, in every encoding it tells from the byte-order mark.

#include "core/localisation/text_table.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillan::fuzz::Start_Qt();
    static quillan::Text_Table table;
    table.Fill_Default_Texts();
    table.Apply_Lng_Bytes(quillan::fuzz::Input_Bytes(data, size));
    return 0;
}
