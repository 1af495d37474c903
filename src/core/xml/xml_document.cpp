#include "core/xml/xml_document.h"

#include "core/base/file_read.h"
#include "core/base/file_write.h"
#include "core/base/project_error.h"
#include "core/base/project_file_write.h"

#include <QDir>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quillan {

const Xml_Element* Xml_Element::Child(QStringView name) const {
    for (const Xml_Element& child : Children) {
        if (child.Name == name) {
            return &child;
        }
    }
    return nullptr;
}

const QString* Xml_Element::Attribute(QStringView name) const {
    for (const Xml_Attribute& attribute : Attributes) {
        if (attribute.Name == name) {
            return &attribute.Value;
        }
    }
    return nullptr;
}

Xml_Element& Xml_Element::Add_Child(const QString& name, const QString& text) {
    return Children.emplace_back(name, text);
}

Xml_Element& Xml_Element::Set_Attribute(const QString& name, const QString& value) {
    for (Xml_Attribute& attribute : Attributes) {
        if (attribute.Name == name) {
            attribute.Value = value;
            return *this;
        }
    }
    Attributes.push_back({name, value});
    return *this;
}

namespace {

[[noreturn]] void Throw_Parse_Error(const QString& path, qint64 line, qint64 column, const QString& reason) {
    throw Project_Error(QStringLiteral("The file %1 is not a valid XML document (line %2, column %3): %4")
                            .arg(QDir::toNativeSeparators(path))
                            .arg(line)
                            .arg(column)
                            .arg(reason));
}

QString Too_Many_Attributes() {
    return QStringLiteral("an element has more than %1 attributes").arg(Max_Xml_Attributes);
}

// The first unit equal to c in [from, end), or end.
const char* Find(const char* from, const char* end, char c) {
    const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return found == nullptr ? end : static_cast<const char*>(found);
}

const char16_t* Find(const char16_t* from, const char16_t* end, char16_t c) {
    return std::find(from, end, c);
}

// The reader checks every attribute of a start tag against all those before it, which takes quadratic
// time before the tag is even returned. This scan runs ahead of it over the raw text, in linear time, and
// refuses a start tag with too many attributes. It only counts: anything malformed is left to the reader.
// Unit is char for 8-bit encodings (UTF-8 and the ASCII-compatible ones) and char16_t for decoded text.
template <typename Unit> class Attribute_Scan {
public:
    Attribute_Scan(const Unit* begin, const Unit* end) : Begin_(begin), End_(end) {}

    // The position of the first start tag with too many attributes, or nullptr.
    const Unit* Find_Crowded_Tag() const {
        const Unit* at = Begin_;
        while ((at = Find(at, End_, Unit('<'))) != End_) {
            if (Starts_With(at, "<!--")) {
                at = Skip_Past(at + 4, "-->");
            } else if (Starts_With(at, "<![CDATA[")) {
                at = Skip_Past(at + 9, "]]>");
            } else if (Starts_With(at, "<?")) {
                at = Skip_Past(at + 2, "?>");
            } else if (Starts_With(at, "<!") || Starts_With(at, "</")) {
                at = Skip_Past(at + 2, ">");
            } else {
                const Unit* tag = at;
                int attributes = 0;
                for (++at; at != End_ && *at != Unit('>'); ++at) {
                    if (*at == Unit('"') || *at == Unit('\'')) {
                        at = Find(at + 1, End_, *at);
                        if (at == End_) {
                            return nullptr;
                        }
                    } else if (*at == Unit('=') && ++attributes > Max_Xml_Attributes) {
                        return tag;
                    }
                }
            }
        }
        return nullptr;
    }

    // Line and column (from 1, in characters) of a position.
    std::pair<qint64, qint64> Place(const Unit* position) const {
        qint64 line = 1;
        const Unit* line_start = Begin_;
        for (const Unit* at = Begin_; at != position; ++at) {
            if (*at == Unit('\n')) {
                ++line;
                line_start = at + 1;
            }
        }
        qint64 column = 1;
        for (const Unit* at = line_start; at != position; ++at) {
            // A UTF-8 continuation byte or a low surrogate continues the character before it.
            const auto unit = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(*at));
            const bool continues = sizeof(Unit) == 1 ? (unit & 0xC0u) == 0x80u : (unit & 0xFC00u) == 0xDC00u;
            column += continues ? 0 : 1;
        }
        return {line, column};
    }

private:
    bool Starts_With(const Unit* at, std::string_view text) const {
        if (End_ - at < static_cast<std::ptrdiff_t>(text.size())) {
            return false;
        }
        return std::equal(text.begin(), text.end(), at, [](char a, Unit b) { return Unit(a) == b; });
    }

