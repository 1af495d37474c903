// Every text the program shows in English is also in each shipped language file: a new entry of the
// table that a language lacks would show in English amid the translation.

#include "core/base/text_trim.h"
#include "core/localisation/text_table.h"

#include <QDir>
#include <gtest/gtest.h>

namespace quillan {
namespace {

TEST(Shipped_Language_Files, Carry_Every_Entry_That_Has_An_English_Text) {
    const QDir folder(QStringLiteral(QUILLAN_SOURCE_DIR "/src/app/LANGUAGE"));
    const QStringList files = folder.entryList({QStringLiteral("*.lng")}, QDir::Files);
    EXPECT_EQ(files.size(), 4) << files.join(u' ').toStdString();
    // An entry the file does not set keeps this mark.
    const QString unset = QStringLiteral("\x01 not in the file");
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        Text_Table table;
        for (int index = 0; index < Lang_Text_Count; ++index) {
            table.Set_Text(index, unset);
        }
        EXPECT_TRUE(table.Load_Lng_File(folder.filePath(file)).isEmpty());
        QList<int> missing;
        for (int index = 0; index < Lang_Text_Count; ++index) {
            if (!Trim_Blanks_And_Controls(English_Default_Text(index)).isEmpty() && table[index] == unset) {
                missing.append(index);
            }
        }
        EXPECT_EQ(missing, QList<int>());
        // The placeholders of a text survive its translation.
        for (const int index : {1041, 1047, 1050, 2003}) {
            for (const QString& mark : {QStringLiteral("%1"), QStringLiteral("%2")}) {
                EXPECT_EQ(table[index].contains(mark), English_Default_Text(index).contains(mark)) << index;
            }
        }
    }
}

} // namespace
} // namespace quillan
