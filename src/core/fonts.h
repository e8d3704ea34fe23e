#pragma once

namespace tv {

// Forms and letters are measured and printed with DejaVu Sans. Linux systems bring it;
// where the font database lacks it (Windows), the copy the program carries is registered,
// so a page breaks the same way on every system instead of on a substitute font.
// Returns false when the family is still missing afterwards.
bool installCarriedFonts();

} // namespace tv
