#pragma once

class QDialog;

namespace quillan {

struct Application_State;
class Table_Grid;

// Gives the topic editor a warnings line under its grids, between the row buttons and OK: the topics and
// filters that break MQTT's topic rules, counted, the first named and all of them in the line's hint.
// It follows every edit of either grid; the warnings never block OK.
void Install_Topic_Warnings_Line(QDialog* editor, const Application_State& state, Table_Grid* publish,
                                 Table_Grid* subscribe);

} // namespace quillan
