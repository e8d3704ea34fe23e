#pragma once

#include <QHash>
#include <QString>

namespace tv {

// Where the named stores (tvw_stamm, tvw_work) point. The desktop program keeps its
// registrations between runs; the command-line tool keeps them in memory only.
class StoreRegistry {
public:
    virtual ~StoreRegistry() = default;
    virtual bool has(const QString& name) const = 0;
    virtual QString path(const QString& name) const = 0;
    virtual void set(const QString& name, const QString& path) = 0;
};

class MemoryRegistry : public StoreRegistry {
public:
    bool has(const QString& name) const override { return m_paths.contains(name); }
    QString path(const QString& name) const override { return m_paths.value(name); }
    void set(const QString& name, const QString& path) override { m_paths[name] = path; }

private:
    QHash<QString, QString> m_paths;
};

// Kept in the program's own settings file (QSettings), group "Datenbanken".
class SettingsRegistry : public StoreRegistry {
public:
    bool has(const QString& name) const override;
    QString path(const QString& name) const override;
    void set(const QString& name, const QString& path) override;
};

} // namespace tv
