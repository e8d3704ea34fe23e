#pragma once

#include <QString>

class QWidget;

namespace tv {

// Help: each window carries its help context number in the property "helpContext"; F1
// anywhere opens that topic of the program's help viewer, the index when there is none.
void installHelpKey();
void showHelpTopic(int context, QWidget* owner = nullptr); // 0: the index
void setHelpContext(QWidget* window, int context);
QString helpTopicHtml(int context); // the topic's text, or empty when there is none

} // namespace tv
