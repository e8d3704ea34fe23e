#pragma once

#include "core/services.h"

#include <QDialog>

#include <functional>

namespace tv {

// "Druck - Übergabeprotokoll": offered after an export. "JA" runs the handover
// protocol the export named in ctx_mode from the standard report directory and
// closes; "NEIN" only closes.
class TF_DRUCK_PROTOKOLL : public QDialog {
    Q_OBJECT
public:
    explicit TF_DRUCK_PROTOKOLL(Services services, QWidget* owner = nullptr);

    // Shows a template's preview; the modal preview unless replaced (tests).
    using Preview = std::function<void(const QString& path)>;
    void setPreview(Preview preview) { m_preview = std::move(preview); }

    void JaClick();
    void NeinClick();

private:
    Services m_s;
    Preview m_preview;
};

} // namespace tv
