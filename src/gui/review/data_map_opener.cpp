#include "gui/review/data_map_opener.h"

#include "core/base/project_error.h"
#include "core/shell/application_state.h"
#include "gui/review/data_map_window.h"
#include "gui/shell/window_parts.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/table_grid.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <optional>

namespace quillan {

namespace {

constexpr int Button_Width = 90;
constexpr int Button_Height = 24;
constexpr int Button_Top = 30; // beside the description label, above the grid

// Owned by the editor: opens the map and brings the editor to a clicked row.
class Data_Map_Opener final : public QObject {
public:
    Data_Map_Opener(QDialog* editor, Application_State& state, std::vector<Data_Map_Grid> grids)
        : QObject(editor), Editor_(editor), State_(state), Grids_(std::move(grids)) {
        Button_ = Make_Button(editor, u"Btn_Data_Map", {0, Button_Top, Button_Width, Button_Height});
        Button_->setAutoDefault(false);
        Button_->setFocusPolicy(Qt::NoFocus); // the editor's tab order stays as it is
        connect(Button_, &QPushButton::clicked, this, &Data_Map_Opener::Open);
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F9), editor);
        connect(shortcut, &QShortcut::activated, this, &Data_Map_Opener::Open);
        for (const Data_Map_Grid& grid : Grids_) {
            connect(grid.Grid->Model(), &QAbstractItemModel::dataChanged, this, &Data_Map_Opener::Refresh);
        }
        editor->installEventFilter(this);
        Set_Texts();
    }

    void Open() {
        if (!Window_) {
            Window_ = new TFData_Map(State_.Lang_Text, Editor_);
            Window_->On_Span_Clicked = [this](const Map_Span& span) { Go_To(span); };
        }
        Window_->Set_Lang();
        Window_->Show_Map(Build());
        Window_->show();
        Window_->raise();
        Window_->activateWindow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == Editor_ && event->type() == QEvent::Show) {
            Set_Texts(); // the language may have changed since the last opening
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Set_Texts() {
        Button_->setText(State_.Lang_Text[2300]); // "Data Map"
        // "Show where the rules and topics lie in the data arrays (F9)"
        Button_->setToolTip(State_.Lang_Text[2301]);
        // At the top right, as wide as its caption needs.
        const int width = std::max(Button_Width, Button_->sizeHint().width());
        Button_->setGeometry(Editor_->width() - 8 - width, Button_Top, width, Button_Height);
    }

    // The project's tables from its folder, the editor's own from its grids.
    Data_Map Build() const {
        std::optional<Lint_Tables> tables;
        try {
            if (!State_.Project_Path.isEmpty()) {
                tables = Load_Lint_Tables(State_.Project_Path);
            }
        } catch (const Project_Error&) {
            // A file the editors cannot take leaves its table out of the map.
        }
        if (!tables) {
            tables = Make_Lint_Tables();
        }
        for (const Data_Map_Grid& grid : Grids_) {
            Table_Of(*tables, grid.Table) = grid.Grid->Data();
        }
        return Build_Data_Map(*tables);
    }

    static Grid_Data& Table_Of(Lint_Tables& tables, Map_Table table) {
        switch (table) {
        case Map_Table::Receive:
            return tables.Receive;
        case Map_Table::Send:
            return tables.Send;
        case Map_Table::Publish:
            return tables.Publish;
        case Map_Table::Subscribe:
            break;
        }
        return tables.Subscribe;
    }

    void Refresh() {
        if (Window_ && Window_->isVisible()) {
            Window_->Show_Map(Build());
        }
    }

    void Go_To(const Map_Span& span) {
        for (const Data_Map_Grid& grid : Grids_) {
            if (grid.Table != span.Table) {
                continue;
            }
            // The tab page that holds the grid comes to the front.
            const QList<QTabWidget*> tab_widgets = Editor_->findChildren<QTabWidget*>();
            for (QWidget* child = grid.Grid; child && child != Editor_; child = child->parentWidget()) {
                for (QTabWidget* tabs : tab_widgets) {
                    if (const int page = tabs->indexOf(child); page >= 0) {
                        tabs->setCurrentIndex(page);
                    }
                }
            }
            const int column = std::max(grid.Grid->Current_Cell().Column, 1);
            grid.Grid->Set_Current_Cell({span.Row, column});
            Editor_->raise();
            Editor_->activateWindow();
            grid.Grid->setFocus();
            return;
        }
        Window_->Show_Status(State_.Lang_Text[2311] + span.Where()); // "This row belongs to another editor: "
    }

    QDialog* Editor_;
    Application_State& State_;
    std::vector<Data_Map_Grid> Grids_;
    QPushButton* Button_;
    QPointer<TFData_Map> Window_;
};

} // namespace

void Install_Data_Map(QDialog* editor, Application_State& state, std::vector<Data_Map_Grid> grids) {
    new Data_Map_Opener(editor, state, std::move(grids));
}

} // namespace quillan
