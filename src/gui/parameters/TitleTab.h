#pragma once

#include "gui/parameters/ParameterEdit.h"
#include "gui/parameters/TabBuilding.h"

#include <QWidget>
#include <vector>

class QCheckBox;
class QComboBox;

namespace morvel {

class ColourPanel;
class Dialogs;
class EditBox;
class FontSample;

// The "Tytuł indeksu" tab: a title line above or below the cells, its text, alignment and font.
class TitleTab : public QWidget {
    Q_OBJECT
public:
    // lastFont: the font dialog's memory, shared with the caption font.
    TitleTab(Dialogs& dialogs, FontSpec& lastFont, QWidget* parent = nullptr);

    // The controls in the order Tab visits them: the master box, the text, then the alignment,
    // the font sample (Space or Enter opens the font dialog) and the position, though the
    // position stands left of the other two.
    std::vector<QWidget*> tabOrder() const;

    void writeInto(SheetParameters& parameters) const;
    void showValues(const SheetParameters& parameters);
    void showSwitches(const SheetParameters& parameters);
    void setPhotosPresent(bool hasPhotos);
    void setSampleBackground(QRgb colour);

    void chooseTitleFont();

signals:
    void edited(ParameterEdit edit);

private:
    void titleCharacterTyped(int character);

    Dialogs& m_dialogs;
    FontSpec& m_lastFont;
    QCheckBox* m_addTitle = nullptr;
    EditBox* m_titleText = nullptr;
    QComboBox* m_titlePosition = nullptr;
    QComboBox* m_titleAlignment = nullptr;
    ColourPanel* m_fontPanel = nullptr;
    FontSample* m_titleFont = nullptr;
    DependentGroup m_titleGroup;
};

} // namespace morvel
