#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;

namespace quillan {

struct Application_State;

// The about box: the product identity, the version and the maker's address. Its texts are fixed and do
// not follow the language.
class TFAbout final : public QDialog {
    Q_OBJECT
public:
    explicit TFAbout(const Application_State& state, QWidget* parent = nullptr);

    void Set_Url_Opener(std::function<void(const QUrl&)> opener);
    // Opens the maker's home page (a click on the logo or on the address).
    void Label4Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Application_State& State_;
    std::function<void(const QUrl&)> Url_Opener_;

    QLabel* Image2;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label6;
    QLabel* Label9;
    QLabel* Label3;
    QLabel* Label10;
    QLabel* Label8;
    QLabel* Label12;
    QLabel* Label4;
    QLabel* Label_Canboat; // the source of the PGN catalogue
    QPushButton* LbButton1;
};

} // namespace quillan
