#pragma once

class QCoreApplication;

namespace tv {

// Qt's own texts (standard buttons, context menus, the print and file dialogs) in German,
// like the rest of the program. Returns false when Qt's German catalogue is not installed;
// the program then runs with Qt's English texts.
bool installGermanTranslations(QCoreApplication& app);

} // namespace tv
