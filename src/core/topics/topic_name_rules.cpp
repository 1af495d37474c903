/*
 * Checks topic texts against MQTT's rules for topic names and filters, and turns the failures in
 * whole publish and subscribe grids into warnings. Topic_Name_Problems applies the rules to one
 * text. Topic_Name_Warnings walks each grid's rows up to Topic_Table_End and builds one message
 * per failing row, naming the topic through Shown_Topic.
 */
#include "core/topics/topic_name_rules.h"

#include "core/topics/topic_tables.h"

namespace quillan {

namespace {

// The longest topic an MQTT packet can carry: its length is a 16-bit count of UTF-8 bytes.
constexpr qsizetype Max_Topic_Bytes = 65535;
// A topic named in a warning is cut to this many characters.
constexpr qsizetype Shown_Topic_Length = 60;

QString Shown_Topic(QString topic) {
    topic.remove(u'\r');
    topic.remove(u'\n');
    QString shown = topic.size() > Shown_Topic_Length ? topic.left(Shown_Topic_Length) + u'…' : topic;
    shown.replace(QChar(u'\0'), QStringLiteral("\\u0000"));
    return u'"' + shown + u'"';
}

} // namespace

QStringList Topic_Name_Problems(QStringView topic_text, Topic_Use use) {
    QString topic = topic_text.toString();
    topic.remove(u'\r');
    topic.remove(u'\n');
    QStringList problems;
    if (use == Topic_Use::Publish) {
        if (topic.contains(u'+') || topic.contains(u'#')) {
            problems.push_back(QStringLiteral("a publish topic may not hold the wildcards + or #"));
        }
    } else {
        // The flags collect every level first, so each rule is reported once however many levels
        // break it. For "a/#/b+", both flags are set; "#" alone as the last level and "+" alone at
        // any level pass.
        const QStringList levels = topic.split(u'/');
        bool bad_hash = false;
        bool bad_plus = false;
        for (qsizetype level = 0; level < levels.size(); ++level) {
            const QString& text = levels[level];
            if (text.contains(u'#') && (text != u"#" || level != levels.size() - 1)) {
                bad_hash = true;
            }
            if (text.contains(u'+') && text != u"+") {
                bad_plus = true;
            }
        }
        if (bad_hash) {
            problems.push_back(QStringLiteral("# must be the whole last level of a filter"));
        }
        if (bad_plus) {
            problems.push_back(QStringLiteral("+ must be a whole level of a filter"));
        }
    }
    // The limit counts bytes, not characters: each non-ASCII character takes two to four UTF-8
    // bytes.
    const qsizetype bytes = topic.toUtf8().size();
    if (bytes > Max_Topic_Bytes) {
        problems.push_back(QStringLiteral("%1 UTF-8 bytes, more than the %2 an MQTT topic may have")
                               .arg(bytes)
                               .arg(Max_Topic_Bytes));
    }
    if (topic.contains(QChar(u'\0'))) {
        problems.push_back(QStringLiteral("holds the character U+0000, which MQTT forbids in a topic"));
    }
    // This rule applies to publish topics and subscribe filters alike.
    if (topic.startsWith(u'$')) {
        problems.push_back(QStringLiteral("starts with $, which brokers keep for their own topics"));
    }
    return problems;
}

std::vector<Topic_Name_Warning> Topic_Name_Warnings(const Grid_Data& publish, const Grid_Data& subscribe) {
    std::vector<Topic_Name_Warning> warnings;
    for (const Topic_Use use : {Topic_Use::Publish, Topic_Use::Subscribe}) {
        const Grid_Data& grid = use == Topic_Use::Publish ? publish : subscribe;
        const int rows = Topic_Table_End(grid);
        // Row is the grid row itself, 1-based, and rows after the first blank Topic are never
        // checked.
        for (int row = 1; row <= rows; ++row) {
            const QString& topic = grid.Cell(row, Topic_Column);
            const QStringList problems = Topic_Name_Problems(topic, use);
            if (!problems.isEmpty()) {
                warnings.push_back(
                    {use, row,
                     QStringLiteral("%1 %2: %3")
                         .arg(use == Topic_Use::Publish ? QStringLiteral("topic") : QStringLiteral("filter"),
                              Shown_Topic(topic), problems.join(QStringLiteral("; ")))});
            }
        }
    }
    return warnings;
}

} // namespace quillan
