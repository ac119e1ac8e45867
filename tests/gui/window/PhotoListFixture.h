#pragma once

#include "MainWindowFixture.h"
#include "gui/list/PhotoListView.h"

#include <QSize>
#include <QString>
#include <string>
#include <vector>

class QHeaderView;

namespace morvel::test {

// A file-system path as the dialogs hand it over.
QString OnScreen(const std::string& path);

// The main window with helpers to make photo files and folders, and to read and set the photo
// list's rows, selection and focus mark.
class PhotoListFixture : public MainWindowFixture {
public:
    // Writes a JPEG (or, for a ".bmp" name, a bitmap) of the given size; folders are made.
    std::string writePhoto(const QString& relative, QSize size = {120, 90});
    std::string writeFile(const QString& relative, const std::string& bytes);
    std::string makeFolder(const QString& relative);

    // Chooses these files in the picture dialog of "Dodaj pliki" and waits for the intake.
    void addFiles(const std::vector<std::string>& paths);
    // Adds one photo through the picture dialog and checks that exactly it was appended: nothing
    // an earlier (perhaps failed) intake collected comes in with it.
    void expectAnIntakeAddsOnly(const std::string& photo);

    // Photos at paths that need not exist (the sketch opens no photo).
    static std::vector<Photo> fakePhotos(const std::vector<std::string>& names);

    PhotoListView* listView() const;
    QHeaderView* listHeader() const;
    // The list as file-name parts, in order.
    std::vector<std::string> names() const;
    std::vector<std::string> paths() const;
    std::vector<int> selectedRows() const;
    int focusRow() const;
    // Selects exactly these rows and puts the focus mark on a row (-1: none), as a user would
    // have left them.
    void select(const std::vector<int>& rows, int focus = -1);
    // Puts the keyboard focus into the list, where the menu's shortcuts act.
    void focusList();
    // The centre of a row in the list's viewport.
    QPoint rowCentre(int row) const;
};

} // namespace morvel::test
