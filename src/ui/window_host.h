#pragma once

#include "core/interaction.h"

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <functional>

namespace tv {

// Creates the program's windows by id. Each window is a QDialog created on every call with
// the caller as owner; the registry is filled once by the application.
class WindowRegistry {
public:
    // Makes the window for its owner; a chooser takes its request.
    using Factory = std::function<QDialog*(QWidget* owner, const QVariant& request)>;
    void add(const QString& id, Factory factory) { m_factories.insert(id, std::move(factory)); }
    bool has(const QString& id) const { return m_factories.contains(id); }
    QStringList ids() const; // sorted
    QDialog* create(const QString& id, QWidget* owner, const QVariant& request = {}) const;

private:
    QHash<QString, Factory> m_factories;
};

// The window of that object name among the owners of window (its opener, the opener's
// opener …), or null: a window asked to open what is already open beneath it closes instead,
// so the one beneath comes to the front rather than a second copy on top.
QWidget* openOwner(const QWidget* window, const QString& objectName);

// Opens windows modally and releases them when they close.
class ModalWindowHost : public WindowHost {
public:
    explicit ModalWindowHost(Prompter& prompter) : m_prompter(prompter) {}
    WindowRegistry& registry() { return m_registry; }
    using WindowHost::open;
    QVariant open(const QString& id, QWidget* owner, const QVariant& request) override;
    bool has(const QString& id) const override { return m_registry.has(id); }

private:
    Prompter& m_prompter;
    WindowRegistry m_registry;
};

} // namespace tv
