#pragma once
// The program's look beyond the desktop's style.

class QApplication;

namespace tv {

// Locked input boxes (read-only outside an entry) are painted in the window's colour, so a
// box that takes no typing never looks as if it did; they stay readable and copyable.
void installLockedLook(QApplication& app);

} // namespace tv
