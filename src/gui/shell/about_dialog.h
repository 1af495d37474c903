#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;

namespace quillan {

struct Application_State;

// The about box: the product identity, the version and the maker's address. Its texts are fixed and do
// not follow the language. Its controls are made when it is first shown.
class TFAbout final : public QDialog {
    Q_OBJECT
public:
    explicit TFAbout(const Application_State& state, QWidget* parent = nullptr);

    void Set_Url_Opener(std::function<void(const QUrl&)> opener);
    // Opens the maker's home page (a click on the logo or on the address).
    void Label4Click();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Application_State& State_;
    std::function<void(const QUrl&)> Url_Opener_;

    void Make_Controls();

    QLabel* Image2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label_Canboat = nullptr; // the source of the PGN catalogue
    QPushButton* LbButton1 = nullptr;
};

} // namespace quillan
