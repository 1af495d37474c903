/*
 * Builds and drives the updater dialog. The constructor lays out one progress bar per plan
 * operation, in plan order, then the read-only log, a status label and a disabled Close button.
 * During the run, Add_Log and Set_Progress feed the dialog. Finish must come last: it sets
 * Finished_, which the reject override checks, and enables Close, so until then the dialog cannot
 * be dismissed.
 */
#include "updater/updater_window.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillan {

TFEthernet_Update::TFEthernet_Update(const QString& title, const Update_Plan* plan) {
    setObjectName(QStringLiteral("TFEthernet_Update"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    // With a null plan no bars are made; the window shows only the log and the outcome.
    if (plan != nullptr) {
        auto* bars = new QFormLayout;
        for (const Update_Operation& op : plan->Operations) {
            auto* bar = new QProgressBar(this);
            bar->setObjectName(QStringLiteral("PB_Operation%1").arg(op.Number));
            bar->setRange(0, 1000);
            bar->setValue(0);
            bars->addRow(QStringLiteral("%1. %2").arg(op.Number).arg(QFileInfo(op.File_Name).fileName()),
                         bar);
            Bars_.push_back(bar);
        }
        layout->addLayout(bars);
    }
    Log_ = new QPlainTextEdit(this);
    Log_->setObjectName(QStringLiteral("M_Log"));
    Log_->setReadOnly(true);
    Log_->setMinimumSize(520, 180);
    layout->addWidget(Log_);
    Status_ = new QLabel(this);
    Status_->setObjectName(QStringLiteral("L_Status"));
    Status_->setWordWrap(true);
    Status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(Status_);
    Btn_Close_ = new QPushButton(QStringLiteral("Close"), this);
    Btn_Close_->setObjectName(QStringLiteral("Btn_Close"));
    Btn_Close_->setEnabled(false);
    layout->addWidget(Btn_Close_, 0, Qt::AlignRight);
    connect(Btn_Close_, &QPushButton::clicked, this, &QDialog::accept);
}

void TFEthernet_Update::Add_Log(const QString& line) {
    Log_->appendPlainText(line);
}

void TFEthernet_Update::Set_Progress(int operation, qint64 done, qint64 total) {
    // operation is the position in Bars_, not the operation's Number. Progress is scaled to the
    // bar's 0..1000 range, so 512 of 2048 bytes sets 250. An index out of range or a total of zero
    // is ignored.
    if (operation >= 0 && operation < static_cast<int>(Bars_.size()) && total > 0) {
        Bars_[static_cast<std::size_t>(operation)]->setValue(static_cast<int>(done * 1000 / total));
    }
}

void TFEthernet_Update::Finish(const QString& summary) {
    Finished_ = true;
    Status_->setText(summary);
    // A summary of several lines takes the height it needs under the log: the window grows rather than
    // let the text run over the log's border.
    layout()->activate();
    // activate() comes first so the label's new text is counted; with word wrap the height depends
    // on the width.
    const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                     : layout()->totalSizeHint().height();
    if (needed > height()) {
        resize(width(), needed);
    }
    Btn_Close_->setEnabled(true);
    Btn_Close_->setDefault(true);
    Btn_Close_->setFocus();
}

// QDialog routes both the Escape key and the window's close button through reject.
void TFEthernet_Update::reject() {
    // The window closes only once the run has ended: a half-written bank is worse than a wait.
    if (Finished_) {
        QDialog::reject();
    }
}

} // namespace quillan
