#pragma once

#include "core/review/data_map.h"

#include <QDialog>
#include <QRectF>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace quillan {

class Text_Table;

// The drawing of the two data arrays: each a band of byte cells with the bytes read that nothing fills,
// the bytes filled that nothing reads and the bytes filled twice in their own colours, and under it one
// rectangle per rule and topic, writers above readers.
class Data_Map_Canvas final : public QWidget {
    Q_OBJECT
public:
    explicit Data_Map_Canvas(QWidget* parent);

    void Set_Map(const Data_Map* map);
    // Where a span or region is drawn, in the canvas's coordinates.
    QRectF Span_Rect(const Map_Span& span, bool input) const;
    // The span or region under a point, as the text its hint shows; the span also for a click.
    const Map_Span* Span_At(QPointF point) const;
    QString Hint_At(QPointF point) const;

    // Titles of the input and the output data array, and the word after their sizes.
    QString Titles[2];
    QString Bytes_Word;
    std::function<void(const QString&)> On_Hover;
    std::function<void(const Map_Span&)> On_Click;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Array_Layout {
        double Top = 0;
        double Band_Top = 0;
        double Scale = 1;
        int Writer_Lanes = 0;
        double Height = 0;
    };
    Array_Layout Layout_Of(const Data_Array_Map& array, double top) const;
    QRectF Region_Rect(const Map_Region& region, const Array_Layout& layout) const;
    QRectF Span_Rect(const Map_Span& span, const Array_Layout& layout) const;

    const Data_Map* Map_ = nullptr;
    Array_Layout Input_Layout_;
    Array_Layout Output_Layout_;
};

// The Data Map: where the project's rules and topics lie in the input and output data arrays. Hovering
// a span shows its row; a click hands the span to On_Span_Clicked, which brings its editor to the row.
class TFData_Map final : public QDialog {
    Q_OBJECT
public:
    TFData_Map(const Text_Table& texts, QWidget* parent);

    void Set_Lang();
    void Show_Map(Data_Map map);
    const Data_Map& Map() const { return Map_; }
    Data_Map_Canvas* Canvas() const { return Canvas_; }
    // The line under the drawing: the hovered row, or a message.
    void Show_Status(const QString& text);

    std::function<void(const Map_Span&)> On_Span_Clicked;

private:
    const Text_Table& Texts_;
    Data_Map Map_;
    QLabel* L_Legend;
    QScrollArea* SB_Map;
    Data_Map_Canvas* Canvas_;
    QLabel* L_Status;
    QPushButton* Btn_Close;
};

} // namespace quillan
