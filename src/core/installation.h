#pragma once

#include <QString>

namespace tv {

// True when root (with trailing separator) holds a Master store.
bool isInstallation(const QString& root);

// Creates an installation under root from the delivered defaults: the directory layout,
// both stores with every table, the reference data (lands with Niedersachsen marked, the
// election module "4" active and marked, the states), the single party row, the blank
// picture and the delivered report templates. Existing files are left alone.
void createInstallation(const QString& root);

// True for the nationality key of a member state of the European Union other than Germany
// ("000"), as the delivered states list them.
bool isEuMemberState(const QString& stateKey);

// The delivered module rows: wa_nr, designation and the five relative directories.
struct ModuleDef {
    QString waNr, bezeichnung, dataDir, pdfDir, reportDir, importDir, exportDir;
};
ModuleDef deliveredModule();

// Copies the delivered report templates into dir without replacing existing ones.
void deliverReportTemplates(const QString& resourceDir, const QString& dir);

// Writes the program's PDF manuals (tvp_help.pdf, tvp_kurzanleitung.pdf) into root, replacing
// those of another program version.
void deliverManuals(const QString& root);

} // namespace tv
