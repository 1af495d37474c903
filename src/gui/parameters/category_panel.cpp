#include "gui/parameters/category_panel.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace quillan {

Category_Panel::Category_Panel(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    Header_ = new QToolButton(this);
    Header_->setObjectName(name + QStringLiteral("_Header"));
    Header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Header_->setArrowType(Qt::DownArrow);
    // Flat on the band the panel paints; no style sheet, which would cost start-up time for every panel.
    Header_->setAutoRaise(true);
    Header_->setFocusPolicy(Qt::StrongFocus);
    Header_->installEventFilter(this);
    QFont font = Header_->font();
    font.setBold(true);
    Header_->setFont(font);
    connect(Header_, &QToolButton::clicked, this, [this] { Set_Expanded(!Expanded_); });

    Body_ = new QWidget(this);
    Body_->setObjectName(name + QStringLiteral("_Body"));
    Update_Height();
}

void Category_Panel::Set_Caption(const QString& caption) {
    Header_->setText(caption); // sized to it at the next layout
}

QString Category_Panel::Caption() const {
    return Header_->text();
}

void Category_Panel::Set_Expanded(bool expanded) {
    if (expanded == Expanded_) {
        return;
    }
    Expanded_ = expanded;
    Header_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    Body_->setVisible(expanded);
    Update_Height();
    if (expanded) {
        Q_EMIT Expanded();
    }
}

void Category_Panel::Set_Body_Bottom(int body_bottom) {
    Expanded_Height_ = body_bottom + Header_Height + 12;
    Update_Height();
}

int Category_Panel::Visible_Body_Bottom() const {
    int bottom = 0;
    for (const QWidget* child : Body_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden()) {
            bottom = std::max(bottom, child->geometry().bottom() + 1);
        }
    }
    return bottom;
}

void Category_Panel::Update_Height() {
    setFixedHeight(Expanded_ ? Expanded_Height_ : Header_Height);
}

void Category_Panel::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    // The header band, darker while the header has the keyboard focus, with a line under it.
    painter.fillRect(0, 0, width(), Header_Height,
                     Header_->hasFocus() ? QColor(0xcf, 0xd9, 0xe8) : QColor(0xe4, 0xe8, 0xee));
    painter.fillRect(0, Header_Height - 1, width(), 1, QColor(0xb8, 0xc0, 0xcc));
}

void Category_Panel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->position().y() < Header_Height) {
        Header_->click();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

bool Category_Panel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Header_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        update(0, 0, width(), Header_Height);
    }
    return QWidget::eventFilter(watched, event);
}

void Category_Panel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The button hugs its arrow and caption at the left; the rest of the band answers clicks as well.
    Header_->setGeometry(0, 0, std::min(width(), Header_->sizeHint().width() + 8), Header_Height);
    Body_->setGeometry(0, Header_Height, width(), std::max(0, height() - Header_Height));
}

} // namespace quillan
