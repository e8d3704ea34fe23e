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

// Inputs of a window that share one caption (the boxes of two persons side by side) are
// named for a screen reader by the title of their group as well: "Vertrauensperson 2 -
// Vorname:"; so are their captions, by which a drop-down is announced. Other inputs keep the
// caption whose buddy they are as their name.
void nameSharedCaptions(QWidget* window);

// A button with this property set moves on at Enter like an entry field instead of acting.
inline constexpr char kEnterMovesOnProperty[] = "tvEnterMovesOn";

// Paints a widget in the info-background colour (record choosers, context lines).
void paintInfoBackground(QWidget* widget);

} // namespace tv
