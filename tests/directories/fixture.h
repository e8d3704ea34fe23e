#pragma once

// A started data module with an organisation, the party and an active election type, and
// member and street workbooks written by the test itself.
#include "../common/data_root.h"

#include "directories/U_IMPORT_VERZ.h"

#include <QFile>
#include <QListWidget>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace tv::test {

using Sheet = QList<QStringList>; // row 1 is the heading

// Writes the rows as text cells of the first sheet of an .xlsx workbook.
inline void writeWorkbook(const QString& path, const Sheet& rows) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Tabelle1");
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(),
                                       nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// A row whose cells stand in the given columns ({"D", "Meier"}, {"AL", "03.07.1967"}).
inline QStringList rowWith(std::initializer_list<std::pair<const char*, QString>> cells) {
    QStringList row;
    for (const auto& [letters, value] : cells) {
        int index = 0;
        for (const char* p = letters; *p; ++p)
            index = index * 26 + (*p - 'A' + 1);
        while (row.size() < index)
            row << QString();
        row[index - 1] = value;
    }
    return row;
}

class DirectoriesTest : public DataRootTest {
protected:
    void SetUp() override {
        DataRootTest::SetUp();
        ASSERT_TRUE(dm.t_mitglieder->isOpen());
        dm.t_stamm->edit();
        dm.t_stamm->setText("p_bez", "Offene Partei Kommunal");
        dm.t_stamm->setText("p_bez_kurz", "OPK");
        dm.t_stamm->post();
        dm.t_mandant->append();
        dm.t_mandant->setText("beh_bez_01", "OV Mitte");
        dm.t_mandant->setText("auswahl", "OV Mitte");
        dm.t_mandant->setText("md_kennz", "X");
        dm.t_mandant->post();
        host.factories["TF_IMPORT_VERZ"] = [this](QWidget* owner) {
            return new TF_IMPORT_VERZ(services, owner, host.requested<ImportRequest>());
        };
        host.opened.clear();
        prompter.messages.clear();
    }

    // An election type of the organisation, marked active; kind "J" (list) or "N" (direct).
    QString addElectionType(const QString& kind, const QString& bez = "Ratswahl") {
        dm.t_wahlart->append();
        dm.t_wahlart->setText("md_nr", dm.t_mandant->text("md_nr"));
        dm.t_wahlart->setText("wahlart_bez", bez);
        dm.t_wahlart->setText("wahlgeb_bez", "Stadt Hameln");
        dm.t_wahlart->setText("wahlbereich", kind);
        dm.t_wahlart->setText("wa_kennz", "X");
        dm.t_wahlart->post();
        dm.ctx_wahlbereich = kind;
        return dm.t_wahlart->text("nr");
    }

    void addArea(const QString& typeNr, const QString& number, const QString& bez) {
        dm.t_wahlbereich->append();
        dm.t_wahlbereich->setText("wahlart_nr", typeNr);
        dm.t_wahlbereich->setText("wahlber_nr", number);
        dm.t_wahlbereich->setText("wahlber_bez", bez);
        dm.t_wahlbereich->setText("auswahl", number + " - " + bez);
        dm.t_wahlbereich->post();
    }

    // The file chooser, when opened, picks this file of the test's directory (and the
    // rebuild choice); an empty name leaves it with "Abbrechen".
    void chooseFile(const QString& fileName, bool rebuild = false) {
        host.uses["TF_IMPORT_VERZ"] = [this, fileName, rebuild](QDialog* d) {
            auto* chooser = static_cast<TF_IMPORT_VERZ*>(d);
            if (fileName.isEmpty()) {
                click(chooser, "Abbrechen");
                return;
            }
            chooser->setDirectory(tmp.path());
            auto* files = chooser->findChild<QListWidget*>("FileListBox1");
            auto found = files->findItems(fileName, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << fileName.toStdString();
            files->setCurrentItem(found[0]);
            if (rebuild)
                click(chooser, "rb_neu_aufbauen");
            click(chooser, "Weiter");
        };
    }

    QString file(const QString& name) const { return tmp.filePath(name); }
};

} // namespace tv::test
