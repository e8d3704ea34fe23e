#pragma once

// The tests' Prompter and WindowHost: every message is recorded, every question is answered
// from a script, and a question nobody scripted fails the test. Windows are created, handed
// to a callback (that is how a test "uses" a modal window) and released; nothing blocks.

#include "core/interaction.h"
#include "qt_gtest.h"

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace tv::test {

class ScriptPrompter : public Prompter {
public:
    QStringList messages; // every text shown, in order
    std::deque<bool> answers;

    // An answer nobody asked for means a question the test expected did not come.
    ~ScriptPrompter() override {
        if (!answers.empty())
            ADD_FAILURE() << answers.size() << " scripted answer(s) left unused; messages shown: "
                          << messages.join(QStringLiteral(" | ")).toStdString();
    }

    void information(const QString& text) override { messages << text; }
    void error(const QString& text) override { messages << text; }
    bool warningYesNo(const QString& text) override { return answer(text); }
    bool confirmYesCancel(const QString& text) override { return answer(text); }
    QStringList deletions; // the questions asked with the safe answer as default
    bool deletionYesNo(const QString& text) override { return deletion(text); }
    bool deletionYesCancel(const QString& text) override { return deletion(text); }

private:
    bool deletion(const QString& text) {
        deletions << text;
        return answer(text);
    }
    bool answer(const QString& text) {
        messages << text;
        if (answers.empty()) {
            ADD_FAILURE() << "unscripted question: " << text.toStdString();
            return false;
        }
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

class RecordingHost : public WindowHost {
public:
    using Factory = std::function<QDialog*(QWidget* owner)>;
    using Use = std::function<void(QDialog*)>;

    QStringList opened;
    std::map<QString, Factory> factories;
    std::map<QString, Use> uses;

    void open(const QString& id, QWidget* owner = nullptr) override {
        opened << id;
        auto f = factories.find(id);
        if (f == factories.end())
            return;
        std::unique_ptr<QDialog> window(f->second(owner));
        if (!window)
            return;
        window->show();
        auto u = uses.find(id);
        if (u != uses.end())
            u->second(window.get());
        window->close();
    }
    bool has(const QString& id) const override { return factories.count(id) > 0; }
};

} // namespace tv::test
