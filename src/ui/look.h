#pragma once
// The program's look beyond the desktop's style.

class QApplication;
class QLabel;

namespace tv {

// Locked input boxes (read-only outside an entry) are painted in the window's colour, so a
// box that takes no typing never looks as if it did; they stay readable and copyable.
void installLockedLook(QApplication& app);

// A status text in bold green when all is well, in bold red when something is missing or wrong.
void markStatus(QLabel* label, bool good);

} // namespace tv
