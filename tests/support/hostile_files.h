#pragma once

// What an accident or an attacker puts where a reader expects one of the program's files.

#include <QByteArray>
#include <QString>

namespace quillan::test {

// A named pipe with no writer; fails the test when it cannot be made.
void Make_Fifo(const QString& path);

// A symbolic link at path that leads to target.
void Make_Symlink(const QString& target, const QString& path);

// A file of the given size, made without writing its bytes (zeros).
void Make_Sized_File(const QString& path, qint64 size);

// <root><a><a>…</a></a></root> with depth elements a.
QByteArray Deeply_Nested_Xml(const char* root, int depth);

// <root><row a0="1" a1="1" …/></root> with the given number of attributes.
QByteArray Wide_Row_Xml(const char* root, int attributes);

// <root><r/><r/>…</root> with the given number of elements r.
QByteArray Many_Rows_Xml(const char* root, int rows);

} // namespace quillan::test
