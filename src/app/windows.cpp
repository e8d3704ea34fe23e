#include "app/windows.h"

#include "masterdata/U_Stamm_User.h"
#include "ui/window_host.h"

namespace tv {

namespace {

template <typename Window>
void add(WindowRegistry& registry, const char* id, Services s) {
    registry.add(QString::fromLatin1(id), [s](QWidget* owner) -> QDialog* { return new Window(s, owner); });
}

} // namespace

void registerWindows(WindowRegistry& registry, Services services) {
    add<TF_Stamm_User>(registry, "TF_Stamm_User", services);
}

} // namespace tv
