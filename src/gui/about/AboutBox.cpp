/*
 * Builds a frameless dialog of fixed size whose labels are placed by hand on one panel, and turns
 * a click into opening a link or closing. Clicks arrive from the panel through ClickSignal with
 * the part that was hit, and openLinkOrClose compares that part with the two link labels. Hovering
 * takes another path: an event filter on those labels switches their underline. Links go out
 * through m_openUrl, so the creator of the box decides what opens them.
 */
#include "gui/about/AboutBox.h"

#include "gui/about/AboutBoxPanel.h"
#include "gui/about/AboutBoxPlacement.h"
#include "gui/about/AboutBoxTexts.h"
#include "gui/widgets/ClickSignal.h"
#include "index/FontSpec.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <utility>

namespace morvel {

namespace {

constexpr int kOpacity = 190; // of 255
const QColor kBoxColour(221, 242, 244);
constexpr QRgb kNavyText = qRgb(0, 0, 128);
constexpr QRgb kTealText = qRgb(0, 128, 128);
constexpr QRgb kBlackText = qRgb(0, 0, 0);
// 314 / 2 = 157, in the panel's coordinates.
constexpr int kLabelCentreX = AboutBox::kClientWidth / 2;

// What sets one label apart from the others: top is its upper edge in pixels within the panel,
// points its font size.
struct LabelLook {
    const char* objectName;
    int top;
    QString text;
    int points;
    bool bold;
    QRgb colour;
};

QFont VerdanaFont(const LabelLook& look) {
    FontSpec fontSpec;
    fontSpec.name = QStringLiteral("Verdana");
    fontSpec.charset = kEastEuropeCharset;
    fontSpec.size = look.points;
    fontSpec.bold = look.bold;
    return ToQFont(fontSpec);
}

// A transparent, self-sized label whose middle lies on the box's middle.
QLabel* AddLabel(QWidget* panel, const LabelLook& look) {
    auto* label = new QLabel(look.text, panel);
    label->setObjectName(QString::fromLatin1(look.objectName));
    label->setTextFormat(Qt::PlainText);
    // A label with selectable text would take mouse presses itself, and the panel would miss those
    // clicks.
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFont(VerdanaFont(look));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(look.colour));
    label->setPalette(palette);
    // The size depends on the text and font, so this comes after setFont and before the move,
    // which uses the width: a label 100 pixels wide goes to x = 157 - 50 = 107.
    label->adjustSize();
    label->move(kLabelCentreX - label->width() / 2, look.top);
    return label;
}

// Adds only the hand cursor; the label becomes a working link through the event filter and the
// comparison in openLinkOrClose.
QLabel* AddLinkLabel(QWidget* panel, const LabelLook& look) {
    QLabel* label = AddLabel(panel, look);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

QWidget* AddPanel(QWidget* box) {
    auto* panel = new AboutBoxPanel(box);
    panel->setObjectName(QStringLiteral("panel"));
    return panel;
}

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// font() gives a font that cannot be changed in place, so a changed copy is set back.
void SetUnderline(QLabel* label, bool underline) {
    QFont font = label->font();
    font.setUnderline(underline);
    label->setFont(font);
}

} // namespace

// Members are initialised in the order of their declaration, so m_panel must stay declared before
// the labels that are created on it.
AboutBox::AboutBox(QWidget* parent, UrlOpener openUrl)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_panel(AddPanel(this)),
      m_titleLabel(
          AddLabel(m_panel, {"titleLabel", 16, Utf8(about::kProgramTitle), 14, true, kNavyText})),
      m_authorCaption(AddLabel(
          m_panel, {"authorCaption", 56, Utf8(about::kAuthorHeading), 9, false, kTealText})),
      m_authorName(
          AddLabel(m_panel, {"authorName", 78, Utf8(about::kAuthorName), 9, false, kNavyText})),
      m_mailLink(
          AddLinkLabel(m_panel, {"mailLink", 98, Utf8(about::kAuthorEmail), 9, false, kBlackText})),
      m_descriptionCaption(
          AddLabel(m_panel, {"descriptionCaption", 128, Utf8(about::kDescriptionHeading), 9, false,
                             kTealText})),
      m_homePageLink(
          AddLinkLabel(m_panel, {"homePageLink", 148, HomePageShown(), 9, false, kBlackText})),
      m_licenceNotice(AddLabel(
          m_panel, {"licenceNotice", 192, Utf8(about::kLicenceNotice), 8, false, kTealText})),
      m_openUrl(std::move(openUrl)) {
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(QStringLiteral("o programie"));
    setFixedSize(kClientWidth, kClientHeight);
    // Qt takes an opacity from 0 to 1: 190 / 255.0 is about 0.75, while an integer division would
    // give 0 and hide the box.
    setWindowOpacity(kOpacity / 255.0);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBoxColour);
    setPalette(palette);
    setAutoFillBackground(true);

    // Without margins the panel's coordinates are also the box's, which centring the labels on
    // half of kClientWidth relies on.
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_panel);

    // The panel fills the box and none of its labels takes the mouse: every click reaches it.
    connect(ClickSignal::on(m_panel), &ClickSignal::clickedOn, this, &AboutBox::openLinkOrClose);
    // Enter and Leave are sent to the label under the pointer, not to the box, so the box has to
    // watch both links.
    m_mailLink->installEventFilter(this);
    m_homePageLink->installEventFilter(this);
}

void AboutBox::openLinkOrClose(const QWidget* part) {
    if (part == m_mailLink) {
        openMailLink();
    } else if (part == m_homePageLink) {
        openHomePage();
    } else {
        close();
    }
}

void AboutBox::openMailLink() {
    m_openUrl(AuthorMailLink());
}

void AboutBox::openHomePage() {
    m_openUrl(HomePageLink());
}

void AboutBox::underlineLink(QLabel* link) {
    SetUnderline(link, true);
}

void AboutBox::removeLinkUnderline(QLabel* link) {
    SetUnderline(link, false);
}

// Only observes: the event goes on to the base class and then to the label. The cast holds because
// isLink has matched the pointer to one of the two labels.
bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (isLink(watched)) {
        auto* link = static_cast<QLabel*>(watched);
        if (event->type() == QEvent::Enter) {
            underlineLink(link);
        } else if (event->type() == QEvent::Leave) {
            removeLinkUnderline(link);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
    // A plain dialog would close on Escape; this box closes only by a click.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the key without calling the base class keeps QDialog from rejecting the
        // dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool AboutBox::isLink(const QObject* object) const {
    return object == m_mailLink || object == m_homePageLink;
}

void ShowAboutBox(QWidget* parent) {
    AboutBox box(parent);
    // window() leads from any child widget to its top-level window, so the box is centred over the
    // whole window; without a parent the primary screen is used.
    const QRect over = parent != nullptr ? parent->window()->frameGeometry()
                                         : QGuiApplication::primaryScreen()->geometry();
    box.move(CentredOver(over, box.size()));
    box.exec();
}

} // namespace morvel
