/*
 * Adds to a topic editor a small label that summarises topic-name warnings.
 * Install_Topic_Warnings_Line creates the label, connects the dataChanged signal of both grids'
 * models to a refresh, and refreshes once at once. Show_Warnings formats each result of
 * Topic_Name_Warnings, puts a count and the first warning in the label, and puts all of them in
 * its tool tip.
 */
#include "gui/topics/topic_warnings_line.h"

#include "core/shell/application_state.h"
#include "core/topics/topic_name_rules.h"
#include "gui/shell/window_parts.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/table_grid.h"

#include <QDialog>
#include <QLabel>

namespace quillan {

namespace {

// The room between Paste Row and OK.
constexpr int Line_Left = 416;
// Line_Top is the label's top; Line_Width is the width its text is elided to.
constexpr int Line_Top = 305;
constexpr int Line_Width = 480;

void Show_Warnings(QLabel* line, const Application_State& state, const Grid_Data& publish,
                   const Grid_Data& subscribe) {
    QStringList warnings;
    for (const Topic_Name_Warning& warning : Topic_Name_Warnings(publish, subscribe)) {
        // "MQTT Publish" or "MQTT Subscribe", "row"
        warnings.push_back(
            QStringLiteral("%1, %2 %3: %4")
                .arg(state.Lang_Text[warning.Use == Topic_Use::Publish ? 733 : 734], state.Lang_Text[2314])
                .arg(warning.Row)
                .arg(warning.Message));
    }
    // With no warnings, both the text and the hint are cleared, so an earlier warning does not
    // linger.
    if (warnings.isEmpty()) {
        Set_Label_Text(line, QString());
        line->setToolTip(QString());
        return;
    }
    // "Topic warnings: "
    Set_Elided_Label_Text(
        line,
        QStringLiteral("%1%2. %3").arg(state.Lang_Text[2313]).arg(warnings.size()).arg(warnings.front()),
        Line_Width);
    line->setToolTip(warnings.join(u'\n'));
}

} // namespace

void Install_Topic_Warnings_Line(QDialog* editor, const Application_State& state, Table_Grid* publish,
                                 Table_Grid* subscribe) {
    QLabel* line = Make_Label(editor, u"L_Topic_Warnings", {Line_Left, Line_Top});
    QFont small_font = line->font();
    small_font.setPixelSize(10);
    line->setFont(small_font);
    // The lambda keeps a reference to state, so the Application_State must outlive the label. The
    // label is the connection's receiver, so the connections end when it is destroyed.
    const auto update = [line, &state, publish, subscribe] {
        Show_Warnings(line, state, publish->Data(), subscribe->Data());
    };
    for (Table_Grid* grid : {publish, subscribe}) {
        QObject::connect(grid->Model(), &QAbstractItemModel::dataChanged, line, update);
    }
    // The first fill shows warnings for the data already in the grids before any edit.
    update();
}

} // namespace quillan
