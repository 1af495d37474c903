/*
 * Tests the XML reader and writer. Parse_Xml and Read_Xml_File build an Xml_Element tree,
 * Serialize_Xml and Write_Xml_File turn a tree back into bytes, and every failure expected here is
 * a Project_Error whose message names the file, line, column and reason. The tests cover child and
 * attribute lookup, escaping and line ends in both directions, prefixed names kept as written, and
 * the limits on depth, attributes, elements and file size. They also cover refused encodings and
 * non-regular files, and a tree too deep for recursion. Error_Of, Invalid and Unreadable build the
 * exact messages that the hostile cases are compared with.
 */
#include "core/base/project_error.h"
#include "core/xml/xml_document.h"
#include "support/hostile_files.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace quillan {
namespace {

using namespace Qt::StringLiterals;

TEST(Xml_Document, Reads_Root_After_Declaration_And_Comment) {
    const Xml_Element root = Parse_Xml("<?xml version=\"1.0\"?><!-- note --><Root a=\"1\" "
                                       "b=\"x&amp;y\"><One>text</One><Two/><One>second</One>"
                                       "</Root><!--SW_VERSION = 1.000-->",
                                       QStringLiteral("f.xml"));
    EXPECT_EQ(root.Name, u"Root");
    // Three children (One, Two, One): the declaration and the comments before and after the root
    // do not become children.
    ASSERT_EQ(root.Children.size(), 3u);
    ASSERT_NE(root.Child(u"One"), nullptr);
    // Child returns a pointer to the first match, or null when no child has that name; Attribute
    // behaves the same way for attributes.
    EXPECT_EQ(root.Child(u"One")->Text, u"text"); // the first child of that name
    EXPECT_EQ(root.Child(u"Missing"), nullptr);
    ASSERT_NE(root.Attribute(u"b"), nullptr);
    // Values come back with entities decoded: "x&amp;y" reads as "x&y".
    EXPECT_EQ(*root.Attribute(u"b"), u"x&y");
    EXPECT_EQ(root.Attribute(u"c"), nullptr);
}

TEST(Xml_Document, Normalises_Line_Ends_In_Texts) {
    const Xml_Element root = Parse_Xml("<R><C>a\r\nb\rc</C></R>", QStringLiteral("f.xml"));
    // CRLF and a lone CR both become LF, as XML parsers normalise line ends.
    EXPECT_EQ(root.Child(u"C")->Text, u"a\nb\nc");
}

TEST(Xml_Document, Errors_Name_File_Line_Column_And_Reason) {
    struct Case {
        const char* Data;
        const char* Expected; // a part of the message
    };
    const Case cases[] = {
        {"<R>\n<A></B>\n</R>", "line 2"},
        {"", "line"},
        {"<!DOCTYPE R [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><R>&e;</R>", "document type definition"},
        {"<R></R><S/>", "line 1"},
    };
    for (const Case& c : cases) {
        try {
            Parse_Xml(QByteArray(c.Data), QStringLiteral("/p/Broken.xml"));
            ADD_FAILURE() << "accepted: " << c.Data;
        } catch (const Project_Error& error) {
            // Only the file name is looked for, not the folder, because the message may show the
            // folder with native separators.
            EXPECT_TRUE(error.Message().contains(QStringLiteral("Broken.xml"))) << error.what();
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.Expected))) << error.what();
            EXPECT_TRUE(error.Message().contains(QStringLiteral("column"))) << error.what();
        }
    }
}

