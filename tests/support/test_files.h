#pragma once

#include <QByteArray>
#include <QString>

namespace quillan::test {

// Writes bytes to a file, creating missing parent folders; fails the test when it cannot.
void Write_Test_File(const QString& path, const QByteArray& bytes);

// The whole content of a file; an empty array when it cannot be read.
QByteArray Read_Test_File(const QString& path);

// Folder of the test programs and the helper programs built beside them.
QString Test_Bin_Dir();

} // namespace quillan::test
