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
    enum class Kind { Error, Warning, Question, Save_Question };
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

    Save_Answer Ask_Save(QWidget* parent, const Save_Question& question) override {
        Boxes.push_back({Kind::Save_Question, question.Text, parent});
        Save_Buttons = {question.Save, question.Discard, question.Keep_Editing};
        if (Save_Answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << question.Text.toStdString();
            return Save_Answer::Keep_Editing;
        }
        const Save_Answer answer = Save_Answers.front();
        Save_Answers.pop_front();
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
    std::deque<Save_Answer> Save_Answers;
    QStringList Save_Buttons; // the captions of the last three-answer question
};

} // namespace quillan::test
