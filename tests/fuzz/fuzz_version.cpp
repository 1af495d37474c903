// The version check's reading of the server's answer over arbitrary bytes: the body is a part of the
// response, and a body that is whole before the connection ends stays the same after it.

#include "core/shell/version_check.h"
#include "fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillan;
    const QByteArray response = fuzz::Input_Bytes(data, size);
    const std::optional<QByteArray> early = Http_Response_Body(response, false);
    const std::optional<QByteArray> whole = Http_Response_Body(response, true);
    if (early && (!whole || *whole != *early)) {
        std::abort();
    }
    if (whole && (whole->size() > response.size() || !response.contains(*whole))) {
        std::abort();
    }
    // The body as the check reads it, and the raw bytes as a version text: read without a fault.
    for (const QString& answer :
         {QString::fromUtf8(whole.value_or(QByteArray())), QString::fromUtf8(response)}) {
        static_cast<void>(Is_Newer_Version(answer));
        static_cast<void>(Conv_Version(answer));
    }
    return 0;
}