TEST(Xml_Document, Writes_Root_First_Attributes_In_Order_And_Version_Comment) {
    Xml_Element root(QStringLiteral("Root"));
    Xml_Element& row = root.Add_Child(QStringLiteral("row"));
    row.Set_Attribute(QStringLiteral("Z"), QStringLiteral("1"));
    row.Set_Attribute(QStringLiteral("A"), QStringLiteral("<\"é\">"));
    root.Add_Child(QStringLiteral("Text"), QStringLiteral("a b"));
    // Attributes keep the order they were set in (Z before A). The characters <, " and > are
    // escaped, é is written as its two UTF-8 bytes, and by default a version comment follows the
    // root.
    EXPECT_EQ(Serialize_Xml(root),
              QByteArray("<Root><row Z=\"1\" A=\"&lt;&quot;\xC3\xA9&quot;&gt;\"/><Text>a b</Text></Root>"
                         "<!--SW_VERSION = 1.000-->\n"));
    // Xml_Comment::None leaves out the comment, and an element with no text and no children is
    // written self-closed.
    EXPECT_EQ(Serialize_Xml(Xml_Element(QStringLiteral("S")), Xml_Comment::None), QByteArray("<S/>\n"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    // Round trip through a file: the escaped attribute reads back as the original string.
    Write_Xml_File(path, root);
    const Xml_Element back = Read_Xml_File(path);
    EXPECT_EQ(*back.Child(u"row")->Attribute(u"A"), u"<\"é\">");
}

// Carriage returns in a text or an attribute value (a certificate pasted with Windows line ends) read
// back as they were written.
TEST(Xml_Document, Carriage_Returns_Survive_Writing_And_Reading) {
    Xml_Element root(QStringLiteral("R"), QStringLiteral("a\r\nb\rc\n"));
    root.Set_Attribute(QStringLiteral("v"), QStringLiteral("\r\nx\t"));
    const QByteArray written = Serialize_Xml(root, Xml_Comment::None);
    // CR is written as &#13; everywhere. In the attribute, LF and tab are also escaped because a
    // parser would turn raw ones into spaces. In the text, LF stays raw since it reads back
    // unchanged.
    EXPECT_EQ(written, QByteArray("<R v=\"&#13;&#10;x&#9;\">a&#13;\nb&#13;c\n</R>\n"));
    const Xml_Element back = Parse_Xml(written, QStringLiteral("r.xml"));
    EXPECT_EQ(back.Text, root.Text);
    EXPECT_EQ(*back.Attribute(u"v"), *root.Attribute(u"v"));
}

TEST(Xml_Document, Prefixed_Names_Are_Kept_As_Written) {
    // The namespace declaration is kept as an ordinary attribute. The prefix y has no declaration
    // and is still accepted. Writing reproduces the input byte for byte plus the final newline.
    const QByteArray text("<x:R xmlns:x=\"u\" x:a=\"1\"><y:c/></x:R>");
    const Xml_Element root = Parse_Xml(text, QStringLiteral("n.xml"));
    EXPECT_EQ(root.Name, u"x:R");
    ASSERT_EQ(root.Attributes.size(), 2u);
    EXPECT_EQ(root.Attributes[0].Name, u"xmlns:x");
    EXPECT_EQ(root.Attributes[1].Name, u"x:a");
    EXPECT_EQ(Serialize_Xml(root, Xml_Comment::None), text + '\n');
}

// Runs a read and returns the Project_Error message, or "(accepted)" when nothing is thrown, so
// one EXPECT_EQ can compare the outcome with the expected message. Other exception types pass
// through.
QString Error_Of(const std::function<void()>& read) {
    try {
        read();
    } catch (const Project_Error& error) {
        return error.Message();
    }
    return QStringLiteral("(accepted)");
}

// The message for content that fails to parse; the path is shown with native separators.
QString Invalid(const QString& path, int line, int column, const QString& reason) {
    return QStringLiteral("The file %1 is not a valid XML document (line %2, column %3): %4")
        .arg(QDir::toNativeSeparators(path))
        .arg(line)
        .arg(column)
        .arg(reason);
}

// The message for a file refused before any parsing. The reason is given without its final period,
// which this adds.
QString Unreadable(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot read the file %1: %2.").arg(QDir::toNativeSeparators(path), reason);
}

TEST(Xml_Document, Hostile_Files_Are_Refused_With_File_And_Place) {
    QTemporaryDir dir;
    // Made before the cases so that the symbolic link case has a pipe to point at.
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    test::Make_Fifo(fifo);
    struct Case {
        const char* Name;
        std::function<void(const QString& path)> Make;
        std::function<QString(const QString& path)> Expected;
    };
    const auto content = [](const QByteArray& bytes) {
        return [bytes](const QString& path) { test::Write_Test_File(path, bytes); };
    };
    // <row a0="1" … a63="1"/>
    const QByteArray wide_row = test::Wide_Row_Xml("X", Max_Xml_Attributes).sliced(3).chopped(4);
    const Case cases[] = {
        // The limit is hit at the 256th <a> inside <Par_Gen>: 9 + 256 * 3 characters read.
        {"deep nesting", content(test::Deeply_Nested_Xml("Par_Gen", 45'000)),
         [](const QString& p) { return Invalid(p, 1, 777, u"elements are nested more than 256 deep"_s); }},
        {"many attributes", content(test::Wide_Row_Xml("Receive_NMEA_2000", 80'000)),
         [](const QString& p) { return Invalid(p, 1, 20, u"an element has more than 64 attributes"_s); }},
        {"many elements", content("<R>\n" + test::Many_Rows_Xml("T", 100'000)),
         [](const QString& p) {
             return Invalid(p, 2, 3 + 99'999 * 4, u"the document has more than 100000 elements"_s);
         }},
        // Rows of 64 attributes each: the 3126th brings the document past 200,000.
        {"many attributes in all", content("<R>" + wide_row.repeated(3'200) + "</R>"),
         [&](const QString& p) {
             // 3,125 rows of 64 attributes make exactly 200,000, which is allowed; the 3,126th
             // makes 200,064. The column is the 3 characters of "<R>" plus the 3,126 whole rows
             // read so far.
             return Invalid(p, 1, static_cast<int>(3 + 3'126 * wide_row.size()),
                            u"the document has more than 200000 attributes"_s);
         }},
        {"oversize", [](const QString& p) { test::Make_Sized_File(p, Max_Xml_File_Bytes + 1); },
         [](const QString& p) {
             // One byte over Max_Xml_File_Bytes is enough for the file to be refused before it is
             // parsed.
             return Unreadable(p,
                               u"it is larger than 8388608 bytes, more than any file of its kind can be"_s);
         }},
        {"named pipe", [](const QString& p) { test::Make_Fifo(p); },
         [](const QString& p) { return Unreadable(p, u"it is a named pipe, not a regular file"_s); }},
        {"link to a named pipe", [&](const QString& p) { test::Make_Symlink(fifo, p); },
         [&](const QString& p) {
             // The reason names the pipe that the link points to, with native separators.
             return Unreadable(p, u"it is a symbolic link to a named pipe (%1), not a regular file"_s.arg(
                                      QDir::toNativeSeparators(fifo)));
         }},
        {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); },
         [](const QString& p) { return Unreadable(p, u"it is a folder, not a regular file"_s); }},
        {"missing", [](const QString&) {},
         [](const QString& p) { return Unreadable(p, u"it does not exist"_s); }},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets its own file name, so a folder, pipe or link made by one case does not
        // affect the next.
        const QString path = dir.filePath(QStringLiteral("case%1.xml").arg(++number));
        c.Make(path);
        EXPECT_EQ(Error_Of([&] { Read_Xml_File(path); }), c.Expected(path));
    }
}

// The attributes of a start tag are counted ahead of the reader: quoted values, comments, CDATA and
// processing instructions hold no attributes, and a UTF-16 document is counted too.
TEST(Xml_Document, Attribute_Limit_Counts_Only_Attributes) {
    // 300 attribute-like texts each inside a comment, a processing instruction and CDATA, far past
    // the limit of 64. The test passes only if none of them is counted.
    QByteArray widest = "<R><!-- " + QByteArray("a=\"1\" ").repeated(300) + "--><?pi " +
                        QByteArray("b='2' ").repeated(300) + "?><![CDATA[" +
                        QByteArray("c=3 ").repeated(300) + "]]><row";
    for (int i = 0; i < Max_Xml_Attributes; ++i) {
        // Odd i quotes with double quotes and even i with single quotes. Each value holds the
        // other quote, a > and an =, which a naive scan would take for the end of the tag or for
        // more attributes. So a1 reads as x='y'>=.
        widest += " a" + QByteArray::number(i) + (i % 2 ? "=\"x='y'>=\"" : "='x=\"y\">='");
    }
    widest += "/></R>";
    const Xml_Element root = Parse_Xml(widest, QStringLiteral("wide.xml"));
    ASSERT_EQ(root.Children.size(), 1u);
    // Exactly Max_Xml_Attributes attributes are accepted; the limit is on more than that.
    EXPECT_EQ(root.Children[0].Attributes.size(), std::size_t{Max_Xml_Attributes});
    EXPECT_EQ(*root.Children[0].Attribute(u"a1"), u"x='y'>=");

    const QByteArray one_more = test::Wide_Row_Xml("R", Max_Xml_Attributes + 1);
    const QString too_many = u"an element has more than 64 attributes"_s;
    // The column counts characters: the comment's letter is two bytes in UTF-8.
    const QString text = u"\n\n<!--\u00e9-->"_s + QString::fromLatin1(one_more);
    EXPECT_EQ(Error_Of([&] { Parse_Xml(text.toUtf8(), QStringLiteral("p.xml")); }),
              Invalid(QStringLiteral("p.xml"), 3, 12, too_many));
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(Error_Of([&] { Parse_Xml(utf16, QStringLiteral("u.xml")); }),
              Invalid(QStringLiteral("u.xml"), 3, 12, too_many));
}

// An encoding that writes "=" as more than one byte hides the attributes from the count ahead of the
// reader (UTF-7 writes it "+AD0-"): a document that declares anything but UTF-8, UTF-16 or UTF-32 is
// refused before it is read.
TEST(Xml_Document, Only_Utf_Encodings_Are_Read) {
    // 5,000 attributes whose = signs appear only in their UTF-7 form, so a count that looks for
    // "=" bytes sees none of them.
    QByteArray utf7_row = "<row";
    for (int i = 0; i < 5'000; ++i) {
        utf7_row += " a" + QByteArray::number(i) + "+AD0AIg-1+ACI-";
    }
    utf7_row += "/>";
    const auto utf16 = [](const QString& text) {
        QByteArray bytes("\xFF\xFE");
        return bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    const QString refused = u"it declares the encoding \"%1\"; only UTF-8, UTF-16 and UTF-32 are read"_s;
    const struct {
        const char* Name;
        QByteArray Data;
        QString Error; // empty: read
    } cases[] = {
        {"UTF-7 hiding 5000 attributes", "<?xml version=\"1.0\" encoding=\"UTF-7\"?><R>" + utf7_row + "</R>",
         Invalid(u"e.xml"_s, 1, 31, refused.arg(u"UTF-7"))},
        {"lower case, blanks and single quotes", "<?xml version='1.0'\n  encoding = 'utf-7' ?><R/>",
         Invalid(u"e.xml"_s, 2, 15, refused.arg(u"utf-7"))},
        {"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R/>",
         Invalid(u"e.xml"_s, 1, 31, refused.arg(u"ISO-8859-1"))},
        {"UTF-16 text that declares UTF-7", utf16(u"<?xml version=\"1.0\" encoding=\"UTF-7\"?><R/>"_s),
         Invalid(u"e.xml"_s, 1, 31, refused.arg(u"UTF-7"))},
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R/>", {}},
        {"utf-8 with a byte-order mark", "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?><R/>", {}},
        {"UTF-16", utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><R/>"_s), {}},
        {"no encoding named", "<?xml version=\"1.0\"?><R/>", {}},
        {"the word in a comment after the declaration",
         "<?xml version=\"1.0\"?><!-- encoding=\"UTF-7\" --><R/>",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Error_Of([&] { Parse_Xml(c.Data, u"e.xml"_s); }),
                  c.Error.isEmpty() ? u"(accepted)"_s : c.Error);
    }
}

TEST(Xml_Document, Nesting_Up_To_The_Limit_Is_Read) {
    // The root plus Max_Xml_Depth - 1 nested levels, exactly at the limit.
    const Xml_Element root =
        Parse_Xml(test::Deeply_Nested_Xml("R", Max_Xml_Depth - 1), QStringLiteral("d.xml"));
    // Starts at 1 for the root and adds one for each step down the first-child chain.
    int depth = 1;
    for (const Xml_Element* at = &root; !at->Children.empty(); at = &at->Children[0]) {
        ++depth;
    }
    EXPECT_EQ(depth, Max_Xml_Depth);
}

// A tree deeper than any stack, built in memory, is written and freed without recursion; reading the
// written document back is refused.
TEST(Xml_Document, Deep_Tree_Is_Written_And_Freed_Without_Recursion) {
    // Far deeper than any recursion over the tree could go without overflowing the stack.
    constexpr int depth = 300'000;
    QByteArray written;
    {
        Xml_Element root(QStringLiteral("R"));
        Xml_Element* at = &root;
        for (int i = 0; i < depth; ++i) {
            at = &at->Add_Child(QStringLiteral("a"));
        }
        written = Serialize_Xml(root, Xml_Comment::None);
    }
    // The innermost element has no children and is written self-closed.
    EXPECT_EQ(written, "<R>" + QByteArray("<a>").repeated(depth - 1) + "<a/>" +
                           QByteArray("</a>").repeated(depth - 1) + "</R>\n");
    // The reader stops at the 256th "<a>" below "<R>": column 3 + 256 * 3 = 771, once the depth
    // reaches 257.
    EXPECT_EQ(Error_Of([&] { Parse_Xml(written, QStringLiteral("w.xml")); }),
              Invalid(QStringLiteral("w.xml"), 1, 3 + 256 * 3, u"elements are nested more than 256 deep"_s));
}

} // namespace
} // namespace quillan
