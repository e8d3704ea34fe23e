/*
 * Creates windows by id from registered factories and runs them modally. The registry looks up a
 * factory, names the window's shared captions and throws when the id is unknown. The host checks
 * the id first so it can show a plain notice instead. It then creates, executes and destroys the
 * window inside a guard and hands back the answer of an AnsweringWindow.
 */
#include "ui/window_host.h"

#include "files/error.h"
#include "ui/guarded.h"

#include <memory>

namespace tv {

QStringList WindowRegistry::ids() const {
    // Hash keys come in no fixed order, hence the sort.
    QStringList ids = m_factories.keys();
    ids.sort();
    return ids;
}

QDialog* WindowRegistry::create(const QString& id, QWidget* owner, const QVariant& request) const {
    auto it = m_factories.find(id);
    if (it == m_factories.end())
        throw StoreError(
            QStringLiteral("Diese Funktion steht in dieser Programmversion noch nicht zur Verfügung (%1).")
                .arg(id));
    QDialog* window = (*it)(owner, request);
    nameSharedCaptions(window);
    return window;
}

QWidget* openOwner(const QWidget* window, const QString& objectName) {
    for (QWidget* owner = window->parentWidget(); owner; owner = owner->parentWidget())
        if (owner->objectName() == objectName)
            return owner;
    return nullptr;
}

QVariant ModalWindowHost::open(const QString& id, QWidget* owner, const QVariant& request) {
    if (!m_registry.has(id)) {
        m_prompter.information(
            QStringLiteral("Diese Funktion steht in dieser Programmversion noch nicht zur Verfügung."));
        return {};
    }
    QVariant answer;
    guard(m_prompter, [&] {
        // The unique_ptr deletes the window when the lambda ends, whether exec returns or
        // something throws.
        std::unique_ptr<QDialog> window(m_registry.create(id, owner, request));
        if (!window)
            return;
        window->setWindowModality(Qt::ApplicationModal);
        window->exec();
        if (auto* answering = dynamic_cast<AnsweringWindow*>(window.get()))
            answer = answering->answer();
    });
    return answer;
}

} // namespace tv
