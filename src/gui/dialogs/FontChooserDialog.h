#pragma once

#include "index/SheetParameters.h"

#include <QDialog>

class QComboBox;
class QFontDialog;

namespace morvel {

// The font dialog with its effects part: face, style, size, underline, strike-out and the colour
// of the text, chosen from the sixteen basic colours (a colour outside them is kept as an extra
// item). The character set is carried through unchanged. Escape cancels the dialog and Enter
// accepts it, wherever the focus is in it.
class FontChooserDialog : public QDialog {
    Q_OBJECT
public:
    FontChooserDialog(const FontSpec& initial, QWidget* parent = nullptr);

    FontSpec chosenFont() const;

private:
    void addColourItems(QRgb initial);

    QFontDialog* m_fontPart = nullptr;
    QComboBox* m_colourBox = nullptr;
    int m_charset = kEastEuropeCharset;
    // A face that is not installed ("Arial" on most Linux systems) is shown as the family that
    // stands in for it; unless the user picks another family, the given face is handed back.
    QString m_givenFace;
    QString m_shownFamily;
};

} // namespace morvel
