#include "core/xml/xml_document.h"

#include "core/base/file_write.h"
#include "core/base/project_error.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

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

void Read_Element(QXmlStreamReader& reader, Xml_Element& element) {
    element.Name = reader.name().toString();
    const QXmlStreamAttributes attributes = reader.attributes();
    element.Attributes.reserve(static_cast<std::size_t>(attributes.size()));
    for (const QXmlStreamAttribute& attribute : attributes) {
        element.Attributes.push_back({attribute.qualifiedName().toString(), attribute.value().toString()});
    }
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            Read_Element(reader, element.Children.emplace_back());
            break;
        case QXmlStreamReader::EndElement:
            return;
        case QXmlStreamReader::Characters:
            element.Text += reader.text();
            break;
        default:
            break;
        }
    }
}

} // namespace

Xml_Element Parse_Xml(const QByteArray& data, const QString& path) {
    QXmlStreamReader reader(data);
    Xml_Element root;
    bool have_root = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            Throw_Parse_Error(path, reader.lineNumber(), reader.columnNumber(),
                              QStringLiteral("a document type definition is not accepted"));
        }
        if (token == QXmlStreamReader::StartElement && !have_root) {
            Read_Element(reader, root);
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

Xml_Element Read_Xml_File(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Project_Error(QStringLiteral("Cannot read the file %1: %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    return Parse_Xml(file.readAll(), path);
}

namespace {

void Write_Element(QXmlStreamWriter& writer, const Xml_Element& element) {
    writer.writeStartElement(element.Name);
    for (const Xml_Attribute& attribute : element.Attributes) {
        writer.writeAttribute(attribute.Name, attribute.Value);
    }
    if (!element.Text.isEmpty()) {
        writer.writeCharacters(element.Text);
    }
    for (const Xml_Element& child : element.Children) {
        Write_Element(writer, child);
    }
    writer.writeEndElement();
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
    Write_File_Atomically(path, Serialize_Xml(root, comment));
}

} // namespace quillan
