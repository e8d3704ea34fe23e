#pragma once

#include "core/window_mode.h"
#include "nominations/trusted_persons.h"
#include "ui/record_editing.h"
#include "ui/takeover_target.h"

class QGroupBox;

namespace tv {

// "Vertrauenspersonen - Kommunalwahlen" and "Vertrauenspersonen - Direktwahlen": the two
// trusted persons of the election type current in t_wahlart, kept in one vtp.db record per
// area (list elections, area chosen in dbcb_1) or per election type (direct elections).
// "Neu" and "Übernahme" are offered only while that record does not exist, so there is
// never a second one.
class TF_WVS_VTP : public RecordEditingWindow, public TakeoverTarget {
    Q_OBJECT
public:
    // The list-election window starts on the area the request names (Area), else on the
    // first area; the direct-election window shows its election type whatever it is for.
    using Request = WindowMode;
    TF_WVS_VTP(Services services, ElectionKind kind, QWidget* owner, Request request);

    void dbcb_1Click(); // an area chosen

    void showTakenOverRecord() override;

protected:
    void fillDerivedFields() override;
    bool deleteCurrent() override;
    void afterDelete() override {}
    void importClick() override;
    void restoreContextRow() override;
    void modeChanged(Mode mode) override;

private:
    QGroupBox* buildPerson(const QString& prefix, const QString& title, const char* panelName,
                           const char* salutationName);
    void FormActivate(WindowMode mode);
    void showArea();
    QString areaNr() const;

    ElectionKind m_kind;
    QString m_electionTypeNr;
    DbLookupCombo* m_areas = nullptr; // list elections only
    QWidget* m_salutation1 = nullptr;
    // False until a record (or the lack of one) is shown: opened with no area, or by a job
    // the window does not know, only "Übernahme" and "Beenden" are offered.
    bool m_showing = false;
    // A list election without areas: its trusted persons would belong to no area, so
    // neither "Neu" nor "Übernahme" is offered.
    bool m_noArea = false;
};

class TF_WVS_VTP_KW : public TF_WVS_VTP {
public:
    explicit TF_WVS_VTP_KW(Services services, QWidget* owner = nullptr, Request request = WindowMode::Menu)
        : TF_WVS_VTP(services, ElectionKind::List, owner, request) {}
};

class TF_WVS_VTP_DW : public TF_WVS_VTP {
public:
    explicit TF_WVS_VTP_DW(Services services, QWidget* owner = nullptr, Request request = WindowMode::Menu)
        : TF_WVS_VTP(services, ElectionKind::Direct, owner, request) {}
};

} // namespace tv
