#include "gui/parameters/ParameterPanel.h"

#include "gui/dialogs/DialogMemory.h"
#include "gui/parameters/BackgroundTab.h"
#include "gui/parameters/CaptionsTab.h"
#include "gui/parameters/CellsTab.h"
#include "gui/parameters/OptionsTab.h"
#include "gui/parameters/PagesTab.h"
#include "gui/parameters/PhotosTab.h"
#include "gui/parameters/TitleTab.h"
#include "index/Paper.h"

#include <QTabBar>
#include <stdexcept>

namespace morvel {

namespace {

constexpr QRect kPanelPlace(8, 355, 552, 102);

} // namespace

ParameterPanel::ParameterPanel(Dialogs& dialogs, DialogMemory& memory, QWidget* parent)
    : QTabWidget(parent), m_cells(new CellsTab), m_captions(new CaptionsTab(dialogs, memory.font)),
      m_background(new BackgroundTab(dialogs, memory)), m_title(new TitleTab(dialogs, memory.font)),
      m_options(new OptionsTab),
      // These two inside the panel from the start, so that their check boxes are measured in the
      // window's font: the photo tab's columns stand side by side by those widths, and the page
      // tab's boxes leave the paper list beside them just the room it needs.
      m_photos(new PhotosTab(this)), m_pages(new PagesTab(this)) {
    setObjectName(QStringLiteral("parameterTabs"));
    setGeometry(kPanelPlace);
    addTab(m_cells, QStringLiteral("Ustawienia komórek"));
    addTab(m_captions, QStringLiteral("Informacje"));
    addTab(m_background, QStringLiteral("Ustawienia tła"));
    addTab(m_title, QStringLiteral("Tytuł indeksu"));
    addTab(m_options, QStringLiteral("Inne"));
    addTab(m_photos, QStringLiteral("Zdjęcia"));
    addTab(m_pages, QStringLiteral("Strony"));
    setCurrentIndex(Cells);
    setAccessibleName(QStringLiteral("Parametry indeksu"));
    tabBar()->setAccessibleName(accessibleName());

    connect(m_cells, &CellsTab::edited, this, &ParameterPanel::edited);
    connect(m_captions, &CaptionsTab::edited, this, &ParameterPanel::edited);
    connect(m_title, &TitleTab::edited, this, &ParameterPanel::edited);
    connect(m_photos, &PhotosTab::edited, this, &ParameterPanel::edited);
    connect(m_pages, &PagesTab::printRequested, this, &ParameterPanel::printRequested);
    // The paper's cell size follows every edit (the title band takes its share of the paper).
    connect(this, &ParameterPanel::edited, this, &ParameterPanel::followPaper);
    connect(m_pages, &PagesTab::edited, this, &ParameterPanel::edited);
    connect(m_background, &BackgroundTab::edited, this, [this](ParameterEdit edit) {
        if (edit == ParameterEdit::BackgroundColour) {
            setBackgroundColour(m_background->backgroundColour());
        }
        emit edited(edit);
    });
    setBackgroundColour(kBlack);
}

std::vector<QWidget*> ParameterPanel::tabOrder() const {
    std::vector<QWidget*> order;
    for (const std::vector<QWidget*>& tab :
         {m_cells->tabOrder(), m_captions->tabOrder(), m_background->tabOrder(),
          m_title->tabOrder(), m_options->tabOrder(), m_photos->tabOrder(), m_pages->tabOrder()}) {
        order.insert(order.end(), tab.begin(), tab.end());
    }
    return order;
}

SheetParameters ParameterPanel::parameters() const {
    SheetParameters parameters;
    m_cells->writeInto(parameters);
    m_captions->writeInto(parameters);
    m_background->writeInto(parameters);
    m_title->writeInto(parameters);
    m_photos->writeInto(parameters);
    m_pages->writeInto(parameters);
    return parameters;
}

void ParameterPanel::setParameters(const SheetParameters& parameters) {
    m_cells->showValues(parameters);
    m_captions->showValues(parameters);
    m_background->showValues(parameters);
    setBackgroundColour(parameters.backgroundColour);
    m_title->showValues(parameters);
    m_photos->showValues(parameters);
    m_pages->showValues(parameters);

    m_cells->showSwitches(parameters);
    m_captions->showSwitches(parameters);
    m_background->showSwitches(parameters);
    m_title->showSwitches(parameters);
    followPaper();
}

void ParameterPanel::loadParameters(const IniStore& store) {
    SheetParameters parameters = this->parameters();
    ReadParameters(store, parameters, gridMaxima(),
                   [this](const ParameterKey&, SheetParameters& loadedSoFar) {
                       setParameters(loadedSoFar);
                       loadedSoFar = this->parameters();
                   });
}

void ParameterPanel::applyParameters(SheetParameters parameters, bool withGrid) {
    for (int pass = 0; pass < 2; ++pass) {
        if (!withGrid) { // the grid as the first pass left it: paging may have reset it
            const SheetParameters current = this->parameters();
            parameters.columns = current.columns;
            parameters.rows = current.rows;
        }
        IniStore store({}); // in memory: the values go through the settings file's rules
        WriteParameters(store, parameters);
        loadParameters(store);
    }
}

void ParameterPanel::setPhotoCount(int photos) {
    const bool hasPhotos = photos > 0;
    m_cells->setPhotoCount(photos);
    m_captions->setPhotosPresent(hasPhotos);
    m_background->setPhotosPresent(hasPhotos);
    m_title->setPhotosPresent(hasPhotos);
    m_pages->setPhotosPresent(hasPhotos);
    followPaper();
}

void ParameterPanel::followPaper() {
    const SheetParameters current = parameters();
    const PageSetup& setup = current.pages;
    m_cells->setGridHoldsEveryPhoto(!setup.paged);
    if (!setup.paged || !PaperSize(setup)) {
        m_cells->fixCellSize(std::nullopt);
        return;
    }
    try {
        const SheetParameters onPaper = OnPaper(current);
        m_cells->fixCellSize(QSize(onPaper.cellWidth, onPaper.cellHeight));
    } catch (const std::runtime_error&) {
        // The margins or the grid leave no room: the boxes stay locked at their last size, and
        // composing the sheet reports why.
        m_cells->fixCellSize(QSize(current.cellWidth, current.cellHeight));
    }
}

void ParameterPanel::resetGrid(int photos) {
    m_cells->resetGrid(photos);
}

QAction* ParameterPanel::printAction() const {
    return m_pages->printAction();
}

GridMaxima ParameterPanel::gridMaxima() const {
    return m_cells->gridMaxima();
}

// The swatch and both font samples' panels always show the background colour.
void ParameterPanel::setBackgroundColour(QRgb colour) {
    m_background->setBackgroundColour(colour);
    m_captions->setSampleBackground(colour);
    m_title->setSampleBackground(colour);
}

} // namespace morvel
