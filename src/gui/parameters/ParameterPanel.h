#pragma once

#include "gui/parameters/ParameterEdit.h"
#include "settings/ParameterKeys.h"

#include <QTabWidget>
#include <vector>

class QAction;

namespace morvel {

class BackgroundTab;
class CaptionsTab;
class CellsTab;
class Dialogs;
class OptionsTab;
class PagesTab;
class PhotosTab;
class TitleTab;
struct DialogMemory;

// The tabs of sheet parameters, one class a tab, and the program's options on the last. The
// panel holds the parameters as the user set them; the composer gets them as a value.
class ParameterPanel : public QTabWidget {
    Q_OBJECT
public:
    enum Tab { Cells, Captions, Background, Title, Options, Photos, Pages };

    ParameterPanel(Dialogs& dialogs, DialogMemory& memory, QWidget* parent = nullptr);

    // The parameters as the tabs hold them; the JPEG quality is not among them (it keeps its
    // default).
    SheetParameters parameters() const;
    // Puts the parameters into the tabs, the inverse of parameters(). Number boxes, lists, text,
    // the colour and the fonts report no edit; the check boxes come last and report theirs, so
    // that what follows from them (enabled groups, a forgotten background picture) stays.
    void setParameters(const SheetParameters& parameters);

    // Reads the keys of the store's "Parametry" section into the tabs, as the settings file is
    // loaded: each key's value reaches the tabs before the next key is read, and a check box
    // whose state changes reports its edit then, so what follows from it holds for the next key.
    void loadParameters(const IniStore& store);
    // Puts a whole set of parameters (a preset's, a project's) into the tabs through
    // loadParameters, twice, so that a grid of pages is not held to the photo count by the
    // paging turned on after it. withGrid false keeps the columns and rows as they are.
    void applyParameters(SheetParameters parameters, bool withGrid);

    // With no photos every parameter is disabled; with photos each group follows its check box.
    void setPhotoCount(int photos);
    // The grid after an intake of that many photos.
    void resetGrid(int photos);
    GridMaxima gridMaxima() const;

    // Every tab's controls in the order Tab visits them, tab after tab; each tab declares its own.
    std::vector<QWidget*> tabOrder() const;

    OptionsTab& options() const { return *m_options; }
    // "Drukuj…" of the "Strony" tab (Ctrl+P), for the window to take into its actions.
    QAction* printAction() const;

signals:
    void edited(ParameterEdit edit);
    // "Drukuj…" on the "Strony" tab, by its button or its shortcut.
    void printRequested();

private:
    void setBackgroundColour(QRgb colour);
    // With paging on a paper, the cell size boxes show the size the paper gives and are locked.
    void followPaper();

    CellsTab* m_cells = nullptr;
    CaptionsTab* m_captions = nullptr;
    BackgroundTab* m_background = nullptr;
    TitleTab* m_title = nullptr;
    OptionsTab* m_options = nullptr;
    PhotosTab* m_photos = nullptr;
    PagesTab* m_pages = nullptr;
};

} // namespace morvel
