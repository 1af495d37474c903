// The image inspector over arbitrary bytes, with both of its renderings.

#include "core/compiler/image_inspector.h"
#include "fuzz_support.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillan::fuzz::Start_Qt();
    const quillan::Image_Inspection inspection =
        quillan::Inspect_Image(quillan::fuzz::Input_Bytes(data, size));
    const QString text = inspection.Text();
    const QByteArray json = QJsonDocument(inspection.Json()).toJson();
    if (text.isEmpty() || json.isEmpty()) {
        std::abort();
    }
    return 0;
}
