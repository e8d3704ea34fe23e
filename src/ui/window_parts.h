#pragma once

// Buttons many windows share: "Beenden" of a tool bar, and the "Weiter"/"Abbrechen" row at
// the foot of a chooser. Their clicks run guarded, so a failure becomes a message.

#include <functional>

class QBoxLayout;
class QPushButton;
class QToolButton;
class QWidget;

namespace tv {

class Prompter;

QToolButton* closeButton(QWidget* window, Prompter& prompter, std::function<void()> close);

// Adds the row to the layout; "Weiter" is the default button and is returned, so the chooser
// can switch it off while nothing can be chosen. The buttons' object names are the window's
// own ("Button1"/"Button2" in most choosers).
QPushButton* addNextCancelRow(QBoxLayout* layout, QWidget* window, Prompter& prompter,
                              std::function<void()> next, std::function<void()> cancel,
                              const char* nextName = "Button1", const char* cancelName = "Button2");

} // namespace tv
