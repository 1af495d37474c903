/*
 * Open Configuration dialog: a resizable window that lists the project folders and keeps the
 * chosen name in Name_Conf_. The constructor lays out the fixed controls in a vertical layout; the
 * list is made on the first show and inserted below Label1. Each show that is not spontaneous
 * reloads the folder list, selects the active project, or the first entry when that one is not
 * found, and refreshes Name_Conf_. Every change of current row refreshes the name again, and OK
 * and Cancel only accept or reject.
 */
#include "gui/projects/open_conf_dialog.h"

#include "core/projects/project_folders.h"
#include "core/shell/application_state.h"
#include "gui/shell/window_parts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

namespace quillan {

TFOpenConf::TFOpenConf(Application_State& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      State_(state) {
    setObjectName(QStringLiteral("TFOpenConf"));
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(true);
    resize(377, 351);

    // The positions are empty because the layout places these controls.
    L_SW_Code = Make_Label(this, u"L_SW_Code", {}, Title_Font_Pixels);
    L_SW_Desc = Make_Label(this, u"L_SW_Desc", {}, Subtitle_Font_Pixels);
    Label1 = Make_Label(this, u"Label1", {});
    Btn_OK = Make_Button(this, u"Btn_OK", {0, 0, 86, 30});
    Btn_Cancel = Make_Button(this, u"Btn_Cancel", {0, 0, 86, 30});
    Btn_OK->setMinimumSize(86, 30);
    Btn_Cancel->setMinimumSize(86, 30);
    // Enter presses OK (also from the list); Escape cancels.
    Btn_OK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    Layout_ = new QVBoxLayout(this);
    Layout_->addWidget(L_SW_Code);
    Layout_->addWidget(L_SW_Desc);
    Layout_->addSpacing(8);
    Layout_->addWidget(Label1);
    Layout_->addLayout(buttons); // the list goes in above the buttons
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    L_SW_Code->setText(State_.SW_Code);
    Set_Lang();
}

void TFOpenConf::setVisible(bool visible) {
    // A null ListBox1 marks the list not yet made.
    if (visible && ListBox1 == nullptr) {
        Make_List();
    }
    QDialog::setVisible(visible);
}

void TFOpenConf::Make_List() {
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setToolTip(State_.Lang_Text[205]);
    Layout_->insertWidget(Layout_->indexOf(Label1) + 1, ListBox1,
                          1); // it takes every pixel the window grows by
    setTabOrder(ListBox1, Btn_OK);
    setTabOrder(Btn_OK, Btn_Cancel);
    // The row argument is dropped; ListBox1Click reads the current item itself.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TFOpenConf::ListBox1Click);
}

void TFOpenConf::Set_Lang() {
    const Text_Table& text = State_.Lang_Text;
    setWindowTitle(text[200]);
    L_SW_Desc->setText(text[201]);
    Label1->setText(text[202]);
    if (ListBox1 != nullptr) {
        ListBox1->setToolTip(text[205]);
    }
    Btn_OK->setText(text[203]);
    Btn_OK->setToolTip(text[206]);
    Btn_Cancel->setText(text[204]);
    Btn_Cancel->setToolTip(text[207]);
}

void TFOpenConf::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return; // restored from minimised: keep what the user has in the dialog
    }
    Load_Existing_Configuration();
    ListBox1->setFocus();
}

void TFOpenConf::Load_Existing_Configuration() {
    // This guard lets the method work even when it is called before the first show.
    if (ListBox1 == nullptr) {
        Make_List();
    }
    SL_ = List_Projects(State_.Projects_Path);
    ListBox1->clear();
    ListBox1->addItems(SL_);
    // Search_Open_Conf's result is taken as a row; a negative one means the active project is not
    // in the list.
    int selected = Search_Open_Conf(SL_, Active_Project_Folder_Name(State_));
    if (selected < 0 && !SL_.isEmpty()) {
        selected = 0;
    }
    // On an empty list this stays at -1 and the list keeps no current item.
    ListBox1->setCurrentRow(selected);
    // Called directly because setCurrentRow emits no signal when the row does not change, as with
    // -1 on an empty list.
    ListBox1Click();
}

void TFOpenConf::ListBox1Click() {
    const QListWidgetItem* item = ListBox1 == nullptr ? nullptr : ListBox1->currentItem();
    // With no current item the name is empty.
    Name_Conf_ = item == nullptr ? QString() : item->text();
}

} // namespace quillan
