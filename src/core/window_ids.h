/*
 * Holds one QString constant per window, each spelling out its own name, for the ids that
 * WindowHost::open takes; start-up, for instance, passes TF_Hinweis_Erstinstallation to it. The
 * constants are inline variables, so every file that includes this header shares one object per id
 * instead of getting its own copy. Windows refer to each other only through these constants, so a
 * value and the name registered for that window have to stay spelled alike.
 */
#pragma once

// The ids by which windows open each other through the WindowHost: the class name of each
// window, registered once by the application.

#include <QString>

namespace tv::window_id {

inline const QString TF_Auswahl_Gemeinde_WA = QStringLiteral("TF_Auswahl_Gemeinde_WA");
inline const QString TF_Auswahl_User = QStringLiteral("TF_Auswahl_User");
inline const QString TF_WAHL_WECHSELN = QStringLiteral("TF_WAHL_WECHSELN");
// Opened by createDataModule when there is no organisation, no active election or no p_bez master
// value.
inline const QString TF_Hinweis_Erstinstallation = QStringLiteral("TF_Hinweis_Erstinstallation");
inline const QString TF_Stamm_Mandant = QStringLiteral("TF_Stamm_Mandant");
inline const QString TF_Stamm_Grafik = QStringLiteral("TF_Stamm_Grafik");
inline const QString TF_Stamm_Partei = QStringLiteral("TF_Stamm_Partei");
inline const QString TF_Stamm_User = QStringLiteral("TF_Stamm_User");
inline const QString TF_STAMM_PROG = QStringLiteral("TF_STAMM_PROG");
inline const QString TF_Stamm_Wahlart = QStringLiteral("TF_Stamm_Wahlart");
inline const QString TF_Stamm_Wahlbereich = QStringLiteral("TF_Stamm_Wahlbereich");
inline const QString TF_AUSWAHL_WA = QStringLiteral("TF_AUSWAHL_WA");
inline const QString TF_WVS_VTP_KW = QStringLiteral("TF_WVS_VTP_KW");
inline const QString TF_WVS_VTP_DW = QStringLiteral("TF_WVS_VTP_DW");
inline const QString TF_AUSWAHL_WA_WBER = QStringLiteral("TF_AUSWAHL_WA_WBER");
inline const QString TF_STAMM_VERS = QStringLiteral("TF_STAMM_VERS");
inline const QString TF_DRUCK_PROTOKOLL = QStringLiteral("TF_DRUCK_PROTOKOLL");
inline const QString TF_FORM_NDS_KW = QStringLiteral("TF_FORM_NDS_KW");
inline const QString TF_FORM_NDS_DW = QStringLiteral("TF_FORM_NDS_DW");
inline const QString TF_AUSWAHL_WBER = QStringLiteral("TF_AUSWAHL_WBER");
inline const QString TF_AUSWAHL_WBER_BEW = QStringLiteral("TF_AUSWAHL_WBER_BEW");
inline const QString TF_IMPORT_VERZ = QStringLiteral("TF_IMPORT_VERZ");
inline const QString TF_Stamm_Mitglieder = QStringLiteral("TF_Stamm_Mitglieder");
inline const QString TF_STAMM_STR_ORTE = QStringLiteral("TF_STAMM_STR_ORTE");
inline const QString TF_STAMM_STR = QStringLiteral("TF_STAMM_STR");
inline const QString TF_BEW_KW_01 = QStringLiteral("TF_BEW_KW_01");
inline const QString TF_BEW_DW_01 = QStringLiteral("TF_BEW_DW_01");
inline const QString TF_AUSWAHL_WA_WBER_BEW = QStringLiteral("TF_AUSWAHL_WA_WBER_BEW");
inline const QString TF_PRUEFUNG_WVS = QStringLiteral("TF_PRUEFUNG_WVS");
inline const QString TF_EXPORT_WVS = QStringLiteral("TF_EXPORT_WVS");
inline const QString TF_AUSWAHL_EXPORT_BEW = QStringLiteral("TF_AUSWAHL_EXPORT_BEW");
inline const QString TF_EXPORT_VERZ = QStringLiteral("TF_EXPORT_VERZ");
// The one id without the TF_ prefix; its value equals its name like every other.
inline const QString ExportDialog = QStringLiteral("ExportDialog");
inline const QString TF_IMPORT_WVS = QStringLiteral("TF_IMPORT_WVS");

} // namespace tv::window_id
