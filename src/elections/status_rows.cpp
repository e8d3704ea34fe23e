#include "elections/status_rows.h"

#include <QLabel>

namespace tv {

void showStatus(QLabel* label, bool present) {
    label->setText(present ? QStringLiteral("Vorhanden !") : QStringLiteral("Muss noch erfasst werden !"));
    label->setStyleSheet(present ? QStringLiteral("color: rgb(0,128,0); font-weight: bold;")
                                 : QStringLiteral("color: rgb(255,0,0); font-weight: bold;"));
}

} // namespace tv
