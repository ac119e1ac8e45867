#pragma once

#include "gui/parameters/ParameterEdit.h"

#include <QWidget>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QPushButton;

namespace morvel {

class Spinner;

// The "Strony" tab: paging, the paper (a named size or a custom width x height in millimetres),
// its orientation, the resolution and the page margins, and the "Drukuj…" command. The paper's
// controls take part only with paging on, the custom sides only for a custom paper.
// The command is an action (Ctrl+P) that the button triggers; the window takes it into its own
// actions so that the shortcut works whatever tab is shown.
class PagesTab : public QWidget {
    Q_OBJECT
public:
    explicit PagesTab(QWidget* parent = nullptr);

    // The controls in the order Tab visits them: down each column, the columns left to right
    // (paging and orientation, the paper, its sides, the resolution, the margin and "Drukuj…").
    std::vector<QWidget*> tabOrder() const;

    void writeInto(SheetParameters& parameters) const;
    // Sets the controls without reporting edits.
    void showValues(const SheetParameters& parameters);
    // Without photos there is nothing to lay on pages or to print.
    void setPhotosPresent(bool present);
    // "Drukuj…": enabled with photos; triggering it emits printRequested.
    QAction* printAction() const { return m_printAction; }

signals:
    void edited(ParameterEdit edit);
    void printRequested();

private:
    void buildPrintCommand();
    void followChoices();

    bool m_photosPresent = false;
    QCheckBox* m_paged = nullptr;
    QComboBox* m_paper = nullptr;
    Spinner* m_paperWidth = nullptr;
    Spinner* m_paperHeight = nullptr;
    QCheckBox* m_landscape = nullptr;
    Spinner* m_dpi = nullptr;
    Spinner* m_pageMargin = nullptr;
    QPushButton* m_print = nullptr;
    QAction* m_printAction = nullptr;
    std::vector<QWidget*> m_paperControls;  // with paging on
    std::vector<QWidget*> m_customControls; // with a custom paper
};

} // namespace morvel
