#include "gui/dialogs/FontChooserDialog.h"

#include "index/FontSpec.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <cstdlib>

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

// Words of style names that make a face narrower or wider than its plain width.
constexpr std::array<const char*, 6> kWidthWords{"Condensed", "Narrow",   "Compressed",
                                                 "Expanded",  "Extended", "Wide"};

int WidthWordsIn(const QString& style) {
    int count = 0;
    for (const char* word : kWidthWords) {
        count += style.contains(QLatin1String(word), Qt::CaseInsensitive) ? 1 : 0;
    }
    return count;
}

// The face's style that shows the font as the sheet draws it: bold and italic as given, at the
// plain width, of the weight nearest to the plain or the bold one ("Book" and "Regular" before
// "Condensed" or "Light"). Empty when the face lists no styles. The dialog is told the style by
// name: left to itself it looks for a style named after the weight in the interface's language
// ("Normalny") and, not finding it, highlights whatever style comes first ("Bold", "Condensed
// Italic").
QString MatchingStyle(const QString& family, bool bold, bool italic) {
    const int wantedWeight = bold ? QFont::Bold : QFont::Normal;
    QString best;
    std::array<int, 4> bestRank{};
    for (const QString& style : QFontDatabase::styles(family)) {
        // As the dialog hands the style back: oblique counts as italic, as QFont::italic() has it.
        const QFont styled = QFontDatabase::font(family, style, 10);
        const std::array<int, 4> rank{(styled.bold() != bold ? 2 : 0) +
                                          (styled.italic() != italic ? 1 : 0),
                                      WidthWordsIn(style), std::abs(styled.weight() - wantedWeight),
                                      static_cast<int>(style.size())};
        if (best.isEmpty() || rank < bestRank) {
            best = style;
            bestRank = rank;
        }
    }
    return best;
}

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
    const QString style = MatchingStyle(font.family(), fontSpec.bold, fontSpec.italic);
    if (!style.isEmpty()) {
        font.setStyleName(style);
    }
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
