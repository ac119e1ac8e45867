// The "Strony" tab and the settings file: the page keys reach the tab's controls at a start, and
// what the user sets there is written back at the close.
#include "StartupFixture.h"

#include "gui/parameters/ParameterPanel.h"
#include "gui/widgets/Spinner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>

namespace morvel::test {
namespace {

using PagesSettingsTest = StartupFixture;

TEST_F(PagesSettingsTest, PageKeysReachTheTabAndTheTabsValuesAreWrittenBack) {
    writeSettings("[Ustawienia]\r\nWersja=1\r\n[Parametry]\r\nStrony=1\r\nPapier=6\r\n"
                  "PapierSzerokosc=150\r\nPapierWysokosc=120\r\nPapierPoziomo=1\r\nDpi=600\r\n"
                  "MarginesStrony=7\r\n");
    MainWindow& window = start();
    EXPECT_TRUE(control<QCheckBox>("paged")->isChecked());
    EXPECT_EQ(control<QComboBox>("paper")->currentIndex(), static_cast<int>(PaperKind::Custom));
    EXPECT_EQ(control<Spinner>("paperWidth")->value(), 150);
    EXPECT_EQ(control<Spinner>("paperHeight")->value(), 120);
    EXPECT_TRUE(control<QCheckBox>("landscape")->isChecked());
    EXPECT_EQ(control<Spinner>("dpi")->value(), 600);
    EXPECT_EQ(control<Spinner>("pageMargin")->value(), 7);
    EXPECT_EQ(window.sheetParameters().pages.marginMm, 7);

    // As the user: A5, portrait, 150 DPI.
    control<QComboBox>("paper")->setCurrentIndex(static_cast<int>(PaperKind::A5));
    control<QCheckBox>("landscape")->setChecked(false);
    control<Spinner>("dpi")->setValue(150);
    closeWindow();
    const IniStore saved = savedSettings();
    EXPECT_EQ(saved.readInteger("Parametry", "Strony", -1), 1);
    EXPECT_EQ(saved.readInteger("Parametry", "Papier", -1), static_cast<int>(PaperKind::A5));
    EXPECT_EQ(saved.readInteger("Parametry", "PapierPoziomo", -1), 0);
    EXPECT_EQ(saved.readInteger("Parametry", "Dpi", -1), 150);
    EXPECT_EQ(saved.readInteger("Parametry", "MarginesStrony", -1), 7);

    restart();
    EXPECT_EQ(control<QComboBox>("paper")->currentIndex(), static_cast<int>(PaperKind::A5));
    EXPECT_EQ(control<Spinner>("dpi")->value(), 150);
}

} // namespace
} // namespace morvel::test
