// Qt's own texts speak German like the rest of the program.
#include "core/translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(Translations, StandardButtonsAreGerman) {
    ASSERT_TRUE(tv::installGermanTranslations(*qApp));
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), "Speichern");
}
