#include "gui/dialogs/FontChooserDialog.h"

#include "index/FontSpec.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

namespace morvel {

namespace {

struct NamedColour {
    const char* name;
    QRgb rgb;
};

constexpr std::array<NamedColour, 16> kBasicColours{{
    {"Czarny", qRgb(0, 0, 0)},
    {"Kasztanowy", qRgb(128, 0, 0)},
    {"Zielony", qRgb(0, 128, 0)},
    {"Oliwkowy", qRgb(128, 128, 0)},
    {"Granatowy", qRgb(0, 0, 128)},
    {"Purpurowy", qRgb(128, 0, 128)},
    {"Zielonomodry", qRgb(0, 128, 128)},
    {"Szary", qRgb(128, 128, 128)},
    {"Srebrny", qRgb(192, 192, 192)},
    {"Czerwony", qRgb(255, 0, 0)},
    {"Limonowy", qRgb(0, 255, 0)},
    {"Żółty", qRgb(255, 255, 0)},
    {"Niebieski", qRgb(0, 0, 255)},
    {"Fuksja", qRgb(255, 0, 255)},
    {"Akwamaryna", qRgb(0, 255, 255)},
    {"Biały", qRgb(255, 255, 255)},
}};

QIcon Swatch(QRgb colour) {
    QPixmap pixmap(16, 12);
    pixmap.fill(QColor::fromRgb(colour));
    return QIcon(pixmap);
}

// The font chooser as a part of the dialog: the keys that would close it (Escape, Enter) and its
// own closing close the whole dialog instead, with the same answer.
class EmbeddedFontChooser : public QFontDialog {
public:
    explicit EmbeddedFontChooser(QDialog* dialog) : QFontDialog(dialog), m_dialog(dialog) {}

    void done(int result) override { m_dialog->done(result); }

protected:
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }

private:
    QDialog* m_dialog;
};

// The dialog works in points, the unit it shows. A face that is not installed is shown as the
// installed face that stands in for it.
QFont PointSizedFont(const FontSpec& fontSpec) {
    QFont font(fontSpec.name);
    font.setFamily(QFontInfo(font).family());
    font.setPointSize(fontSpec.size > 0 ? fontSpec.size : 8);
    font.setBold(fontSpec.bold);
    font.setItalic(fontSpec.italic);
    font.setUnderline(fontSpec.underline);
    font.setStrikeOut(fontSpec.strikeOut);
    return font;
}

} // namespace

FontChooserDialog::FontChooserDialog(const FontSpec& initial, QWidget* parent)
    : QDialog(parent), m_charset(initial.charset), m_givenFace(initial.name) {
    setWindowTitle(QStringLiteral("Czcionka"));
    m_fontPart = new EmbeddedFontChooser(this);
    m_fontPart->setWindowFlags(Qt::Widget);
    m_fontPart->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    m_fontPart->setCurrentFont(PointSizedFont(initial));
    m_shownFamily = m_fontPart->currentFont().family();

    m_colourBox = new QComboBox(this);
    addColourItems(initial.colour);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    // Enter anywhere accepts: named here, as the font chooser's own hidden OK button would
    // otherwise keep the role of the default button.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(new QLabel(QStringLiteral("Kolor:"), this));
    colourRow->addWidget(m_colourBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fontPart);
    layout->addLayout(colourRow);
    layout->addWidget(buttons);
}

void FontChooserDialog::addColourItems(QRgb initial) {
    const QRgb wanted = qRgb(qRed(initial), qGreen(initial), qBlue(initial));
    for (const NamedColour& colour : kBasicColours) {
        m_colourBox->addItem(Swatch(colour.rgb), QString::fromUtf8(colour.name), colour.rgb);
    }
    int index = m_colourBox->findData(wanted);
    if (index < 0) {
        m_colourBox->addItem(Swatch(wanted), QStringLiteral("Inny"), wanted);
        index = m_colourBox->count() - 1;
    }
    m_colourBox->setCurrentIndex(index);
}

FontSpec FontChooserDialog::chosenFont() const {
    const QRgb colour = m_colourBox->currentData().value<QRgb>();
    FontSpec chosen = FromQFont(m_fontPart->currentFont(), colour, m_charset);
    if (chosen.name == m_shownFamily) {
        chosen.name = m_givenFace;
    }
    return chosen;
}

} // namespace morvel
