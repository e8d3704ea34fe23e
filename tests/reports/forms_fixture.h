/*
 * Provides fixtures for form tests. blankPdf writes a minimal one-page PDF whose text fields are
 * AcroForm widgets. FormsTest extends ElectionsTest so that each test starts with a party master
 * row and a matching party code in the context. activeType, addPerson and addTrustedPair then
 * create the election type, candidates and trusted persons through the base fixture's helpers.
 */
#pragma once

// An election with its nomination written straight into the tables: the organisation, the
// party, an election type with areas, trusted persons, candidates and the assembly.
#include "../elections/fixture.h"

namespace tv::test {

// A one-page blank with an AcroForm: the text fields named, and a check box.
inline QByteArray blankPdf(const QStringList& textFields) {
    // Objects are numbered 1 catalog, 2 pages, 3 page, 4 font, and 5 onwards one widget per field.
    // kids holds the widget references (two fields give "5 0 R 6 0 R "). It serves as both the
    // AcroForm /Fields and the page /Annots, so each widget is a field and an annotation at once.
    QList<QByteArray> objects;
    QByteArray kids;
    for (int i = 0; i < textFields.size(); ++i)
        kids += QByteArray::number(5 + i) + " 0 R ";
    // With no fields, the catalog carries no AcroForm and the page no /Annots.
    objects << "<< /Type /Catalog /Pages 2 0 R" +
                   (textFields.isEmpty()
                        ? QByteArray()
                        : " /AcroForm << /Fields [" + kids +
                              "] /DA (/Helv 10 Tf 0 g) /DR << /Font << /Helv 4 0 R >> >> >>") +
                   " >>";
    objects << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842]" +
                   (textFields.isEmpty() ? QByteArray() : " /Annots [" + kids + "]") + " >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    for (int i = 0; i < textFields.size(); ++i) {
        // Each field is 20 points high, and successive fields sit 30 points lower. The first spans
        // y 700–720, the second 670–690. Field names go through toLatin1.
        const QByteArray y = QByteArray::number(700 - 30 * i);
        objects << "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + textFields[i].toLatin1() +
                       ") /Rect [50 " + y + " 400 " + QByteArray::number(720 - 30 * i) +
                       "] /P 3 0 R /DA (/Helv 10 Tf 0 g) /F 4 >>";
    }
    // Each offset is taken before its object is written, so the xref entry points at the object's
    // "N 0 obj" line.
    QByteArray pdf = "%PDF-1.4\n";
    QList<int> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << int(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const int xref = int(pdf.size());
    // Entry 0 is the free-list head, hence the count of objects+1. Every entry is padded to a
    // 10-digit offset so each line has the fixed 20 bytes the format requires.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (int offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

class FormsTest : public ElectionsTest {
protected:
    // Appends a master row when t_stamm is empty and edits the first one otherwise, so the party
    // name is set in both cases. The context party code matches the short name.
    void SetUp() override {
        ElectionsTest::SetUp();
        dm.t_stamm->first();
        if (dm.t_stamm->isEmpty())
            dm.t_stamm->append();
        else
            dm.t_stamm->edit();
        dm.t_stamm->setText("p_bez", "Offene Partei Küstenland");
        dm.t_stamm->setText("p_bez_kurz", "OPK");
        dm.t_stamm->post();
        dm.ctx_party_code = "OPK";
    }

    // The active election type of this kind, with the context values the main window sets.
    QString activeType(const QString& kind = "J") {
        // Any kind other than "J" creates the mayoral type. The context's wahlbereich follows the
        // kind.
        const QString nr = addType(kind == "J" ? "Ratswahl" : "Bürgermeisterwahl", kind);
        dm.ctx_wa_nr = "4";
        dm.ctx_wahlbereich = kind;
        return nr;
    }

    qint64 addPerson(const QString& waNr, const QString& wkNr, const QString& name, const QString& staat,
                     const QString& member) {
        // The first name is fixed, and bew_auswahl is built as "name, Vorname".
        return insert("bew",
                      {"wa_nr", "wk_nr", "bew_nachname", "bew_vorname", "bew_auswahl", "bew_staat_schl",
                       "bew_partei_mitgl"},
                      {waNr, wkNr, name, "Vorname", name + ", Vorname", staat, member});
    }
    qint64 addTrustedPair(const QString& waNr, const QString& wkNr, const QString& first,
                          const QString& second) {
        return insert("vtp", {"wa_nr", "wk_nr", "vt1_nachname", "vt1_vorname", "vt2_nachname", "vt2_vorname"},
                      {waNr, wkNr, first, "Erste", second, "Zweite"});
    }
};

} // namespace tv::test
