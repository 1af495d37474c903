/*
 * Builds file-system objects and XML texts for tests of how readers cope with unusual input. The
 * file helpers stop with a fatal failure when the object cannot be made. The XML helpers repeat an
 * element or an attribute a given number of times.
 */
#include "support/hostile_files.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quillan::test {

void Make_Fifo(const QString& path) {
    // Mode 0600 gives read and write to the owner only; encodeName converts the path to the local
    // file-name encoding.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

void Make_Symlink(const QString& target, const QString& path) {
    ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
}

void Make_Sized_File(const QString& path, qint64 size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    // resize grows the empty file to size, so the bytes read back as zeros without being written.
    ASSERT_TRUE(file.resize(size)) << path.toStdString();
}

QByteArray Deeply_Nested_Xml(const char* root, int depth) {
    const QByteArray name(root);
    // With root "x" and depth 2 this gives <x><a><a></a></a></x>.
    return '<' + name + '>' + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth) + "</" +
           name + '>';
}

QByteArray Wide_Row_Xml(const char* root, int attributes) {
    const QByteArray name(root);
    QByteArray xml = '<' + name + "><row";
    for (int i = 0; i < attributes; ++i) {
        // Attribute names run from a0 to a(attributes-1), so every name differs.
        xml += " a" + QByteArray::number(i) + "=\"1\"";
    }
    return xml + "/></" + name + '>';
}

QByteArray Many_Rows_Xml(const char* root, int rows) {
    const QByteArray name(root);
    return '<' + name + '>' + QByteArray("<r/>").repeated(rows) + "</" + name + '>';
}

} // namespace quillan::test
