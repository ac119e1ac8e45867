#pragma once

#include "gui/parameters/ParameterEdit.h"
#include "gui/parameters/TabBuilding.h"

#include <QWidget>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace morvel {

class ColourPanel;
class Dialogs;
class PathField;
struct DialogMemory;

// The "Ustawienia tła" tab: the background colour, and a background picture with its layout.
class BackgroundTab : public QWidget {
    Q_OBJECT
public:
    BackgroundTab(Dialogs& dialogs, DialogMemory& memory, QWidget* parent = nullptr);

    // The controls in the order Tab visits them: the picture box, the colour swatch (Space or
    // Enter opens the colour dialog), the picture's field and button, the layout.
    std::vector<QWidget*> tabOrder() const;

    void writeInto(SheetParameters& parameters) const;
    void showValues(const SheetParameters& parameters);
    void showSwitches(const SheetParameters& parameters);
    void setPhotosPresent(bool hasPhotos);

    QRgb backgroundColour() const;
    void setBackgroundColour(QRgb colour);

    // Opens the colour dialog with the colour it returned last.
    void chooseBackgroundColour();
    // Opens the picture dialog; the picture is neither opened nor composed here.
    void chooseBackgroundPicture();

signals:
    void edited(ParameterEdit edit);

private:
    Dialogs& m_dialogs;
    DialogMemory& m_memory;
    ColourPanel* m_backgroundColour = nullptr;
    QCheckBox* m_useBackgroundPicture = nullptr;
    PathField* m_backgroundPicture = nullptr;
    QPushButton* m_chooseBackgroundPicture = nullptr;
    QComboBox* m_backgroundLayout = nullptr;
    std::vector<QWidget*> m_controlsNeedingPhotos;
    DependentGroup m_pictureGroup;
};

} // namespace morvel
