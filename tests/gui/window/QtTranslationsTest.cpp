// Qt's own Polish texts: the standard buttons of dialogs read Polish once the start-up has
// loaded them.
#include "gui/window/QtTranslations.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <string>

namespace morvel::test {
namespace {

// The button's text as shown, without its mnemonic mark.
std::string Shown(const QAbstractButton* button) {
    QString text = button->text();
    // Turns a label such as "&Anuluj" into "Anuluj", so the checks don't depend on which letter is
    // the mnemonic.
    text.remove(QLatin1Char('&'));
    return text.toStdString();
}

TEST(QtTranslationsTest, StandardButtonsReadPolishOnceLoaded) {
    const QString file =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_pl.qm");
    // The translation file comes with the Qt installation, so its absence skips the test instead
    // of failing it.
    if (!QFileInfo::exists(file)) {
        GTEST_SKIP() << file.toStdString()
                     << " is not installed (qt6-translations-l10n, scripts/install-deps.sh)";
    }
    {
        // This has to come before the loading, which acts on the application shared by the whole
        // process. Seeing English here shows that the Polish below comes from LoadQtTranslations
        // and not from the environment.
        QDialogButtonBox before(QDialogButtonBox::Cancel);
        ASSERT_EQ(Shown(before.button(QDialogButtonBox::Cancel)), "Cancel")
            << "English before the translations are loaded";
    }

    ASSERT_TRUE(LoadQtTranslations(*QCoreApplication::instance()));

    // Built only after the loading, because a standard button gets its text when it is created.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save |
                             QDialogButtonBox::Open);
    EXPECT_EQ(Shown(buttons.button(QDialogButtonBox::Cancel)), "Anuluj");
    EXPECT_EQ(Shown(buttons.button(QDialogButtonBox::Save)), "Zachowaj"); // Qt's word for Save
    EXPECT_EQ(Shown(buttons.button(QDialogButtonBox::Open)), "Otwórz");
    // The message box is never shown; constructing it is enough to create its buttons with their
    // texts.
    QMessageBox question(QMessageBox::Question, QStringLiteral("Morvel"), QStringLiteral("?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(Shown(question.button(QMessageBox::Cancel)), "Anuluj");
    EXPECT_EQ(Shown(question.button(QMessageBox::Yes)), "Tak");
    EXPECT_EQ(Shown(question.button(QMessageBox::No)), "Nie");
}

} // namespace
} // namespace morvel::test
