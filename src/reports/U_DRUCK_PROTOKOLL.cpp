/*
 * Confirmation shown after an export: a bold heading and a question above JA and NEIN buttons. The
 * constructor sets the preview callable, which builds report data from the request's rows and
 * opens the template preview with save options. JaClick calls the preview only when the request
 * names a protocol, and accepts in either case.
 */
#include "reports/U_DRUCK_PROTOKOLL.h"

#include "core/dm_lt.h"
#include "reports/catalogue.h"
#include "reports/engine/report_windows.h"
#include "reports/program_output.h"
#include "reports/report_data.h"
#include "ui/guarded.h"
#include "ui/help.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

TF_DRUCK_PROTOKOLL::TF_DRUCK_PROTOKOLL(Services services, QWidget* owner, Request request)
    : QDialog(owner), m_s(services), m_request(std::move(request)) {
    setObjectName(QStringLiteral("F_DRUCK_PROTOKOLL"));
    setWindowTitle(QStringLiteral("Druck - Übergabeprotokoll"));
    setHelpContext(this, 1080);
    // The lambda captures this, so it reads m_s.dm and m_request when it is called, not when it is
    // made.
    m_preview = [this](const QString& path) {
        DmLtReportData data(m_s.dm, m_request.rows);
        report::previewTemplate(path, data, this, previewSaveOptions(m_s.dm, m_s.prompter, path));
    };

    auto* outer = new QVBoxLayout(this);
    auto* done = new QLabel(QStringLiteral("EXPORT BEENDET !"), this);
    done->setObjectName(QStringLiteral("Label1"));
    QFont bold = done->font();
    bold.setBold(true);
    // The label's own point size is scaled by 1.3, so for example 9 pt becomes 11.7 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    done->setFont(bold);
    done->setAlignment(Qt::AlignCenter);
    auto* question = new QLabel(QStringLiteral("Übergabeprotokoll drucken ?"), this);
    question->setObjectName(QStringLiteral("Label2"));
    question->setAlignment(Qt::AlignCenter);
    outer->addWidget(done);
    outer->addWidget(question);

    auto* buttons = new QHBoxLayout;
    auto* yes = new QPushButton(QStringLiteral("JA"), this);
    yes->setObjectName(QStringLiteral("JA"));
    // JA is the default button, so pressing Enter prints.
    yes->setDefault(true);
    auto* no = new QPushButton(QStringLiteral("NEIN"), this);
    no->setObjectName(QStringLiteral("NEIN"));
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    buttons->addStretch();
    outer->addSpacing(8);
    outer->addLayout(buttons);
    connectGuarded(yes, &QPushButton::clicked, this, m_s.prompter, [this] { JaClick(); });
    connectGuarded(no, &QPushButton::clicked, this, m_s.prompter, [this] { NeinClick(); });
    // The dialog is at least 300 pixels wide and keeps its hinted height, and it cannot be
    // resized.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

void TF_DRUCK_PROTOKOLL::JaClick() {
    // When the request has no protocol, JA closes with accept and shows nothing.
    if (m_request.protocol)
        m_preview(templatePath(m_s.dm.ctx_std_report_dir, protocolTemplateName(*m_request.protocol)));
    accept();
}

void TF_DRUCK_PROTOKOLL::NeinClick() { reject(); }

} // namespace tv
