// The report font the program carries: every style is built in and loads as the family the
// reports ask for, so a system without DejaVu still prints forms with it.
#include "core/fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <gtest/gtest.h>

TEST(CarriedFonts, EveryStyleLoadsAsDejaVuSans) {
    for (const char* file :
         {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}) {
        SCOPED_TRACE(file);
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + QLatin1String(file));
        ASSERT_NE(id, -1);
        EXPECT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{"DejaVu Sans"});
        QFontDatabase::removeApplicationFont(id);
    }
    EXPECT_TRUE(tv::installCarriedFonts());
}