    const Unit* Skip_Past(const Unit* from, std::string_view text) const {
        const Unit* found =
            std::search(from, End_, text.begin(), text.end(), [](Unit a, char b) { return a == Unit(b); });
        return found == End_ ? End_ : found + text.size();
    }

    const Unit* Begin_;
    const Unit* End_;
};

bool Is_Xml_Blank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

template <typename Unit> char16_t Unit_Value(Unit unit) {
    return static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(unit));
}

// The value of the encoding named in the XML declaration at the start of the text, and where it starts;
// nothing when the text starts with no declaration or its declaration names no encoding (anything
// malformed is left to the reader).
template <typename Unit>
std::optional<std::pair<QString, const Unit*>> Declared_Encoding(const Unit* begin, const Unit* end) {
    const auto starts_with = [end](const Unit* at, std::string_view text) {
        return end - at >= static_cast<std::ptrdiff_t>(text.size()) &&
               std::equal(text.begin(), text.end(), at,
                          [](char a, Unit b) { return Unit_Value(b) == Unit_Value(a); });
    };
    const Unit* at = begin;
    if (sizeof(Unit) == 1 && starts_with(at, "\xEF\xBB\xBF")) {
        at += 3;
    } else if (sizeof(Unit) == 2 && at != end && Unit_Value(*at) == 0xFEFF) {
        ++at;
    }
    if (!starts_with(at, "<?xml") || end - at < 6 || !Is_Xml_Blank(Unit_Value(at[5]))) {
        return std::nullopt;
    }
    static constexpr std::string_view Close = "?>";
    const Unit* close = std::search(at, end, Close.begin(), Close.end(),
                                    [](Unit a, char b) { return Unit_Value(a) == Unit_Value(b); });
    static constexpr std::string_view Name = "encoding";
    at = std::search(at, close, Name.begin(), Name.end(),
                     [](Unit a, char b) { return Unit_Value(a) == Unit_Value(b); });
    if (at == close) {
        return std::nullopt;
    }
    at += Name.size();
    while (at != close && Is_Xml_Blank(Unit_Value(*at))) {
        ++at;
    }
    if (at == close || Unit_Value(*at) != u'=') {
        return std::nullopt;
    }
    ++at;
    while (at != close && Is_Xml_Blank(Unit_Value(*at))) {
        ++at;
    }
    if (at == close || (Unit_Value(*at) != u'"' && Unit_Value(*at) != u'\'')) {
        return std::nullopt;
    }
    const Unit quote = *at++;
    const Unit* value_end = std::find(at, close, quote);
    QString value;
    for (const Unit* unit = at; unit != value_end && value.size() < 64; ++unit) {
        value += QChar(Unit_Value(*unit));
    }
    return std::pair{value, at};
}

// The reader would decode a document in any encoding that it knows by name, and an encoding that writes
// "<", "=" or the quotes as more than one unit (UTF-7 writes "=" as "+AD0-") hides the attributes from
// the scan ahead. The program writes UTF-8; UTF-16 and UTF-32 are read as well, and nothing else.
template <typename Unit>
void Check_Declared_Encoding(const Unit* begin, const Unit* end, const QString& path) {
    const auto declared = Declared_Encoding(begin, end);
    if (!declared) {
        return;
    }
    static constexpr QStringView Readable[] = {u"UTF-8",  u"UTF-16",   u"UTF-16LE", u"UTF-16BE",
                                               u"UTF-32", u"UTF-32LE", u"UTF-32BE"};
    for (const QStringView name : Readable) {
        if (declared->first.compare(name, Qt::CaseInsensitive) == 0) {
            return;
        }
    }
    const auto [line, column] = Attribute_Scan<Unit>(begin, end).Place(declared->second);
    Throw_Parse_Error(
        path, line, column,
        QStringLiteral("it declares the encoding \"%1\"; only UTF-8, UTF-16 and UTF-32 are read")
            .arg(declared->first));
}

