#pragma once

#include "gui/parameters/ParameterEdit.h"
#include "gui/parameters/TabBuilding.h"

#include <QWidget>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QToolButton;

namespace morvel {

class ColourPanel;
class Dialogs;
class FontSample;

// The "Informacje" tab: whether captions are written under the photos, which lines (file name,
// dimensions, file size as boxes; the lines from the photo's metadata in the menu of a button),
// whether long names are shortened, their font and their alignment.
class CaptionsTab : public QWidget {
    Q_OBJECT
public:
    // lastFont: the font dialog's memory, shared with the title font.
    CaptionsTab(Dialogs& dialogs, FontSpec& lastFont, QWidget* parent = nullptr);

    // The controls in the order Tab visits them: the master box, the metadata lines' button, the
    // lines top to bottom, shortening names, the font sample (Space or Enter opens the font
    // dialog), the alignment.
    std::vector<QWidget*> tabOrder() const;

    void writeInto(SheetParameters& parameters) const;
    void showValues(const SheetParameters& parameters);
    void showSwitches(const SheetParameters& parameters);
    void setPhotosPresent(bool hasPhotos);
    // The font sample is shown over the sheet's background colour.
    void setSampleBackground(QRgb colour);

    // Opens the font dialog for the caption font.
    void chooseCaptionFont();

signals:
    void edited(ParameterEdit edit);

private:
    Dialogs& m_dialogs;
    FontSpec& m_lastFont;
    QCheckBox* m_addCaptions = nullptr;
    QCheckBox* m_captionName = nullptr;
    QCheckBox* m_captionDimensions = nullptr;
    QCheckBox* m_captionSize = nullptr;
    QCheckBox* m_elideNames = nullptr;
    QToolButton* m_metadataLines = nullptr;
    struct MetadataLine {
        QAction* action;
        bool SheetParameters::*shown;
    };
    std::vector<MetadataLine> m_metadataActions;
    ColourPanel* m_fontPanel = nullptr;
    FontSample* m_captionFont = nullptr;
    QComboBox* m_captionAlignment = nullptr;
    DependentGroup m_captionGroup;
};

} // namespace morvel
