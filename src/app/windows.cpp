/*
 * Ties each window id to a factory, so the host can build a window from an id, an owner widget and
 * a request packed in a QVariant. One template builds the factory for every window type. At
 * compile time it checks whether the type declares a nested Request type. Windows that do get the
 * QVariant converted to that type; the others are built from the services and the owner alone.
 * Each call to registerWindows adds every window of the program under its constant from window_id,
 * so menus and windows can open each other without including each other's headers.
 */
#include "app/windows.h"
#include "core/window_ids.h"

#include "app/U_Auswahl_Gemeinde_WA.h"
#include "app/U_Auswahl_User.h"
#include "app/U_Hinweis_Erstinstallation.h"
#include "app/U_WAHL_WECHSELN.h"
#include "directories/U_IMPORT_VERZ.h"
#include "directories/U_STAMM_STR.h"
#include "directories/U_STAMM_STR_ORTE.h"
#include "directories/U_Stamm_Mitglieder.h"
#include "elections/U_AUSWAHL_WA.h"
#include "elections/U_Stamm_Wahlart.h"
#include "elections/U_Stamm_Wahlbereich.h"
#include "exchange/U_AUSWAHL_EXPORT_BEW.h"
#include "exchange/U_EXPORT_VERZ.h"
#include "exchange/U_EXPORT_WVS.h"
#include "exchange/U_IMPORT_WVS.h"
#include "exchange/export_dialog.h"
#include "masterdata/U_STAMM_PROG.h"
#include "masterdata/U_Stamm_Grafik.h"
#include "masterdata/U_Stamm_Mandant.h"
#include "masterdata/U_Stamm_Partei.h"
#include "masterdata/U_Stamm_User.h"
#include "nominations/U_AUSWAHL_WA_WBER.h"
#include "nominations/U_AUSWAHL_WA_WBER_BEW.h"
#include "nominations/U_BEW_01.h"
#include "nominations/U_PRUEFUNG_WVS.h"
#include "nominations/U_STAMM_VERS.h"
#include "nominations/U_WVS_VTP.h"
#include "reports/U_AUSWAHL_WBER.h"
#include "reports/U_AUSWAHL_WBER_BEW.h"
#include "reports/U_DRUCK_PROTOKOLL.h"
#include "reports/U_FORM_NDS_DW.h"
#include "reports/U_FORM_NDS_KW.h"
#include "ui/window_host.h"

namespace tv {

namespace {

// A chooser names what it serves as its Request type and is made with it.
template <typename Window> void add(WindowRegistry& registry, const QString& id, Services s) {
    // The lambda copies the Services by value, so the factory does not depend on the argument
    // passed to registerWindows; it returns a new dialog each time it is called.
    registry.add(id, [s](QWidget* owner, const QVariant& request) -> QDialog* {
        // Chosen per type at compile time. QVariant::value yields a default-constructed Request
        // when the variant holds no convertible value, so a window opened without a request still
        // gets built.
        if constexpr (requires { typename Window::Request; })
            return new Window(s, owner, request.value<typename Window::Request>());
        else
            return new Window(s, owner);
    });
}

} // namespace

// Must run before the host opens any window by id; main calls it right after building the services
// and before the main window exists.
void registerWindows(WindowRegistry& registry, Services services) {
    add<TF_Auswahl_Gemeinde_WA>(registry, window_id::TF_Auswahl_Gemeinde_WA, services);
    add<TF_Auswahl_User>(registry, window_id::TF_Auswahl_User, services);
    add<TF_WAHL_WECHSELN>(registry, window_id::TF_WAHL_WECHSELN, services);
    add<TF_Hinweis_Erstinstallation>(registry, window_id::TF_Hinweis_Erstinstallation, services);
    add<TF_Stamm_Mandant>(registry, window_id::TF_Stamm_Mandant, services);
    add<TF_Stamm_Grafik>(registry, window_id::TF_Stamm_Grafik, services);
    add<TF_Stamm_Partei>(registry, window_id::TF_Stamm_Partei, services);
    add<TF_Stamm_User>(registry, window_id::TF_Stamm_User, services);
    add<TF_STAMM_PROG>(registry, window_id::TF_STAMM_PROG, services);
    add<TF_Stamm_Wahlart>(registry, window_id::TF_Stamm_Wahlart, services);
    add<TF_Stamm_Wahlbereich>(registry, window_id::TF_Stamm_Wahlbereich, services);
    add<TF_AUSWAHL_WA>(registry, window_id::TF_AUSWAHL_WA, services);
    // The KW and DW variants are separate types, each under its own id, so callers pick the
    // variant by id.
    add<TF_WVS_VTP_KW>(registry, window_id::TF_WVS_VTP_KW, services);
    add<TF_WVS_VTP_DW>(registry, window_id::TF_WVS_VTP_DW, services);
    add<TF_AUSWAHL_WA_WBER>(registry, window_id::TF_AUSWAHL_WA_WBER, services);
    add<TF_STAMM_VERS>(registry, window_id::TF_STAMM_VERS, services);
    add<TF_DRUCK_PROTOKOLL>(registry, window_id::TF_DRUCK_PROTOKOLL, services);
    add<TF_FORM_NDS_KW>(registry, window_id::TF_FORM_NDS_KW, services);
    add<TF_FORM_NDS_DW>(registry, window_id::TF_FORM_NDS_DW, services);
    add<TF_AUSWAHL_WBER>(registry, window_id::TF_AUSWAHL_WBER, services);
    add<TF_AUSWAHL_WBER_BEW>(registry, window_id::TF_AUSWAHL_WBER_BEW, services);
    add<TF_IMPORT_VERZ>(registry, window_id::TF_IMPORT_VERZ, services);
    add<TF_Stamm_Mitglieder>(registry, window_id::TF_Stamm_Mitglieder, services);
    add<TF_STAMM_STR_ORTE>(registry, window_id::TF_STAMM_STR_ORTE, services);
    add<TF_STAMM_STR>(registry, window_id::TF_STAMM_STR, services);
    // As above, one type and id per variant.
    add<TF_BEW_KW_01>(registry, window_id::TF_BEW_KW_01, services);
    add<TF_BEW_DW_01>(registry, window_id::TF_BEW_DW_01, services);
    add<TF_AUSWAHL_WA_WBER_BEW>(registry, window_id::TF_AUSWAHL_WA_WBER_BEW, services);
    add<TF_PRUEFUNG_WVS>(registry, window_id::TF_PRUEFUNG_WVS, services);
    add<TF_EXPORT_WVS>(registry, window_id::TF_EXPORT_WVS, services);
    add<TF_AUSWAHL_EXPORT_BEW>(registry, window_id::TF_AUSWAHL_EXPORT_BEW, services);
    add<TF_EXPORT_VERZ>(registry, window_id::TF_EXPORT_VERZ, services);
    add<ExportDialog>(registry, window_id::ExportDialog, services);
    // A new window needs both its header included above and one line here with its window_id
    // constant.
    add<TF_IMPORT_WVS>(registry, window_id::TF_IMPORT_WVS, services);
}

} // namespace tv
