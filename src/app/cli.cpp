/*
 * Runs the program's functions without windows. runCli takes the global options, finds the named
 * command in cliCommands(), builds a DmLt over a MemoryRegistry with a console prompter and a host
 * that opens nothing, and runs the command inside guard. Each command takes its options from the
 * remaining arguments and answers a wrong call through usageError with exit code 2. Results go to
 * standard output and notes to standard error. Any error counted by the prompter turns the exit
 * code into the command's failure code. Many commands set filters and current rows on DmLt tables
 * before calling shared functions, so the order of steps decides what those functions see.
 */
#include "app/cli.h"

#include "core/copy_installation.h"
#include "core/installation.h"
#include "core/startup.h"
#include "directories/member_import.h"
#include "directories/street_import.h"
#include "exchange/handover.h"
#include "exchange/master_data.h"
#include "files/error.h"
#include "nominations/nomination_check.h"
#include "reports/catalogue.h"
#include "reports/engine/report_engine.h"
#include "reports/form_data.h"
#include "reports/form_runs.h"
#include "reports/forms.h"
#include "reports/pdf_form_fill.h"
#include "reports/report_data.h"
#include "sheets/sheet_reader.h"
#include "store/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>

namespace tv {

namespace {

// Messages go to standard error; questions are answered "Nein", so nothing is done that
// nobody confirmed.
class ConsolePrompter : public Prompter {
public:
    explicit ConsolePrompter(QTextStream& err) : m_err(err) {}
    void information(const QString& text) override { say(text); }
    // Every question is printed with the answer in brackets and gets false, so a shared function
    // that asks for confirmation takes its "no" branch.
    bool warningYesNo(const QString& text) override {
        say(text + QStringLiteral(" (Nein)"));
        return false;
    }
    bool confirmYesCancel(const QString& text) override {
        say(text + QStringLiteral(" (Abbrechen)"));
        return false;
    }
    void error(const QString& text) override {
        say(QStringLiteral("Fehler: ") + text);
        // runCli reads this count after start-up and after the command; any error makes the
        // process end with the command's failure code, even if the command returned 0.
        ++errors;
    }
    int errors = 0;

private:
    void say(QString text) {
        // Message texts may break lines with \r; it becomes \n for the console.
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        m_err << text << Qt::endl;
    }
    QTextStream& m_err;
};

// Whether a connection (a URI or key=value pairs) carries its password along.
bool carriesPassword(const QString& conninfo) {
    static const QRegularExpression pair(QStringLiteral(R"((^|[\s?&])password\s*=)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const bool uri = conninfo.startsWith(QLatin1String("postgresql://")) ||
                     conninfo.startsWith(QLatin1String("postgres://"));
    return (uri && !QUrl(conninfo).password().isEmpty()) || pair.match(conninfo).hasMatch();
}

// Every user of the computer can read a program's arguments in the process list.
void warnOfPassword(QTextStream& err, const QString& conninfo, const char* where) {
    if (carriesPassword(conninfo))
        err << "Warnung: Das Kennwort " << where
            << " ist in der Prozessliste für alle Benutzer dieses Rechners sichtbar. Es gehört in die "
               "Passwortdatei von libpq (~/.pgpass, unter Windows %APPDATA%\\postgresql\\pgpass.conf).\n";
}

// Windows are not opened by the command-line tool.
class NoWindows : public WindowHost {
public:
    using WindowHost::open;
    // Every window request returns an empty QVariant, and has() reports no window as available.
    QVariant open(const QString&, QWidget*, const QVariant&) override { return {}; }
    bool has(const QString&) const override { return false; }
};

int info(CliContext& c, const QStringList&) {
    DmLt& dm = c.dm;
    // A table that is not open prints an empty value and is not read.
    auto field = [](Table* t, const char* f) { return t->isOpen() ? t->text(QLatin1String(f)) : QString(); };
    c.out << "Land: " << field(dm.t_bundesland, "bundesland") << '\n';
    c.out << "Wahlmodul: " << field(dm.t_wahlen, "wa_bez") << '\n';
    c.out << "Organisation: " << field(dm.t_mandant, "auswahl") << '\n';
    c.out << "Partei: " << field(dm.t_stamm, "p_bez") << '\n';
    c.out << "Wahlart: " << field(dm.t_wahlart, "wahlart_ausw") << '\n';
    c.out << "Benutzer: " << field(dm.t_user, "user_name") << '\n';
    c.out << "Statuszeile 1: " << dm.statusLine1() << '\n';
    c.out << "Statuszeile 2: " << dm.statusLine2() << '\n';
    // The context fields as pairs of printed name and pointer, written out in this order.
    const std::pair<const char*, const QString*> values[] = {
        {"ctx_base_dir", &dm.ctx_base_dir},
        {"ctx_wa_nr", &dm.ctx_wa_nr},
        {"ctx_kz_land", &dm.ctx_kz_land},
        {"ctx_wahlbereich", &dm.ctx_wahlbereich},
        {"ctx_pdf_dir", &dm.ctx_pdf_dir},
        {"ctx_report_dir", &dm.ctx_report_dir},
        {"ctx_std_report_dir", &dm.ctx_std_report_dir},
        {"ctx_import_dir", &dm.ctx_import_dir},
        {"ctx_export_dir", &dm.ctx_export_dir},
        {"ctx_party_code", &dm.ctx_party_code},
    };
    for (const auto& [name, value] : values)
        c.out << name << ": " << *value << '\n';
    c.out << "Tabellen:\n";
    for (const QString& name : dm.tableNames()) {
        Table* t = dm.tableByName(name);
        // Each table shows its file name and record count, or "nicht geöffnet" when it is closed.
        c.out << "  " << t->fileName() << ": "
              << (t->isOpen() ? QString::number(t->recordCount()) : QStringLiteral("nicht geöffnet")) << '\n';
    }
    return 0;
}

// Takes "--name VALUE" out of args; empty when it is not there.
QString takeOption(QStringList& args, const QString& name) {
    // Only the first occurrence is taken. When the name is the last argument with no value after
    // it, nothing is removed and the result is empty, e.g. ["x", "--out"] stays as it is; callers
    // treat empty as absent.
    const int i = int(args.indexOf(name));
    if (i < 0 || i + 1 >= args.size())
        return {};
    const QString value = args[i + 1];
    args.remove(i, 2);
    return value;
}

// Removes every occurrence, so a repeated flag counts once.
bool takeFlag(QStringList& args, const QString& name) { return args.removeAll(name) > 0; }

int usageError(CliContext& c, const char* usage) {
    // Exit code 2 marks a wrong call; the line shows the global --data-root before the command's
    // own form.
    c.err << "Aufruf: tessavon-cli --data-root VERZEICHNIS " << usage << '\n';
    return 2;
}

// The data rows of the first sheet as the imports see them: row 1 skipped, cells by tabs.
int readSheetCommand(CliContext& c, const QStringList& args) {
    if (args.size() != 1)
        return usageError(c, "read-sheet DATEI");
    QStringList notes;
    readSheet(
        args[0],
        [&](int row, const QStringList& cells) {
            // readSheet numbers rows from 1; row 1 is skipped and the cells of each other row are
            // joined by tabs.
            if (row > 1)
                c.out << cells.join(QLatin1Char('\t')) << '\n';
        },
        &notes);
    for (const QString& note : notes)
        c.err << "Hinweis: " << note << '\n';
    return 0;
}

int importMembersCommand(CliContext& c, const QStringList& arguments) {
    QStringList args = arguments;
    // Options come out first, so the file should be all that is left; a null layout from
    // findMemberLayout is answered like any wrong call.
    const MemberLayoutDef* layout = findMemberLayout(takeOption(args, QStringLiteral("--layout")));
    const bool rebuild = takeFlag(args, QStringLiteral("--rebuild"));
    if (!layout || args.size() != 1)
        return usageError(c, "import-members --layout qav|opk|zaf|neutral [--rebuild] DATEI");
    QStringList notes;
    const int rows = importMembers(c.dm, layout->layout, args[0], rebuild, &notes);
    for (const QString& note : notes)
        c.err << "Hinweis: " << note << '\n';
    // The summary gets the imported row count and the member table's total after the import.
    c.out << memberImportSummary(rows, c.dm.t_mitglieder->recordCount()) << '\n';
    return 0;
}

int importStreetsCommand(CliContext& c, const QStringList& arguments) {
    QStringList args = arguments;
    const QString place = takeOption(args, QStringLiteral("--place"));
    if (place.isEmpty() || args.size() != 1)
        return usageError(c, "import-streets --place ORT DATEI");
    // The place is given by name and turned into its number; an unknown name is an error with exit
    // code 1, not a usage error.
    const QString placeNr = placeNrByName(c.dm, place);
    if (placeNr.isEmpty()) {
        c.prompter.error(QStringLiteral("Der Ort „%1“ ist im Straßenbestand nicht vorhanden.").arg(place));
        return 1;
    }
    QStringList notes;
    const int rows = importStreets(c.dm, args[0], placeNr, &notes);
    for (const QString& note : notes)
        c.err << "Hinweis: " << note << '\n';
    c.out << rows << " Straßen eingelesen\n";
    return 0;
}

// Renders a template over the data root's tables into a file whose extension names the
// format. "--filter TABLE:FIELD=VALUE" sets a filter with the value bound; several on one
// table are joined with AND.
int renderCommand(CliContext& c, const QStringList& arguments) {
    QStringList args = arguments;
    const QString out = takeOption(args, QStringLiteral("--out"));
    QMap<Table*, Filter> filters;
    // Calls takeOption until no --filter is left, taking every occurrence. For "TAB:nr=5" colon is
    // 3 and equals 6, giving table "TAB", field "nr" and value "5"; the value is everything after
    // the first "=", so it may contain further "=".
    for (QString filterText; !(filterText = takeOption(args, QStringLiteral("--filter"))).isEmpty();) {
        const int colon = int(filterText.indexOf(QLatin1Char(':')));
        const int equals = int(filterText.indexOf(QLatin1Char('=')));
        // Rejects a missing or leading colon (colon -1 or 0), a missing "=", an "=" before the
        // colon, and an empty field name such as "TAB:=5".
        if (colon <= 0 || equals <= colon + 1) {
            c.prompter.error(
                QStringLiteral("Der Filter „%1“ hat nicht die Form TABELLE:FELD=WERT.").arg(filterText));
            return 1;
        }
        const QString tableName = filterText.left(colon);
        const QString field = filterText.mid(colon + 1, equals - colon - 1);
        Table* table = c.dm.tableByName(tableName);
        if (!table) {
            c.prompter.error(QStringLiteral("Die Tabelle „%1“ ist unbekannt.").arg(tableName));
            return 1;
        }
        // The table is opened before hasField so that its fields are known.
        table->open();
        if (!table->hasField(field)) {
            c.prompter.error(QStringLiteral("Die Tabelle „%1“ hat kein Feld „%2“.").arg(tableName, field));
            return 1;
        }
        const Filter condition = Filter::eq(field, filterText.mid(equals + 1));
        // operator[] inserts an empty Filter on first use; the first condition replaces it, and
        // later ones on the same table are joined with AND.
        Filter& filter = filters[table];
        filter = filter.isEmpty() ? condition : filter && condition;
    }
    // Option checks come after the filters, so a malformed filter is reported with exit code 1
    // even when --out is missing.
    if (out.isEmpty() || args.size() != 1)
        return usageError(c, "render VORLAGE --out DATEI [--filter TABELLE:FELD=WERT ...]");
    // the letters and protocols over the scratch table read its last contents
    if (!c.dm.T_export->isOpen() && c.dm.tvw_work.tableExists(c.dm.T_export->fileName()))
        c.dm.T_export->open();
    // Filters are set only after all of them parsed, so a rejected filter leaves every table as it
    // was.
    for (auto it = filters.begin(); it != filters.end(); ++it)
        it.key()->setFilter(it.value());
    DmLtReportData data(c.dm);
    for (const QString& note : report::renderTemplateToFile(templatePath(args[0]), data, out))
        c.err << "Hinweis: " << note << '\n';
    return 0;
}

// Prints a form of the catalogue for the active election type as the forms window does: the
// area by its number (required when the type has several), a single candidate by its key.
int formCommand(CliContext& c, const QStringList& arguments) {
    QStringList args = arguments;
    const QString out = takeOption(args, QStringLiteral("--out"));
    const QString area = takeOption(args, QStringLiteral("--area"));
    const QString candidate = takeOption(args, QStringLiteral("--candidate"));
    if (out.isEmpty() || args.size() != 1)
        return usageError(c, "form FORMULAR [--area NR] [--candidate NR] --out DATEI.pdf");
    const CatalogueForm form = catalogueForm(args[0]);
    DmLt& dm = c.dm;
    auto fail = [&](const QString& text) {
        c.prompter.error(text);
        return 1;
    };
    if (form.code.isEmpty())
        return fail(QStringLiteral("Das Formular „%1“ gibt es nicht.").arg(args[0]));
    if (dm.t_wahlart->isEmpty())
        return fail(QStringLiteral("Es ist keine Wahlart ausgewählt."));
    // Any wahlbereich other than "J" counts as a direct election.
    const bool direct = dm.t_wahlart->text(QStringLiteral("wahlbereich")) != QLatin1String("J");
    if (!form.forAllKinds && form.direct != direct)
        return fail(QStringLiteral("Das Formular „%1“ gehört zu den %2; die ausgewählte Wahlart ist eine %3.")
                        .arg(args[0],
                             form.direct ? QStringLiteral("Direktwahlen") : QStringLiteral("Kommunalwahlen"),
                             direct ? QStringLiteral("Direktwahl") : QStringLiteral("Kommunalwahl")));
    const QString typeNr = dm.t_wahlart->text(QStringLiteral("nr"));
    dm.t_wahlbereich->setFilter(Filter::eq(QStringLiteral("wahlart_nr"), typeNr));
    // locate makes the named area current; in a list election that row supplies wk_nr for the
    // candidate filter below.
    if (!area.isEmpty() && !dm.t_wahlbereich->locate(QStringLiteral("wahlber_nr"), area))
        return fail(QStringLiteral("Der Wahlbereich „%1“ gehört nicht zur ausgewählten Wahlart.").arg(area));
    if (form.perArea && dm.t_wahlbereich->isEmpty())
        return fail(QStringLiteral("Kein Wahlbereich definiert!"));
    // Several areas without --area is an error; a type with exactly one area is accepted without
    // it.
    if (form.perArea && area.isEmpty() && dm.t_wahlbereich->recordCount() > 1)
        return fail(QStringLiteral("Die Wahlart hat mehrere Wahlbereiche; wählen Sie einen mit --area NR."));
    // The candidate key is searched among the type's rows, and in a list election only within the
    // current area, so the same key in another area is not found.
    if (!candidate.isEmpty()) {
        Filter rows = Filter::eq(QStringLiteral("wa_nr"), typeNr);
        if (!direct)
            rows = rows &&
                   Filter::eq(QStringLiteral("wk_nr"), dm.t_wahlbereich->text(QStringLiteral("wahlber_nr")));
        dm.t_bew->setFilter(rows);
        if (!dm.t_bew->locate(QStringLiteral("nr"), candidate))
            return fail(QStringLiteral("Der Bewerber „%1“ ist hier nicht vorhanden.").arg(candidate));
    }
    // The second argument tells runCatalogueForm whether a single candidate was chosen; the lambda
    // renders the form's template from the report directory into --out, and a non-empty returned
    // message means failure.
    const QString message = runCatalogueForm(dm, form, !candidate.isEmpty(), [&] {
        DmLtReportData data(dm);
        report::renderTemplateToFile(templatePath(dm.ctx_report_dir, form.templateName), data, out);
    });
    if (!message.isEmpty())
        return fail(message);
    c.out << "Formular geschrieben: " << out << '\n';
    return 0;
}

// The rows a form reads, chosen as the forms windows choose them: the areas of the active
// election type with the one numbered NR current, its candidates and trusted persons (those
// of the type in a direct election) with the candidate whose key is NR current, the assembly
// of the type. Returns false after a message when a number is not there.
bool chooseFormRows(CliContext& c, const QString& area, const QString& candidate) {
    DmLt& dm = c.dm;
    const bool list = dm.t_wahlart->text(QStringLiteral("wahlbereich")) == QLatin1String("J");
    dm.t_wahlbereich->setFilter(areasOfTypeBlock(dm));
    if (!area.isEmpty() && !dm.t_wahlbereich->locate(QStringLiteral("wahlber_nr"), area)) {
        c.prompter.error(
            QStringLiteral("Der Wahlbereich „%1“ ist in dieser Wahlart nicht vorhanden.").arg(area));
        return false;
    }
    const Filter rows = list ? areaBlock(dm) : typeBlock(dm);
    dm.t_bew->setFilter(rows);
    dm.t_vtp->setFilter(rows);
    dm.t_vers->setFilter(typeBlock(dm));
    if (!candidate.isEmpty() && !dm.t_bew->locate(QStringLiteral("nr"), candidate)) {
        c.prompter.error(QStringLiteral("Der Bewerber „%1“ ist hier nicht vorhanden.").arg(candidate));
        return false;
    }
    return true;
}

// The form data file of a form code; with --fill also the filled copy of the blank, beside
// the data file under the same name with ".pdf".
int fdfCommand(CliContext& c, const QStringList& arguments) {
    QStringList args = arguments;
    const QString out = takeOption(args, QStringLiteral("--out"));
    const QString area = takeOption(args, QStringLiteral("--area"));
    const QString candidate = takeOption(args, QStringLiteral("--candidate"));
    const QString blank = takeOption(args, QStringLiteral("--fill"));
    if (out.isEmpty() || args.size() != 1)
        return usageError(c, "fdf FORMULAR [--area NR] [--candidate NR] --out DATEI [--fill BLANKO.pdf]");
    if (!chooseFormRows(c, area, candidate))
        return 1;
    // The values are read after chooseFormRows set filters and current rows, with today's short
    // date.
    const QList<FormFieldValue> values = formFieldValues(c.dm, shortDateToday());
    writeFormDataFile(out, args[0], values);
    c.out << "Formulardaten geschrieben: " << out << '\n';
    if (blank.isEmpty())
        return 0;
    const QFileInfo info(out);
    // E.g. --out "/tmp/a.fdf" puts the copy at "/tmp/a.pdf"; completeBaseName drops only the last
    // suffix, so "a.b.fdf" gives "a.b.pdf".
    const QString copy = info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
    const FilledForm filled = fillPdfForm(blank, copy, values);
    // A blank without form fields is an error with exit code 1, although the data file has already
    // been written.
    if (filled.fieldsInBlank == 0) {
        c.prompter.error(QStringLiteral("Das Blankoformular „%1“ enthält keine Formularfelder.").arg(blank));
        return 1;
    }
    c.out << "Ausgefülltes Formular geschrieben: " << copy << " (" << filled.fieldsSet << " von "
          << filled.fieldsInBlank << " Feldern)\n";
    return 0;
}

// The kind named on the command line: "kw" list elections, "dw" direct elections.
bool masterKind(const QString& name, MasterKind* kind) {
    // kind is written only when the name is valid.
    if (name != QLatin1String("kw") && name != QLatin1String("dw"))
        return false;
    *kind = name == QLatin1String("kw") ? MasterKind::List : MasterKind::Direct;
    return true;
}

// Hands the candidates of the active election type over as the windows do, without the
// dialog: the file goes where --out says, and export.db logs it for the protocol.
int handoverCommand(CliContext& c, const QStringList& arguments) {
    QStringList args = arguments;
    const QString out = takeOption(args, QStringLiteral("--out"));
    const QString area = takeOption(args, QStringLiteral("--area"));
    const QStringList receivers{"gemeinde", "tvr", "korvina"};
    // The receiver's index in this list is cast to Receiver, so the list order decides the value:
    // "gemeinde" 0, "tvr" 1, "korvina" 2. A wrong argument count or an unknown name gives -1 and a
    // usage error.
    const int r = args.size() == 1 ? int(receivers.indexOf(args[0])) : -1;
    if (out.isEmpty() || r < 0)
        return usageError(c, "handover tvr|korvina|gemeinde [--area NR] --out DATEI");
    const Receiver receiver = Receiver(r);
    // An empty --area means no area is chosen; handoverPossible gives its own reason through the
    // prompter.
    if (!handoverPossible(c.dm, c.prompter, {!area.isEmpty(), area}))
        return 1;
    const Handover h = planHandover(c.dm, receiver, !area.isEmpty(), area);
    const Query rows = handoverSelection(c.dm, h);
    // Lossy records are only reported; the file stays written, and the run still logs and returns
    // 0.
    const QStringList lossy = writeHandoverFile(rows, receiver, out);
    if (!lossy.isEmpty())
        c.prompter.information(lossyRecordsMessage(lossy));
    writeExportLog(c.dm, out, h.kindText);
    c.out << rows.recordCount() << " Zeilen in " << QDir::toNativeSeparators(out) << " geschrieben ("
          << h.kindText << ")\n";
    return 0;
}

int exportMasterCommand(CliContext& c, const QStringList& arguments) {
    QStringList args = arguments;
    const QString out = takeOption(args, QStringLiteral("--out"));
    MasterKind kind;
    if (out.isEmpty() || args.size() != 1 || !masterKind(args[0], &kind))
        return usageError(c, "export-master kw|dw --out DATEI");
    // Without an organisation record the export gets an empty md_nr.
    const QString mdNr =
        c.dm.t_mandant->isEmpty() ? QString() : c.dm.t_mandant->text(QStringLiteral("md_nr"));
    c.out << exportMasterData(c.dm, kind, mdNr, out) << " Zeilen geschrieben\n";
    return 0;
}

int backupCommand(CliContext& c, const QStringList& arguments) {
    QStringList args = arguments;
    const QString out = takeOption(args, QStringLiteral("--out"));
    if (out.isEmpty() || !args.isEmpty())
        return usageError(c, "backup --out DATEI");
    if (c.dm.t_wahlart->isEmpty()) {
        c.prompter.error(QStringLiteral("Es ist keine Wahlart aktiv."));
        return 1;
    }
    // The backup covers the nr of the current election-type record.
    c.out << backupElectionType(c.dm, c.dm.t_wahlart->text(QStringLiteral("nr")), out)
          << " Zeilen gesichert\n";
    return 0;
}

int importMasterCommand(CliContext& c, const QStringList& args) {
    MasterKind kind;
    if (args.size() != 2 || !masterKind(args[0], &kind))
        return usageError(c, "import-master kw|dw DATEI");
    const int rows = importMasterData(c.dm, c.prompter, kind, args[1]);
    // A negative count means the import refused, with its reason already given through the
    // prompter.
    if (rows < 0)
        return 1;
    c.out << rows << " Zeilen eingelesen\n";
    return 0;
}

int restoreCommand(CliContext& c, const QStringList& args) {
    if (args.size() != 1)
        return usageError(c, "restore DATEI");
    // The count is printed and 0 returned whatever it is; errors reported through the prompter
    // still change the exit code in runCli.
    c.out << restoreElectionType(c.dm, c.prompter, args[0]) << " Zeilen eingelesen\n";
    return 0;
}

// The check of the nominations of the active election type (with --all of every type of the
// organisation): the deadline, each finding on a line of its own and the counts; with --out
// also the printed list. Exit code 0 without "Fehler", 1 with one, 2 when the check failed.
// Copies the installation of the data root to another site and lists what it copied.
int copyTo(CliContext& c, const StoreSite& to) {
    // The source is the server connection in use together with the data root's base directory.
    const StoreSite from{Store::serverConnection(), c.dm.ctx_base_dir};
    int rows = 0;
    const QList<CopiedTable> copied = copyInstallation(from, to);
    for (const CopiedTable& t : copied) {
        // Each copied table shows its store, name, row count and the first 16 characters of its
        // checksum; the totals follow.
        c.out << QDir::toNativeSeparators(t.store) << '/' << t.table << ": " << t.rows
              << " Zeilen, Prüfsumme " << t.checksum.left(16) << '\n';
        rows += t.rows;
    }
    c.out << "Kopiert und verglichen: " << copied.size() << " Tabellen, " << rows << " Zeilen.\n";
    return 0;
}

int copyToPostgresCommand(CliContext& c, const QStringList& args) {
    if (args.size() != 1)
        return usageError(c, "copy-to-postgresql VERBINDUNG");
    warnOfPassword(c.err, args[0], "in der VERBINDUNG");
    // The target keeps the data root's base directory; only the connection differs.
    return copyTo(c, {args[0], c.dm.ctx_base_dir});
}

int copyToSqliteCommand(CliContext& c, const QStringList& args) {
    if (args.size() != 1)
        return usageError(c, "copy-to-sqlite VERZEICHNIS");
    // An empty connection with the target directory made absolute.
    return copyTo(c, {QString(), QDir(args[0]).absolutePath()});
}

int checkCommand(CliContext& c, const QStringList& arguments) {
    QStringList args = arguments;
    const bool all = takeFlag(args, QStringLiteral("--all"));
    const QString out = takeOption(args, QStringLiteral("--out"));
    if (!args.isEmpty())
        return usageError(c, "check [--all] [--out DATEI]");
    const QStringList types = typesToCheck(c.dm, all);
    // No type to check ends with 2, the same code as a failed check.
    if (types.isEmpty()) {
        c.prompter.error(QStringLiteral("Es ist keine Wahlart aktiv."));
        return 2;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const CheckResult result = checkNominations(c.dm, types, now);
    for (const Deadline& d : result.deadlines)
        c.out << d.typeName << ": " << deadlineText(d, now) << '\n';
    for (const Finding& f : result.findings)
        c.out << findingLine(f) << '\n';
    c.out << summaryText(result) << '\n';
    if (!out.isEmpty()) {
        const auto data = checkReportData(c.dm, result, now);
        for (const QString& note : report::renderTemplateToFile(checkReportPath(c.dm), *data, out))
            c.err << "Hinweis: " << note << '\n';
    }
    // Any counted error gives 1, otherwise 0.
    return result.errors > 0 ? 1 : 0;
}

void usage(QTextStream& err) {
    err << "Aufruf: tessavon-cli --data-root VERZEICHNIS [--database postgresql://…] [--workstation NAME] "
           "BEFEHL [ARGUMENTE]\n\n"
           "Ohne --database arbeitet das Programm auf dem Datenbankserver der Einstellungen, ohne einen "
           "solchen auf den Dateien unter VERZEICHNIS. Auf dem Server wählt jeder Arbeitsplatz "
           "(--workstation, "
           "sonst der der Einstellungen) Land, Organisation, Wahlmodul und Wahlart für sich.\n\nBefehle:\n";
    // One line per command, taken from the same list that runCli searches.
    for (const CliCommand& c : cliCommands())
        err << "  " << c.usage << '\n';
}

} // namespace

QList<CliCommand> cliCommands() {
    // Each entry holds name, usage line and handler; only check sets a failure code of its own, 2,
    // so a failed start-up or run of check stays apart from its exit code 1 for errors found.
    return {
        {QStringLiteral("info"), QStringLiteral("info    Land, Wahlmodul, Kontext und Tabellen anzeigen"),
         info},
        {QStringLiteral("read-sheet"),
         QStringLiteral("read-sheet DATEI    Datenzeilen einer Tabellendatei anzeigen (ohne Zeile 1)"),
         readSheetCommand},
        {QStringLiteral("import-members"),
         QStringLiteral(
             "import-members --layout qav|opk|zaf|neutral [--rebuild] DATEI    Mitglieder einlesen"),
         importMembersCommand},
        {QStringLiteral("import-streets"),
         QStringLiteral("import-streets --place ORT DATEI    Straßen eines Ortes einlesen"),
         importStreetsCommand},
        {QStringLiteral("render"),
         QStringLiteral(
             "render VORLAGE --out DATEI [--filter TABELLE:FELD=WERT ...]    Vorlage als PDF, HTML, "
             "Text, CSV, RTF oder .xlsx ausgeben"),
         renderCommand},
        {QStringLiteral("form"),
         QStringLiteral("form FORMULAR [--area NR] [--candidate NR] --out DATEI.pdf    Amtliches Formular "
                        "(052559 … 052999) der ausgewählten Wahlart drucken"),
         formCommand},
        {QStringLiteral("fdf"),
         QStringLiteral("fdf FORMULAR [--area NR] [--candidate NR] --out DATEI [--fill BLANKO.pdf]    "
                        "Formulardaten (FDF) schreiben, mit --fill auch das ausgefüllte PDF-Formular"),
         fdfCommand},
        {QStringLiteral("handover"),
         QStringLiteral(
             "handover tvr|korvina|gemeinde [--area NR] --out DATEI    Bewerber der aktiven Wahlart "
             "übergeben"),
         handoverCommand},
        {QStringLiteral("export-master"),
         QStringLiteral("export-master kw|dw --out DATEI    Stammdaten der Wahlarten exportieren"),
         exportMasterCommand},
        {QStringLiteral("backup"), QStringLiteral("backup --out DATEI    Aktive Wahlart sichern"),
         backupCommand},
        {QStringLiteral("import-master"),
         QStringLiteral("import-master kw|dw DATEI    Stammdaten der Wahlbehörde einlesen"),
         importMasterCommand},
        {QStringLiteral("restore"), QStringLiteral("restore DATEI    Gesicherte Wahlart rücksichern"),
         restoreCommand},
        {QStringLiteral("copy-to-postgresql"),
         QStringLiteral(
             "copy-to-postgresql VERBINDUNG    Die Installation in eine leere PostgreSQL-Datenbank "
             "kopieren (postgresql://rolle@server/datenbank) und Tabelle für Tabelle vergleichen"),
         copyToPostgresCommand},
        {QStringLiteral("copy-to-sqlite"),
         QStringLiteral("copy-to-sqlite VERZEICHNIS    Die Installation in SQLite-Dateien unter VERZEICHNIS "
                        "kopieren, etwa für einen Laptop, und Tabelle für Tabelle vergleichen"),
         copyToSqliteCommand},
        {QStringLiteral("check"),
         QStringLiteral("check [--all] [--out DATEI]    Wahlvorschläge der aktiven Wahlart (mit --all aller "
                        "Wahlarten der Organisation) prüfen; Rückgabe 0 ohne Fehler, 1 mit Fehlern, 2 bei "
                        "Abbruch"),
         checkCommand, 2},
    };
}

int runCli(const QStringList& arguments) {
    QTextStream out(stdout), err(stderr);
    // Drops the program name. takeOption searches the whole list, so the global options may stand
    // anywhere, even after the command name, and are removed before the command sees its
    // arguments.
    QStringList args = arguments.mid(1);
    const QString root = takeOption(args, QStringLiteral("--data-root"));
    const QString database = takeOption(args, QStringLiteral("--database"));
    QString workstation = takeOption(args, QStringLiteral("--workstation"));
    // An empty --database carries no password, so this warns only for a connection that was given.
    warnOfPassword(err, database, "in --database");
    if (root.isEmpty() || args.isEmpty()) {
        usage(err);
        return 2;
    }
    const QString command = args.takeFirst();
    const QList<CliCommand> commands = cliCommands();
    auto it = std::find_if(commands.begin(), commands.end(),
                           [&](const CliCommand& c) { return c.name == command; });
    if (it == commands.end()) {
        err << "Unbekannter Befehl: " << command << '\n';
        usage(err);
        return 2;
    }

    ConsolePrompter prompter(err);
    NoWindows host;
    MemoryRegistry registry; // never re-points the desktop program's stores
    DmLt dm(registry);
    dm.ctx_party_code = QStringLiteral("OPK");
    // The root is made absolute and created if missing; a failure here already returns the
    // command's failure code.
    QString dir = QDir(root).absolutePath();
    if (!QDir().mkpath(dir)) {
        err << "Das Verzeichnis " << root << " kann nicht angelegt werden.\n";
        return it->failure;
    }
    // Both directory paths get a trailing slash. Without --database the stored database setting
    // applies, and the workstation name comes from the settings only when a database is in use and
    // none was given.
    StartupPaths paths{dir + QLatin1Char('/'), dir + QLatin1Char('/'),
                       database.isEmpty() ? databaseSetting() : database, workstation};
    if (!paths.database.isEmpty() && paths.workstation.isEmpty())
        paths.workstation = workstationSetting();
    createDataModule(dm, paths, prompter, host);
    // Errors reported while the data module starts end the run before the command.
    if (prompter.errors)
        return it->failure;
    CliContext context{dm, prompter, out, err};
    int rc = it->failure;
    // guard gives false when the command did not complete, and rc then falls back to the failure
    // code.
    if (!guard(prompter, [&] { rc = it->run(context, args); }))
        rc = it->failure;
    out.flush();
    // Any error reported during the command overrides even a 0 returned by it.
    return prompter.errors ? it->failure : rc;
}

} // namespace tv