template <typename Unit> void Check_Before_Reading(const Unit* begin, const Unit* end, const QString& path) {
    Check_Declared_Encoding(begin, end, path);
    const Attribute_Scan<Unit> scan(begin, end);
    if (const Unit* tag = scan.Find_Crowded_Tag()) {
        const auto [line, column] = scan.Place(tag);
        Throw_Parse_Error(path, line, column, Too_Many_Attributes());
    }
}

// Checks the text in the encoding the reader will see: UTF-16 and UTF-32 (told by a byte-order mark or
// by the zero bytes around the first "<") are decoded first; every other text is read as single bytes,
// which keeps "<", "=", ">" and the quotes of UTF-8 as they are.
void Check_Before_Reading(const QByteArray& data, const QString& path) {
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(data, u'<');
    if (encoding && *encoding != QStringConverter::Utf8 && *encoding != QStringConverter::Latin1 &&
        *encoding != QStringConverter::System) {
        const QString text = QStringDecoder(*encoding).decode(data);
        const auto* units = reinterpret_cast<const char16_t*>(text.constData());
        Check_Before_Reading(units, units + text.size(), path);
        return;
    }
    Check_Before_Reading(data.constData(), data.constData() + data.size(), path);
}

// Builds the tree with a stack of the open elements instead of recursion. Names and many values repeat
// from row to row: the name last seen at the same depth, and the name and value last seen at the same
// attribute position, are shared instead of copied.
class Tree_Builder {
public:
    Tree_Builder(QXmlStreamReader& reader, const QString& path) : Reader_(reader), Path_(path) {}

    // Reads from the root's start element to its end element.
    void Build(Xml_Element& root) {
        Open(root);
        while (!Open_.empty() && !Reader_.atEnd()) {
            switch (Reader_.readNext()) {
            case QXmlStreamReader::StartElement:
                if (static_cast<int>(Open_.size()) >= Max_Xml_Depth) {
                    Fail(QStringLiteral("elements are nested more than %1 deep").arg(Max_Xml_Depth));
                }
                Open(Open_.back()->Children.emplace_back());
                break;
            case QXmlStreamReader::EndElement:
                Open_.pop_back();
                break;
            case QXmlStreamReader::Characters:
                Open_.back()->Text += Reader_.text();
                break;
            default:
                break;
            }
        }
    }

private:
    [[noreturn]] void Fail(const QString& reason) const {
        Throw_Parse_Error(Path_, Reader_.lineNumber(), Reader_.columnNumber(), reason);
    }

    static const QString& Shared(std::vector<QString>& known, std::size_t slot, QStringView name) {
        if (slot >= known.size()) {
            known.resize(slot + 1);
        }
        if (known[slot] != name) {
            known[slot] = name.toString();
        }
        return known[slot];
    }

    void Open(Xml_Element& element) {
        if (++Element_Count_ > Max_Xml_Elements) {
            Fail(QStringLiteral("the document has more than %1 elements").arg(Max_Xml_Elements));
        }
        element.Name = Shared(Element_Names_, Open_.size(), Reader_.qualifiedName());
        const QXmlStreamAttributes attributes = Reader_.attributes();
        if (attributes.size() > Max_Xml_Attributes) {
            Fail(Too_Many_Attributes()); // the scan ahead already refuses such a tag
        }
        Attribute_Count_ += static_cast<int>(attributes.size());
        if (Attribute_Count_ > Max_Xml_Attributes_In_All) {
            Fail(QStringLiteral("the document has more than %1 attributes").arg(Max_Xml_Attributes_In_All));
        }
        element.Attributes.reserve(static_cast<std::size_t>(attributes.size()));
        std::size_t slot = 0;
        for (const QXmlStreamAttribute& attribute : attributes) {
            element.Attributes.push_back({Shared(Attribute_Names_, slot, attribute.qualifiedName()),
                                          Shared(Attribute_Values_, slot, attribute.value())});
            ++slot;
        }
        Open_.push_back(&element);
    }

