#pragma once

#include "core/interaction.h"

#include <QObject>

namespace tv {

// Connects a signal to a user action that runs through the guard: a store or file error
// is shown as the default error message and the rest of the action is skipped.
template <typename Sender, typename Signal, typename Action>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, QObject* context, Prompter& prompter,
                                       Action action) {
    return QObject::connect(sender, signal, context, [&prompter, action] { guard(prompter, action); });
}

// Makes Enter move the focus to the next control, as Tab does, in a maintenance window.
void installEnterAsTab(QWidget* window);

// Paints a widget in the info-background colour (record choosers, context lines).
void paintInfoBackground(QWidget* widget);

} // namespace tv
