#include "app/windows.h"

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

template <typename Window> void add(WindowRegistry& registry, const char* id, Services s) {
    registry.add(QString::fromLatin1(id), [s](QWidget* owner) -> QDialog* { return new Window(s, owner); });
}

} // namespace

void registerWindows(WindowRegistry& registry, Services services) {
    add<TF_Auswahl_Gemeinde_WA>(registry, "TF_Auswahl_Gemeinde_WA", services);
    add<TF_Auswahl_User>(registry, "TF_Auswahl_User", services);
    add<TF_WAHL_WECHSELN>(registry, "TF_WAHL_WECHSELN", services);
    add<TF_Hinweis_Erstinstallation>(registry, "TF_Hinweis_Erstinstallation", services);
    add<TF_Stamm_Mandant>(registry, "TF_Stamm_Mandant", services);
    add<TF_Stamm_Grafik>(registry, "TF_Stamm_Grafik", services);
    add<TF_Stamm_Partei>(registry, "TF_Stamm_Partei", services);
    add<TF_Stamm_User>(registry, "TF_Stamm_User", services);
    add<TF_STAMM_PROG>(registry, "TF_STAMM_PROG", services);
    add<TF_Stamm_Wahlart>(registry, "TF_Stamm_Wahlart", services);
    add<TF_Stamm_Wahlbereich>(registry, "TF_Stamm_Wahlbereich", services);
    add<TF_AUSWAHL_WA>(registry, "TF_AUSWAHL_WA", services);
    add<TF_WVS_VTP_KW>(registry, "TF_WVS_VTP_KW", services);
    add<TF_WVS_VTP_DW>(registry, "TF_WVS_VTP_DW", services);
    add<TF_AUSWAHL_WA_WBER>(registry, "TF_AUSWAHL_WA_WBER", services);
    add<TF_STAMM_VERS>(registry, "TF_STAMM_VERS", services);
    add<TF_DRUCK_PROTOKOLL>(registry, "TF_DRUCK_PROTOKOLL", services);
    add<TF_FORM_NDS_KW>(registry, "TF_FORM_NDS_KW", services);
    add<TF_FORM_NDS_DW>(registry, "TF_FORM_NDS_DW", services);
    add<TF_AUSWAHL_WBER>(registry, "TF_AUSWAHL_WBER", services);
    add<TF_AUSWAHL_WBER_BEW>(registry, "TF_AUSWAHL_WBER_BEW", services);
    add<TF_IMPORT_VERZ>(registry, "TF_IMPORT_VERZ", services);
    add<TF_Stamm_Mitglieder>(registry, "TF_Stamm_Mitglieder", services);
    add<TF_STAMM_STR_ORTE>(registry, "TF_STAMM_STR_ORTE", services);
    add<TF_STAMM_STR>(registry, "TF_STAMM_STR", services);
    add<TF_BEW_KW_01>(registry, "TF_BEW_KW_01", services);
    add<TF_BEW_DW_01>(registry, "TF_BEW_DW_01", services);
    add<TF_AUSWAHL_WA_WBER_BEW>(registry, "TF_AUSWAHL_WA_WBER_BEW", services);
    add<TF_PRUEFUNG_WVS>(registry, "TF_PRUEFUNG_WVS", services);
    add<TF_EXPORT_WVS>(registry, "TF_EXPORT_WVS", services);
    add<TF_AUSWAHL_EXPORT_BEW>(registry, "TF_AUSWAHL_EXPORT_BEW", services);
    add<TF_EXPORT_VERZ>(registry, "TF_EXPORT_VERZ", services);
    add<ExportDialog>(registry, "ExportDialog", services);
    add<TF_IMPORT_WVS>(registry, "TF_IMPORT_WVS", services);
}

} // namespace tv
