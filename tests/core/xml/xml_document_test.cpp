#include "core/base/project_error.h"
#include "core/xml/xml_document.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillan {
namespace {

TEST(Xml_Document, Reads_Root_After_Declaration_And_Comment) {
    const Xml_Element root = Parse_Xml("<?xml version=\"1.0\"?><!-- note --><Root a=\"1\" "
                                       "b=\"x&amp;y\"><One>text</One><Two/><One>second</One>"
                                       "</Root><!--SW_VERSION = 1.000-->",
                                       QStringLiteral("f.xml"));
    EXPECT_EQ(root.Name, u"Root");
    ASSERT_EQ(root.Children.size(), 3u);
    ASSERT_NE(root.Child(u"One"), nullptr);
    EXPECT_EQ(root.Child(u"One")->Text, u"text"); // the first child of that name
    EXPECT_EQ(root.Child(u"Missing"), nullptr);
    ASSERT_NE(root.Attribute(u"b"), nullptr);
    EXPECT_EQ(*root.Attribute(u"b"), u"x&y");
    EXPECT_EQ(root.Attribute(u"c"), nullptr);
}

TEST(Xml_Document, Normalises_Line_Ends_In_Texts) {
    const Xml_Element root = Parse_Xml("<R><C>a\r\nb\rc</C></R>", QStringLiteral("f.xml"));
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
    EXPECT_EQ(Serialize_Xml(root),
              QByteArray("<Root><row Z=\"1\" A=\"&lt;&quot;\xC3\xA9&quot;&gt;\"/><Text>a b</Text></Root>"
                         "<!--SW_VERSION = 1.000-->\n"));
    EXPECT_EQ(Serialize_Xml(Xml_Element(QStringLiteral("S")), Xml_Comment::None), QByteArray("<S/>\n"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    Write_Xml_File(path, root);
    const Xml_Element back = Read_Xml_File(path);
    EXPECT_EQ(*back.Child(u"row")->Attribute(u"A"), u"<\"é\">");
}

TEST(Xml_Document, Missing_File_Is_A_Project_Error) {
    EXPECT_THROW(Read_Xml_File(QStringLiteral("/nonexistent/x.xml")), Project_Error);
}

} // namespace
} // namespace quillan
