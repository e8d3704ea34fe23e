#pragma once

// The tests' Prompter and WindowHost: every message is recorded, every question is answered
// from a script, and a question nobody scripted fails the test. Windows are created, handed
// to a callback (that is how a test "uses" a modal window) and released; nothing blocks.

#include "core/interaction.h"
#include "core/services.h"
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
    std::deque<QString> passwords; // typed into the password questions, in order
    QString password(const QString& text) override {
        messages << text;
        if (passwords.empty())
            return {};
        const QString typed = passwords.front();
        passwords.pop_front();
        return typed;
    }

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
    QVariant request; // of the window opened last; a factory hands it to a chooser it makes

    template <typename Request> Request requested() const { return request.value<Request>(); }

    // Makes the window W for `id` as the program's registry does: a chooser with the request
    // it is opened with.
    template <typename W> void add(const QString& id, Services s) {
        factories[id] = [this, s](QWidget* owner) -> QDialog* {
            if constexpr (requires { typename W::Request; })
                return new W(s, owner, requested<typename W::Request>());
            else
                return new W(s, owner);
        };
    }

    using WindowHost::open;
    QVariant open(const QString& id, QWidget* owner, const QVariant& what) override {
        opened << id;
        request = what;
        auto f = factories.find(id);
        if (f == factories.end())
            return {};
        std::unique_ptr<QDialog> window(f->second(owner));
        if (!window)
            return {};
        window->show();
        auto u = uses.find(id);
        if (u != uses.end())
            u->second(window.get());
        window->close();
        if (auto* answering = dynamic_cast<AnsweringWindow*>(window.get()))
            return answering->answer();
        return {};
    }
    bool has(const QString& id) const override { return factories.count(id) > 0; }
};

} // namespace tv::test
