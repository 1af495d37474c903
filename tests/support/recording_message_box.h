#pragma once

#include "gui/shell/message_box.h"

#include <QStringList>
#include <deque>
#include <gtest/gtest.h>
#include <vector>

namespace quillan::test {

// Stands in for the user at every message box: keeps what was shown and answers questions from a queue,
// so that no test waits on a modal box.
class Recording_Message_Box final : public Message_Box {
public:
    enum class Kind { Error, Warning, Question };
    struct Shown {
        Kind Box;
        QString Text;
        QWidget* Parent;
    };

    void Error(QWidget* parent, const QString& text) override {
        Boxes.push_back({Kind::Error, text, parent});
    }
    void Warning(QWidget* parent, const QString& text) override {
        Boxes.push_back({Kind::Warning, text, parent});
    }
    bool Question(QWidget* parent, const QString& text) override {
        Boxes.push_back({Kind::Question, text, parent});
        if (Answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return false;
        }
        const bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }

    // Texts of the boxes of one kind, in the order shown.
    QStringList Texts(Kind kind) const {
        QStringList texts;
        for (const Shown& box : Boxes) {
            if (box.Box == kind) {
                texts.append(box.Text);
            }
        }
        return texts;
    }
    QStringList Errors() const { return Texts(Kind::Error); }

    std::vector<Shown> Boxes;
    std::deque<bool> Answers;
};

} // namespace quillan::test
