#pragma once

#include "core/services.h"
#include "reports/protocol.h"

#include <QDialog>

#include <functional>

namespace tv {

// "Druck - Übergabeprotokoll": offered after an export. "JA" runs the handover
// protocol of the request from the standard report directory, over the rows the export
// wrote, and closes; "NEIN" only closes.
class TF_DRUCK_PROTOKOLL : public QDialog {
    Q_OBJECT
public:
    using Request = ProtocolRequest;
    TF_DRUCK_PROTOKOLL(Services services, QWidget* owner, Request request);

    // Shows a template's preview; the modal preview unless replaced (tests).
    using Preview = std::function<void(const QString& path)>;
    void setPreview(Preview preview) { m_preview = std::move(preview); }

    void JaClick();
    void NeinClick();

private:
    Services m_s;
    Request m_request;
    Preview m_preview;
};

} // namespace tv
