/*
 * Paints the three header pictures with QPainter on transparent 64-pixel pixmaps and wraps each in
 * an icon. The shared helper sets up antialiasing, runs the given drawing and ends the painter
 * before the icon is made.
 */
#include "gui/shell/header_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <numbers>

namespace quillan {

namespace {

// Every coordinate below is on this 64 by 64 square.
constexpr int Picture_Size = 64;

template <typename Paint> QIcon Paint_Picture(Paint paint) {
    QPixmap pixmap(Picture_Size, Picture_Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    // Ending the painter flushes the drawing into the pixmap before QIcon takes it.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon Info_Picture() {
    return Paint_Picture([](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x1F, 0x6F, 0xB5));
        painter.drawEllipse(QRectF(4, 4, 56, 56));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(28, 13, 8, 8));
        // The dot and the bar are both centred at x 32 (28 plus half of 8), forming the letter i
        // on the disc.
        painter.drawRoundedRect(QRectF(28, 26, 8, 25), 2, 2);
    });
}

QIcon Options_Picture() {
    return Paint_Picture([](QPainter& painter) {
        // A cog: eight teeth around a ring.
        const QColor steel(0x4A, 0x55, 0x60);
        painter.setPen(Qt::NoPen);
        painter.setBrush(steel);
        painter.translate(32, 32);
        for (int tooth = 0; tooth < 8; ++tooth) {
            // Each tooth stands upright, 29 to 15 pixels above the centre at (32, 32), and then
            // the frame turns; 8 turns of 45 degrees make a full circle.
            painter.drawRoundedRect(QRectF(-5, -29, 10, 14), 2, 2);
            painter.rotate(45);
        }
        QPainterPath ring;
        ring.addEllipse(QPointF(0, 0), 20, 20);
        // Under the path's default odd-even fill, the inner circle is a hole, leaving a ring 12
        // pixels wide that covers the teeth's inner ends.
        ring.addEllipse(QPointF(0, 0), 8, 8);
        painter.drawPath(ring);
    });
}

QIcon Close_Picture() {
    return Paint_Picture([](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xC0, 0x39, 0x2B));
        painter.drawRoundedRect(QRectF(4, 4, 56, 56), 10, 10);
        // Round caps soften the ends of the two strokes of the cross.
        QPen cross(Qt::white, 8, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(cross);
        painter.drawLine(QPointF(20, 20), QPointF(44, 44));
        painter.drawLine(QPointF(44, 20), QPointF(20, 44));
    });
}

} // namespace quillan
