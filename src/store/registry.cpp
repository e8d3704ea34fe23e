/*
 * Keeps each named store's path in the program's QSettings under the key "Datenbanken/<name>",
 * opening a fresh QSettings object for every lookup and every write.
 */
#include "store/registry.h"

#include <QSettings>

namespace tv {

namespace {
QString keyOf(const QString& name) { return QStringLiteral("Datenbanken/") + name; }
} // namespace

bool SettingsRegistry::has(const QString& name) const { return QSettings().contains(keyOf(name)); }
QString SettingsRegistry::path(const QString& name) const {
    return QSettings().value(keyOf(name)).toString();
}
void SettingsRegistry::set(const QString& name, const QString& path) {
    QSettings s;
    s.setValue(keyOf(name), path);
    s.sync();
}

} // namespace tv
