#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace quillan {

inline constexpr int Lang_Text_Count = 4900;

// Far above a language file that sets all 4900 entries with long texts in UTF-16.
inline constexpr qint64 Max_Lng_File_Bytes = 16 * 1024 * 1024;

// The index-addressed table of every user-visible text: English defaults, replaced entry by entry by a
// language file.
class Text_Table {
public:
    // A new table holds the English defaults.
    Text_Table();

    // Empties the table and fills it with the 4900 English defaults.
    void Fill_Default_Texts();

    // Applies one language file; malformed, out-of-range and empty lines are skipped. A file that cannot
    // be read (missing, not a regular file, larger than Max_Lng_File_Bytes, unreadable) changes nothing,
    // and the returned text says why ("The language file PATH cannot be used: REASON."); it is empty when
    // the file was applied.
    QString Load_Lng_File(const QString& path);
    // Applies the bytes of a language file, as Load_Lng_File does once it has read them.
    void Apply_Lng_Bytes(const QByteArray& bytes);

    // Text of entry index, 0 <= index < Lang_Text_Count.
    const QString& Text(int index) const;
    const QString& operator[](int index) const { return Text(index); }
    void Set_Text(int index, const QString& text);

private:
    std::vector<QString> Texts_;
};

// English default of one entry; a single blank for an entry no window of this product uses.
QString English_Default_Text(int index);

// Fills the defaults, then applies Language_Path/<language_name>.lng; when that file is missing the
// language becomes "English" and Language_Path/English.lng is applied when present. Returns the
// language name in force afterwards. Every language file that was wanted but could not be used (the
// chosen one missing, not a regular file or unreadable; an English.lng that is there but unreadable) adds
// its reason to problems, when given.
QString Load_Language(Text_Table& table, const QString& language_path, const QString& language_name,
                      QStringList* problems = nullptr);

} // namespace quillan
