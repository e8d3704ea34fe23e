#include "fixture.h"

#include "nominations/trusted_persons.h"

using namespace tv;
using namespace tv::test;

namespace {

class TrustedPersonsTest : public NominationsTest {};

// Exactly "Herr" and "Frau" decide gender and address form; anything else keeps what the
// record held, for a new record and for one that had values.
TEST_F(TrustedPersonsTest, SalutationDecidesGenderAndAddressFormOnlyWhenExact) {
    struct Case {
        QString salutation, before, gender, addressForm;
    };
    const Case cases[] = {
        {"Herr", "", "m", "Herrn"}, {"Frau", "", "w", "Frau"}, {"Frau", "m", "w", "Frau"},
        {"herr", "", "", ""},       {"", "", "", ""},          {"Herr ", "", "", ""},
        {"Dr.", "w", "w", "Frau"},  {"", "m", "m", "Herrn"},
    };
    for (const Case& c : cases) {
        for (const char* prefix : {"vt1_", "vt2_"}) {
            SCOPED_TRACE(QString("%1'%2' over '%3'").arg(prefix, c.salutation, c.before).toStdString());
            Table* vtp = dm.t_vtp;
            vtp->append();
            if (c.before == "m" || c.before == "w") {
                vtp->setText(QString(prefix) + "geschl", c.before);
                vtp->setText(QString(prefix) + "anrede_02", c.before == "m" ? "Herrn" : "Frau");
            }
            vtp->setText(QString(prefix) + "anrede", c.salutation);
            deriveSalutation(vtp, prefix);
            EXPECT_EQ(vtp->text(QString(prefix) + "geschl"), c.gender);
            EXPECT_EQ(vtp->text(QString(prefix) + "anrede_02"), c.addressForm);
            const QString other = prefix == QString("vt1_") ? "vt2_" : "vt1_";
            EXPECT_EQ(vtp->text(other + "geschl"), ""); // the other person is left alone
            vtp->cancel();
        }
    }
}

} // namespace
