/*
 * Lays out a new installation: directories, the Master store filled with reference rows, the
 * Election stores with empty tables, then report templates, a blank picture and manuals from the
 * program's resources. Tables are created only when missing, reference rows go only into empty
 * tables, and templates only where no file exists, so a rerun over a partial installation
 * completes it. Manuals are replaced whenever their size differs. On a server the stores are built
 * in a StoreStaging area and published; on files they are built in place. Errors surface as
 * StoreError with a German text.
 */
#include "core/installation.h"

#include "core/paths.h"
#include "files/error.h"
#include "files/output_file.h"
#include "store/schema.h"
#include "store/staging.h"
#include "store/store.h"
#include "store/table.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace tv {

namespace {

// One delivered nationality: its key, the country name and the adjective, written into staat.DB.
struct State {
    const char* key;
    const char* name;
    const char* adjective;
};

// Nationality keys of the federal statistical office: Germany and the member states of the
// European Union, whose citizens may stand in communal elections.
constexpr State kStates[] = {
    {"000", "Deutschland", "deutsch"},
    {"124", "Belgien", "belgisch"},
    {"125", "Bulgarien", "bulgarisch"},
    {"126", "Dänemark", "dänisch"},
    {"127", "Estland", "estnisch"},
    {"128", "Finnland", "finnisch"},
    {"129", "Frankreich", "französisch"},
    {"134", "Griechenland", "griechisch"},
    {"135", "Irland", "irisch"},
    {"137", "Italien", "italienisch"},
    {"130", "Kroatien", "kroatisch"},
    {"139", "Lettland", "lettisch"},
    {"142", "Litauen", "litauisch"},
    {"143", "Luxemburg", "luxemburgisch"},
    {"145", "Malta", "maltesisch"},
    {"148", "Niederlande", "niederländisch"},
    {"151", "Österreich", "österreichisch"},
    {"152", "Polen", "polnisch"},
    {"153", "Portugal", "portugiesisch"},
    {"154", "Rumänien", "rumänisch"},
    {"157", "Schweden", "schwedisch"},
    {"155", "Slowakei", "slowakisch"},
    {"131", "Slowenien", "slowenisch"},
    {"161", "Spanien", "spanisch"},
    {"164", "Tschechien", "tschechisch"},
    {"165", "Ungarn", "ungarisch"},
    {"181", "Zypern", "zyprisch"},
};

// Written in this order with numbers from 1, so Niedersachsen gets bl_nr 1, the land that
// fillMaster marks and gives the coat of arms.
constexpr const char* kLands[] = {
    "Niedersachsen",
    "Baden-Württemberg",
    "Bayern",
    "Berlin",
    "Brandenburg",
    "Bremen",
    "Hamburg",
    "Hessen",
    "Mecklenburg-Vorpommern",
    "Nordrhein-Westfalen",
    "Rheinland-Pfalz",
    "Saarland",
    "Sachsen",
    "Sachsen-Anhalt",
    "Schleswig-Holstein",
    "Thüringen",
};

// The delivered coat of arms of the first land, a picture of our own.
QByteArray coatOfArms() {
    // Read from the program's resources; a missing resource stops the fill with a StoreError.
    QFile f(QStringLiteral(":/pictures/wappen.png"));
    if (!f.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Das Wappen fehlt in den Programmdaten."));
    return f.readAll();
}

// mkpath also succeeds when the directory already exists, so only a failure to make it throws.
void mkdir(const QString& dir) {
    if (!QDir().mkpath(dir))
        throw StoreError(directoryNotMadeText(dir));
}

void createTables(Store& store, const QList<TableDef>& defs) {
    // All missing tables are made in one transaction and existing ones are left as they are;
    // commit is reached only when every create succeeded.
    Store::Transaction tx(store);
    for (const TableDef& def : defs)
        if (!store.tableExists(def.fileName))
            store.createTable(def);
    tx.commit();
}

// Each of the four tables is filled only when empty, so a rerun adds no duplicate rows, and a
// table that has rows keeps them even when they differ from the delivered ones.
void fillMaster(Store& store) {
    Table lands(&store, QStringLiteral("Bundesland.DB"));
    lands.open();
    if (lands.isEmpty()) {
        int nr = 1;
        for (const char* land : kLands) {
            lands.append();
            lands.setText(QStringLiteral("bl_nr"), QString::number(nr));
            lands.setText(QStringLiteral("bundesland"), QString::fromUtf8(land));
            // Only the first land gets the mark "X" and the picture.
            if (nr == 1) {
                lands.setText(QStringLiteral("kennz"), QStringLiteral("X"));
                lands.setPicture(QStringLiteral("wappen"), coatOfArms());
            }
            lands.post();
            ++nr;
        }
    }
    Table modules(&store, QStringLiteral("wahlen.db"));
    modules.open();
    if (modules.isEmpty()) {
        // The single module row comes from deliveredModule, with kz_land "1", wa_aktiv "J" and
        // wa_kennz "X".
        const ModuleDef m = deliveredModule();
        modules.append();
        modules.setText(QStringLiteral("wa_nr"), m.waNr);
        modules.setText(QStringLiteral("wa_bez"), m.bezeichnung);
        modules.setText(QStringLiteral("kz_land"), QStringLiteral("1"));
        modules.setText(QStringLiteral("wa_aktiv"), QStringLiteral("J"));
        modules.setText(QStringLiteral("wa_kennz"), QStringLiteral("X"));
        modules.setText(QStringLiteral("wa_pfad_d"), m.dataDir);
        modules.setText(QStringLiteral("wa_pfad_p"), m.pdfDir);
        modules.setText(QStringLiteral("wa_pfad_r"), m.reportDir);
        modules.setText(QStringLiteral("wa_pfad_im"), m.importDir);
        modules.setText(QStringLiteral("wa_pfad_ex"), m.exportDir);
        modules.post();
    }
    Table states(&store, QStringLiteral("staat.DB"));
    states.open();
    if (states.isEmpty()) {
        // Rows go in array order, which is not key order (Kroatien, key 130, follows Italien, key
        // 137).
        for (const State& s : kStates) {
            states.append();
            states.setText(QStringLiteral("staat_schl"), QString::fromLatin1(s.key));
            states.setText(QStringLiteral("staat_bez"), QString::fromUtf8(s.name));
            states.setText(QStringLiteral("staat_angeh"), QString::fromUtf8(s.adjective));
            states.post();
        }
    }
    Table party(&store, QStringLiteral("stamm.DB"));
    party.open();
    // One row whose name, directory and logo are all empty.
    if (party.isEmpty()) {
        party.append();
        party.setText(QStringLiteral("p_bez"), QString());
        party.setText(QStringLiteral("str_verz"), QString());
        party.setPicture(QStringLiteral("logo"), QByteArray());
        party.post();
    }
}

// Creates the store at dir, opens it under a temporary name and adds every election table that is
// missing.
void createElectionStore(const QString& dir) {
    Store::createAt(dir);
    Store store(QStringLiteral("tvw_install"));
    store.setPath(dir);
    store.activate();
    createTables(store, schema::electionTables());
}

// The installation's stores (dirs: the Master store's, then the Election stores') under root.
void createStores(const QString& root, const QStringList& dirs) {
    // dirs.first() is the Master store; every later entry becomes an Election store.
    const QString masterDir = joinPath(root, dirs.first());
    Store::createAt(masterDir);
    {
        Store master(QStringLiteral("tvw_install_master"));
        master.setPath(masterDir);
        master.activate();
        createTables(master, schema::masterTables());
        // The reference rows go in one transaction after the tables exist, since fillMaster opens
        // those tables.
        Store::Transaction tx(master);
        fillMaster(master);
        tx.commit();
    }
    for (const QString& dir : dirs.mid(1))
        createElectionStore(joinPath(root, dir));
}

} // namespace

// Germany's key "000" is in the table but answers false, and any key not in the table is false as
// well.
bool isEuMemberState(const QString& stateKey) {
    for (const State& s : kStates)
        if (stateKey == QLatin1String(s.key))
            return stateKey != QLatin1String("000");
    return false;
}

ModuleDef deliveredModule() {
    // Relative paths with backslashes, as written into wahlen.db by fillMaster.
    return {QStringLiteral("4"),
            QStringLiteral("Kommunalwahlen Niedersachsen"),
            QStringLiteral("NDS\\KW\\4\\DAT"),
            QStringLiteral("NDS\\KW\\4\\PDF"),
            QStringLiteral("NDS\\KW\\4\\REP"),
            QStringLiteral("NDS\\KW\\4\\IMPORT"),
            QStringLiteral("NDS\\KW\\4\\EXPORT")};
}

bool isInstallation(const QString& root) {
    // An empty root never counts; otherwise the Master store under DATEN must exist.
    return !root.isEmpty() && Store::existsAt(joinPath(root, QStringLiteral("DATEN")));
}

void deliverReportTemplates(const QString& resourceDir, const QString& dir) {
    QDirIterator it(resourceDir, QDir::Files);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = QDir(dir).filePath(QFileInfo(src).fileName());
        // A file already present in dir is kept, even when it differs; a copied file gets
        // read-write for its owner and read for group and others.
        if (!QFileInfo::exists(dst)) {
            QFile::copy(src, dst);
            QFile::setPermissions(dst,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
}

void deliverManuals(const QString& root) {
    QDirIterator it(QStringLiteral(":/manuals"), QDir::Files);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = QDir(root).filePath(QFileInfo(src).fileName());
        // A manual of the same size as the delivered one counts as current and is kept; any other
        // is removed and copied anew, and a failed copy throws.
        if (QFileInfo(dst).size() == QFileInfo(src).size())
            continue;
        QFile::remove(dst);
        if (!QFile::copy(src, dst))
            throw StoreError(QStringLiteral("Die Datei „%1“ kann nicht angelegt werden.")
                                 .arg(QDir::toNativeSeparators(dst)));
        QFile::setPermissions(dst,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

void createInstallation(const QString& root) {
    const ModuleDef m = deliveredModule();
    // The Master store, the provisional Election store under NDS\KW\0\DAT and the module's data
    // directory; the module's other four directories are made alongside.
    const QStringList storeDirs{QStringLiteral("DATEN"), QStringLiteral("NDS\\KW\\0\\DAT"), m.dataDir};
    for (const QString& d : storeDirs + QStringList{m.pdfDir, m.reportDir, m.importDir, m.exportDir})
        mkdir(joinPath(root, d));
    if (Store::onServer()) {
        // Workstations starting at once, or a copy arriving meanwhile: the stores of whoever
        // puts them in place first are kept, and nobody sees a half-made installation.
        StoreStaging staging(root);
        createStores(staging.root(), storeDirs);
        staging.publish(storeDirs, false);
    } else {
        createStores(root, storeDirs);
    }
    // Templates and the other files follow once the stores exist, on either path.
    deliverReportTemplates(QStringLiteral(":/reports"), joinPath(root, m.reportDir));

    const QString std = joinPath(root, QStringLiteral("std_reports"));
    mkdir(std);
    // leer.bmp is a 4x4 white bitmap, made only when missing; a failed save throws.
    const QString blank = QDir(std).filePath(QStringLiteral("leer.bmp"));
    if (!QFileInfo::exists(blank)) {
        QImage white(4, 4, QImage::Format_RGB32);
        white.fill(Qt::white);
        if (!white.save(blank, "BMP"))
            throw StoreError(QStringLiteral("Die Datei „%1“ kann nicht angelegt werden.")
                                 .arg(QDir::toNativeSeparators(blank)));
    }
    deliverReportTemplates(QStringLiteral(":/std_reports"), std);
    deliverManuals(root);
}

} // namespace tv
