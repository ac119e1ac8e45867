#include "gui/about/AboutBox.h"

#include "index/FontSpec.h"
#include "gui/about/AboutBoxPanel.h"
#include "gui/about/AboutBoxPlacement.h"
#include "gui/about/AboutBoxTexts.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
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
constexpr int kLabelCentreX = TForm2::kClientWidth / 2;

struct LabelLook {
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
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFont(VerdanaFont(look));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(look.colour));
    label->setPalette(palette);
    label->adjustSize();
    label->move(kLabelCentreX - label->width() / 2, look.top);
    return label;
}

QLabel* AddLinkLabel(QWidget* panel, const LabelLook& look) {
    QLabel* label = AddLabel(panel, look);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

void SetUnderline(QLabel* label, bool underline) {
    QFont font = label->font();
    font.setUnderline(underline);
    label->setFont(font);
}

} // namespace

TForm2::TForm2(QWidget* parent, UrlOpener openUrl)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Panel1(new AboutBoxPanel(this)),
      Label1(AddLabel(Panel1, {16, Utf8(about::kProgramTitle), 14, true, kNavyText})),
      Label2(AddLabel(Panel1, {56, Utf8(about::kAuthorHeading), 9, false, kTealText})),
      Label3(AddLabel(Panel1, {78, Utf8(about::kAuthorName), 9, false, kNavyText})),
      Label4(AddLinkLabel(Panel1, {98, Utf8(about::kAuthorEmail), 9, false, kBlackText})),
      Label7(AddLabel(Panel1, {128, Utf8(about::kDescriptionHeading), 9, false, kTealText})),
      Label5(AddLinkLabel(Panel1, {148, HomePageShown(), 9, false, kBlackText})),
      Label6(AddLabel(Panel1, {192, Utf8(about::kLicenceNotice), 8, false, kTealText})),
      openUrl_(std::move(openUrl)) {
    setWindowTitle(QStringLiteral("o programie"));
    setFixedSize(kClientWidth, kClientHeight);
    setWindowOpacity(kOpacity / 255.0);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBoxColour);
    setPalette(palette);
    setAutoFillBackground(true);

    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(Panel1);

    Label4->installEventFilter(this);
    Label5->installEventFilter(this);
}

void TForm2::FormClick() {
    close();
}

void TForm2::Label4Click() {
    openUrl_(AuthorMailLink());
}

void TForm2::Label5Click() {
    openUrl_(HomePageLink());
}

void TForm2::Label4MouseEnter(QLabel* sender) {
    SetUnderline(sender, true);
}

void TForm2::Label4MouseLeave(QLabel* sender) {
    SetUnderline(sender, false);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (isLink(watched)) {
        auto* link = static_cast<QLabel*>(watched);
        if (event->type() == QEvent::Enter) {
            Label4MouseEnter(link);
        } else if (event->type() == QEvent::Leave) {
            Label4MouseLeave(link);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Presses and releases on the labels and the panel come here (none of them takes the mouse). A
// click is a press and a release of the left button on the same control.
void TForm2::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    pressedOn_ = controlAt(event->position().toPoint());
    event->accept();
}

void TForm2::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pressedOn_ == nullptr) {
        QDialog::mouseReleaseEvent(event);
        return;
    }
    const QWidget* releasedOn = controlAt(event->position().toPoint());
    const QWidget* pressed = std::exchange(pressedOn_, nullptr);
    event->accept();
    if (releasedOn == pressed) {
        clickOn(pressed);
    }
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    // A plain dialog would close on Escape; this box closes only by a click.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

const QWidget* TForm2::controlAt(QPoint position) const {
    if (!rect().contains(position)) {
        return nullptr;
    }
    const QWidget* child = childAt(position);
    return child != nullptr ? child : this;
}

bool TForm2::isLink(const QObject* object) const {
    return object == Label4 || object == Label5;
}

void TForm2::clickOn(const QWidget* control) {
    if (control == Label4) {
        Label4Click();
    } else if (control == Label5) {
        Label5Click();
    } else {
        FormClick();
    }
}

void ShowAboutBox(QWidget* parent) {
    TForm2 box(parent);
    const QRect over = parent != nullptr ? parent->window()->frameGeometry()
                                         : QGuiApplication::primaryScreen()->geometry();
    box.move(CentredOver(over, box.size()));
    box.exec();
}

} // namespace morvel
