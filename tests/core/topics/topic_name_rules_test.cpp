/*
 * Checks the MQTT topic rules for publish topics and subscribe filters, and the project lint that
 * reports broken rules per table row. Topic_Name_Problems returns one text for each broken rule,
 * in a fixed order. The lint joins a row's texts with "; " into a single warning that names the
 * file, the section and the row.
 */
#include "core/localisation/text_table.h"
#include "core/nmea/pgn_catalogue.h"
#include "core/nmea/project_lint.h"
#include "core/topics/topic_name_rules.h"
#include "core/topics/topic_tables.h"

#include <gtest/gtest.h>

namespace quillan {
namespace {

TEST(Topic_Name_Rules, Topics_And_Filters) {
    // The length limit is counted in UTF-8 bytes: 65535 one-byte characters is the most allowed.
    const QString longest(65535, u'a');
    const QString too_long = QString(65534, u'a') + QStringLiteral("é"); // 65,536 UTF-8 bytes
    // A publish topic may hold no wildcard at all. In a filter, # must be the whole last level and
    // + a whole level, while empty levels are fine. A leading $ is reported for either use, but a
    // $ later in the topic is accepted. When both wildcard rules break, the # problem is listed
    // before the + problem.
    const struct Case {
        const char* Name;
        QString Topic;
        Topic_Use Use;
        QStringList Problems; // the start of each problem text, in order
    } cases[] = {
        {"plain publish topic", QStringLiteral("boat/wind/speed"), Topic_Use::Publish, {}},
        {"publish with +",
         QStringLiteral("boat/+/speed"),
         Topic_Use::Publish,
         {QStringLiteral("a publish topic")}},
        {"publish with #", QStringLiteral("boat/#"), Topic_Use::Publish, {QStringLiteral("a publish topic")}},
        {"filter #", QStringLiteral("#"), Topic_Use::Subscribe, {}},
        {"filter ending in /#", QStringLiteral("boat/#"), Topic_Use::Subscribe, {}},
        {"filter with + levels", QStringLiteral("+/wind/+"), Topic_Use::Subscribe, {}},
        {"filter + alone", QStringLiteral("+"), Topic_Use::Subscribe, {}},
        {"filter with empty levels", QStringLiteral("/boat//wind/"), Topic_Use::Subscribe, {}},
        {"# inside a level",
         QStringLiteral("boat/wind#"),
         Topic_Use::Subscribe,
         {QStringLiteral("# must be")}},
        {"# not last", QStringLiteral("boat/#/wind"), Topic_Use::Subscribe, {QStringLiteral("# must be")}},
        {"+ inside a level",
         QStringLiteral("boat/wi+nd"),
         Topic_Use::Subscribe,
         {QStringLiteral("+ must be")}},
        {"both wildcards wrong",
         QStringLiteral("a+/b#"),
         Topic_Use::Subscribe,
         {QStringLiteral("# must be"), QStringLiteral("+ must be")}},
        {"65,535 bytes", longest, Topic_Use::Publish, {}},
        {"65,536 bytes", too_long, Topic_Use::Subscribe, {QStringLiteral("65536 UTF-8 bytes")}},
        {"U+0000",
         QStringLiteral("boat") + QChar(u'\0') + QStringLiteral("wind"),
         Topic_Use::Publish,
         {QStringLiteral("holds the character U+0000")}},
        {"$ topic",
         QStringLiteral("$SYS/broker/load"),
         Topic_Use::Subscribe,
         {QStringLiteral("starts with $")}},
        {"$ later is fine", QStringLiteral("boat/$price"), Topic_Use::Publish, {}},
        // The compiler removes line breaks; what is left is the topic the broker sees.
        {"line break removed", QStringLiteral("boat/\n#"), Topic_Use::Subscribe, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QStringList problems = Topic_Name_Problems(c.Topic, c.Use);
        // The counts are compared first, then each text only by its start, so the wording after
        // that start may change freely.
        EXPECT_EQ(problems.size(), c.Problems.size()) << problems.join(u'|').left(300).toStdString();
        for (qsizetype i = 0; i < std::min(problems.size(), c.Problems.size()); ++i) {
            EXPECT_TRUE(problems[i].startsWith(c.Problems[i])) << problems[i].left(300).toStdString();
        }
    }
}

// Lint names the file, section and row of each topic that breaks a rule, one warning per row.
TEST(Topic_Name_Rules, Lint_Warns_Once_Per_Row) {
    Lint_Tables tables = Make_Lint_Tables();
    const auto topic = [](Grid_Data& grid, int row, const QString& text) {
        grid.Set_Cell(row, Topic_Column, text);
        grid.Set_Cell(row, Topic_Dimension_Column, QStringLiteral("0")); // reads nothing
    };
    topic(tables.Publish, 1, QStringLiteral("boat/wind"));
    topic(tables.Publish, 2, QStringLiteral("$boat/#"));
    topic(tables.Subscribe, 1, QStringLiteral("boat/cmd/+"));
    topic(tables.Subscribe, 2, QStringLiteral("boat/cmd#"));
    QStringList texts;
    // The lint runs over every table with the shipped catalogue. Rows 1 are valid, so only the two
    // rows 2 give warnings, and the publish row gives one warning even though it breaks two rules.
    for (const Lint_Warning& warning : Lint_Project_Tables(tables, Pgn_Catalogue::Shipped())) {
        texts.push_back(warning.Text());
    }
    EXPECT_EQ(texts,
              (QStringList{
                  QStringLiteral("MQTT_Set_Topic.xml, publish topics, row 2: topic \"$boat/#\": a publish "
                                 "topic may not hold the wildcards + or #; starts with $, which brokers "
                                 "keep for their own topics"),
                  QStringLiteral("MQTT_Set_Topic.xml, subscribe topics, row 2: filter \"boat/cmd#\": # must "
                                 "be the whole last level of a filter"),
              }));
}

} // namespace
} // namespace quillan
