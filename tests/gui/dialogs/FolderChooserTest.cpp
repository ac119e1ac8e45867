// The folder chooser ("Wybierz katalog") as the user meets it: Qt's own dialog on the folder
// preselected, which only chooses a folder and makes none.
#include "gui/dialogs/QtDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace morvel::test {
namespace {

// What the chooser showed while it was open.
struct ChooserSeen {
    bool opened = false;
    QString title;
    QString folder;
    bool createFolderButtonShown = false;
    bool newFolderCommandEnabled = false;
};

// Opens the chooser on the folder; answer() acts on the open dialog as the user would.
QString Choose(const QString& preselected, ChooserSeen& seen,
               const std::function<void(QDialog&)>& answer) {
    QTimer::singleShot(0, [&seen, answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        seen.opened = true;
        seen.title = dialog->windowTitle();
        seen.folder = dialog->directory().absolutePath();
        const auto* button = dialog->findChild<QWidget*>(QStringLiteral("newFolderButton"));
        seen.createFolderButtonShown = button != nullptr && button->isVisibleTo(dialog);
        for (const QAction* action : dialog->findChildren<QAction*>()) {
            if (action->objectName() == QStringLiteral("qt_new_folder_action")) {
                seen.newFolderCommandEnabled = action->isEnabled();
            }
        }
        answer(*dialog);
    });
    QtDialogs dialogs;
    return dialogs.getExistingDirectory(nullptr, QStringLiteral("Wybierz katalog"), preselected);
}

TEST(FolderChooserTest, OpensOnThePreselectedFolderWithNoWayToCreateOne) {
    const QTemporaryDir folder;
    ChooserSeen seen;
    const QString chosen = Choose(folder.path(), seen, [](QDialog& dialog) { dialog.reject(); });

    ASSERT_TRUE(seen.opened) << "no file dialog was opened";
    EXPECT_EQ(seen.title, QStringLiteral("Wybierz katalog"));
    EXPECT_EQ(seen.folder, QDir(folder.path()).absolutePath());
    EXPECT_FALSE(seen.createFolderButtonShown) << "the create-folder button is shown";
    EXPECT_FALSE(seen.newFolderCommandEnabled) << "the menu can still create a folder";
    EXPECT_TRUE(chosen.isEmpty()) << "cancelled";
}

TEST(FolderChooserTest, AcceptingGivesTheFolderShown) {
    const QTemporaryDir folder;
    ChooserSeen seen;
    const QString chosen = Choose(folder.path(), seen, [](QDialog& dialog) { dialog.accept(); });

    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(QDir(chosen).absolutePath(), QDir(folder.path()).absolutePath());
}

} // namespace
} // namespace morvel::test
