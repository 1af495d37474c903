// The XML reader over arbitrary bytes: either a Project_Error or a tree; a tree written back reads back
// as the same tree.

#include "core/base/project_error.h"
#include "core/xml/xml_document.h"
#include "fuzz_support.h"

#include <cstdlib>

namespace {

bool Same(const quillan::Xml_Element& a, const quillan::Xml_Element& b) {
    if (a.Name != b.Name || a.Text != b.Text || a.Attributes.size() != b.Attributes.size() ||
        a.Children.size() != b.Children.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.Attributes.size(); ++i) {
        if (a.Attributes[i].Name != b.Attributes[i].Name || a.Attributes[i].Value != b.Attributes[i].Value) {
            return false;
        }
    }
    for (std::size_t i = 0; i < a.Children.size(); ++i) {
        if (!Same(a.Children[i], b.Children[i])) { // depth is bounded by the reader
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillan::fuzz::Start_Qt();
    const QString path = QStringLiteral("fuzz.xml");
    quillan::Xml_Element root;
    try {
        root = quillan::Parse_Xml(quillan::fuzz::Input_Bytes(data, size), path);
    } catch (const quillan::Project_Error&) {
        return 0;
    }
    const QByteArray written = quillan::Serialize_Xml(root);
    try {
        if (!Same(root, quillan::Parse_Xml(written, path))) {
            std::abort();
        }
    } catch (const quillan::Project_Error&) {
        std::abort(); // the writer produced a document its own reader refuses
    }
    return 0;
}