    QXmlStreamReader& Reader_;
    const QString& Path_;
    // The open elements, the root first. An element's children grow only while it is the last one, so
    // the pointers stay valid.
    std::vector<Xml_Element*> Open_;
    std::vector<QString> Element_Names_;
    std::vector<QString> Attribute_Names_;
    std::vector<QString> Attribute_Values_;
    int Element_Count_ = 0;
    int Attribute_Count_ = 0;
};

} // namespace

Xml_Element::~Xml_Element() {
    if (Children.empty()) {
        return;
    }
    // Child lists are taken whole (no element moves); every element is then destroyed with no children.
    std::vector<std::vector<Xml_Element>> pending;
    pending.push_back(std::move(Children));
    while (!pending.empty()) {
        std::vector<Xml_Element> level = std::move(pending.back());
        pending.pop_back();
        for (Xml_Element& child : level) {
            if (!child.Children.empty()) {
                pending.push_back(std::move(child.Children));
                child.Children.clear();
            }
        }
    }
}

Xml_Element Parse_Xml(const QByteArray& data, const QString& path) {
    Check_Before_Reading(data, path);
    QXmlStreamReader reader(data);
    // Names are kept as written, prefix and all, so that a tree is written back as it was read; no file
    // of the program uses namespaces.
    reader.setNamespaceProcessing(false);
    Xml_Element root;
    bool have_root = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            Throw_Parse_Error(path, reader.lineNumber(), reader.columnNumber(),
                              QStringLiteral("a document type definition is not accepted"));
        }
        if (token == QXmlStreamReader::StartElement && !have_root) {
            Tree_Builder(reader, path).Build(root);
            have_root = true;
        }
    }
    if (reader.hasError()) {
        Throw_Parse_Error(path, reader.lineNumber(), reader.columnNumber(), reader.errorString());
    }
    if (!have_root) {
        Throw_Parse_Error(path, reader.lineNumber(), reader.columnNumber(),
                          QStringLiteral("the document has no root element"));
    }
    return root;
}

Xml_Element Read_Xml_File(const QString& path, qint64 max_bytes) {
    return Parse_Xml(Read_Regular_File(path, max_bytes), path);
}

namespace {

// A reader turns a carriage return in character data into a line feed; written as a character
// reference it reads back as itself.
void Write_Text(QXmlStreamWriter& writer, const QString& text) {
    qsizetype from = 0;
    for (qsizetype cr = text.indexOf(u'\r'); cr >= 0; cr = text.indexOf(u'\r', from)) {
        if (cr > from) {
            writer.writeCharacters(text.sliced(from, cr - from));
        }
        writer.writeEntityReference(QStringLiteral("#13"));
        from = cr + 1;
    }
    if (from < text.size()) {
        writer.writeCharacters(text.sliced(from));
    }
}

// Writes an element and its descendants with a stack of the open elements instead of recursion.
void Write_Element(QXmlStreamWriter& writer, const Xml_Element& top) {
    struct Open_Element {
        const Xml_Element* Element;
        std::size_t Next_Child;
    };
    const auto start = [&writer](const Xml_Element& element) {
        writer.writeStartElement(element.Name);
        for (const Xml_Attribute& attribute : element.Attributes) {
            writer.writeAttribute(attribute.Name, attribute.Value);
        }
        Write_Text(writer, element.Text);
    };
    std::vector<Open_Element> open{{&top, 0}};
    start(top);
    while (!open.empty()) {
        Open_Element& current = open.back();
        if (current.Next_Child == current.Element->Children.size()) {
            writer.writeEndElement();
            open.pop_back();
            continue;
        }
        const Xml_Element& child = current.Element->Children[current.Next_Child++];
        start(child);
        open.push_back({&child, 0});
    }
}

} // namespace

QByteArray Serialize_Xml(const Xml_Element& root, Xml_Comment comment) {
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(false);
    Write_Element(writer, root);
    if (comment == Xml_Comment::Version) {
        writer.writeComment(Xml_Version_Comment.toString());
    }
    writer.writeEndDocument();
    return out;
}

void Write_Xml_File(const QString& path, const Xml_Element& root, Xml_Comment comment) {
    Write_File(path, Serialize_Xml(root, comment));
}

void Write_Project_Xml_File(const QString& path, const Xml_Element& root) {
    Write_Project_File(path, Serialize_Xml(root));
}

} // namespace quillan
