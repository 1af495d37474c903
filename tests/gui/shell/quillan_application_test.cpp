/*
 * Checks that Run_Reporting_Failures returns false and records the exception's text as an error
 * for a Project_Error and for a std::runtime_error, and returns true after running a callable that
 * throws nothing.
 */
#include "core/base/project_error.h"
#include "gui/shell/quillan_application.h"
#include "support/recording_message_box.h"

#include <stdexcept>

namespace quillan::test {
namespace {

TEST(Unexpected_Failures, Are_Shown_With_Their_Text_And_Stop_There) {
    Recording_Message_Box messages;
    EXPECT_FALSE(
        Run_Reporting_Failures(&messages, [] { throw Project_Error(QStringLiteral("The file x.xml ...")); }));
    EXPECT_FALSE(Run_Reporting_Failures(&messages, [] { throw std::runtime_error("disk gone"); }));
    int runs = 0;
    EXPECT_TRUE(Run_Reporting_Failures(&messages, [&runs] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(messages.Errors(), (QStringList{u"The file x.xml ..."_qs, u"disk gone"_qs}));
}

} // namespace
} // namespace quillan::test
