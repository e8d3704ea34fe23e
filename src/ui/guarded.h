#pragma once

#include "core/interaction.h"

#include <QObject>

#include <tuple>
#include <type_traits>
#include <utility>

namespace tv {

// Runs what Qt calls by itself, a slot or a model's read for painting: an exception that
// left it into Qt's event loop would end the program. A store or file error is shown as the
// default error message and the rest of the slot is skipped. The same message is shown once
// from the start of one user action to the next, however many controls meet it while they
// follow the cursor; without a prompter it goes to the log.
void guardSlot(Prompter* prompter, const std::function<void()>& action);
void showSlotError(Prompter* prompter, const QString& text);

namespace detail {

// Calls the action with as many of the signal's first arguments as it takes, as Qt does.
template <std::size_t N, typename Action, typename Tuple>
void callWithFirst(const Action& action, const Tuple& args) {
    auto call = [&]<std::size_t... I>(std::index_sequence<I...>) {
        if constexpr (std::is_invocable_v<const Action&, std::tuple_element_t<I, Tuple>...>)
            action(std::get<I>(args)...);
        else
            callWithFirst<N - 1>(action, args);
    };
    call(std::make_index_sequence<N>());
}

} // namespace detail

// Connects a signal to a slot or user action that runs through guardSlot. The action takes
// the signal's first arguments or none.
template <typename Sender, typename Signal, typename Action>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, QObject* context, Prompter* prompter,
                                       Action action) {
    return QObject::connect(sender, signal, context, [prompter, action](const auto&... args) {
        guardSlot(prompter, [&] {
            const auto arguments = std::tie(args...);
            detail::callWithFirst<sizeof...(args)>(action, arguments);
        });
    });
}

template <typename Sender, typename Signal, typename Action>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, QObject* context, Prompter& prompter,
                                       Action action) {
    return connectGuarded(sender, signal, context, &prompter, std::move(action));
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
