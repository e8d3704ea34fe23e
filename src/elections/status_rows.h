#pragma once

class QLabel;

namespace tv {

// A status row of the election setup windows: "Vorhanden !" in dark green when the data
// are there, "Muss noch erfasst werden !" in red when not.
void showStatus(QLabel* label, bool present);

} // namespace tv
