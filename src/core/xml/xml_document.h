#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

namespace quillan {

struct Xml_Attribute {
    QString Name;
    QString Value;
};

// One element of a document: its name, attributes in document order, the character data directly
// inside it and its child elements in document order.
class Xml_Element {
public:
    Xml_Element() = default;
    explicit Xml_Element(QString name, QString text = {}) : Name(std::move(name)), Text(std::move(text)) {}
    Xml_Element(const Xml_Element&) = default;
    Xml_Element(Xml_Element&&) noexcept = default;
    Xml_Element& operator=(const Xml_Element&) = default;
    Xml_Element& operator=(Xml_Element&&) noexcept = default;
    // Takes the descendants apart one level at a time: a deep tree never exhausts the stack.
    ~Xml_Element();

    QString Name;
    QString Text;
    std::vector<Xml_Attribute> Attributes;
    std::vector<Xml_Element> Children;

    // First direct child with that name, or nullptr.
    const Xml_Element* Child(QStringView name) const;
    // Value of the attribute with that name, or nullptr when the element has none.
    const QString* Attribute(QStringView name) const;

    Xml_Element& Add_Child(const QString& name, const QString& text = {});
    // Replaces the value of an existing attribute, otherwise appends it after the others.
    Xml_Element& Set_Attribute(const QString& name, const QString& value);
};

// Whether a written file carries the program's version comment after the root element.
enum class Xml_Comment { Version, None };

inline constexpr QStringView Xml_Version_Comment = u"SW_VERSION = " QUILLAN_VERSION;

// Bounds of a readable document, far above what any file of the program holds (a project file nests three
// levels deep, holds some 2,000 rows of at most a dozen attributes and stays below 2 MB; the table bank
// that its texts fill holds 512 KB). A document beyond one of them is refused as soon as the reader gets
// there, so that no file can cost more than a fraction of a second or more than some tens of megabytes.
inline constexpr qint64 Max_Xml_File_Bytes = 8 * 1024 * 1024;
inline constexpr int Max_Xml_Depth = 256;
inline constexpr int Max_Xml_Attributes = 64; // of one element (the reader compares each pair)
inline constexpr int Max_Xml_Elements = 100'000;
inline constexpr int Max_Xml_Attributes_In_All = 200'000;

// Parses a whole document and returns its document element. A declaration, comments or processing
// instructions before it are tolerated. A document that is not well-formed, or that holds a document
// type definition, or that declares an encoding other than UTF-8, UTF-16 or UTF-32, or that goes beyond
// one of the bounds above, raises Project_Error with the path, line, column and reason.
Xml_Element Parse_Xml(const QByteArray& data, const QString& path);

// Reads and parses a file; a file that cannot be read, that is not a regular file or that is larger than
// max_bytes raises Project_Error as well.
Xml_Element Read_Xml_File(const QString& path, qint64 max_bytes = Max_Xml_File_Bytes);

// UTF-8, no declaration, no indentation: the root element first, then the version comment if asked.
QByteArray Serialize_Xml(const Xml_Element& root, Xml_Comment comment = Xml_Comment::Version);

// Serialises and writes the file atomically (Write_File, the one writer).
void Write_Xml_File(const QString& path, const Xml_Element& root, Xml_Comment comment = Xml_Comment::Version);

// Serialises and writes a file of a configuration project: atomically, and only as a regular file inside
// its folder (Write_Project_File), so a link, device or pipe in its place is refused, never followed.
void Write_Project_Xml_File(const QString& path, const Xml_Element& root);

} // namespace quillan
