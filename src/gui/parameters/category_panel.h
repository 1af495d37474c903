#pragma once

#include <QWidget>

class QToolButton;

namespace quillan {

// A collapsible section of a scrolling group: a header button across the top that collapses or expands
// the body under it. The owner places the body's controls and tells the panel where the last visible one
// ends; the panel's height follows while it is expanded and stays at the header's height while collapsed.
class Category_Panel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int Header_Height = 24;

    Category_Panel(const QString& name, QWidget* parent);

    QToolButton* Header() const { return Header_; }
    // Where the controls of the section live; its top is the header's bottom.
    QWidget* Body() const { return Body_; }

    void Set_Caption(const QString& caption);
    QString Caption() const;

    bool Is_Expanded() const { return Expanded_; }
    void Set_Expanded(bool expanded);

    // The height of the expanded section: body_bottom (the bottom of the last visible control, in body
    // coordinates) plus the header height plus 12 pixels. A collapsed section keeps its height.
    void Set_Body_Bottom(int body_bottom);
    // The bottom of the lowest control of the body that is not hidden; 0 when none is shown.
    int Visible_Body_Bottom() const;

Q_SIGNALS:
    void Expanded();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update_Height();

    QToolButton* Header_;
    QWidget* Body_;
    bool Expanded_ = true;
    int Expanded_Height_ = Header_Height;
};

} // namespace quillan
