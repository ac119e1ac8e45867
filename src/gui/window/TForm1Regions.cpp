// The regions outside the tabs: the photo list group, the preview, the output commands and the
// popup menu of the list group.
#include "gui/window/TForm1.h"

#include "gui/widgets/ClickSignal.h"
#include "gui/list/PhotoListModel.h"
#include "gui/list/PhotoListView.h"
#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>

namespace morvel {

namespace {

constexpr QSize kSideButtonSize(26, 26);
// In the group's coordinates. The panel ends at x = 16 + 210 = 226, six pixels before the side
// buttons at 232.
constexpr QRect kListPanelPlace(16, 24, 210, 297);
constexpr int kHeaderHeight = 17;

// The pointers to members let one loop create a button, store it in its TForm1 member and connect
// its command, so a new button needs only a new row in the table.
struct SideButton {
    QPushButton* TForm1::*button;
    QPoint place; // inside the group
    const char* tooltip;
    QStyle::StandardPixmap picture;
    void (TForm1::*handler)();
};

// The buttons are created in this order, which is also Qt's default tab order. The wider vertical
// steps (73 to 113, 177 to 223, 254 to 295) set the groups apart.
const SideButton kSideButtons[] = {
    {&TForm1::BitBtn1,
     {232, 41},
     "Dodaj plik(i) do listy",
     QStyle::SP_FileIcon,
     &TForm1::BitBtn1Click},
    {&TForm1::BitBtn11,
     {232, 73},
     "Dodaj pliki z katalogu",
     QStyle::SP_DirOpenIcon,
     &TForm1::BitBtn11Click},
    {&TForm1::BitBtn5,
     {232, 113},
     "Usuń wybrany plik z listy",
     QStyle::SP_TrashIcon,
     &TForm1::BitBtn5Click},
    {&TForm1::BitBtn4,
     {232, 145},
     "Przesuń o pozycję do góry",
     QStyle::SP_ArrowUp,
     &TForm1::BitBtn4Click},
    {&TForm1::BitBtn6,
     {232, 177},
     "Przesuń o pozycję w dół",
     QStyle::SP_ArrowDown,
     &TForm1::BitBtn6Click},
    {&TForm1::BitBtn9,
     {232, 223},
     "Wczytaj listę plików",
     QStyle::SP_DialogOpenButton,
     &TForm1::BitBtn9Click},
    {&TForm1::BitBtn10,
     {232, 254},
     "Zapisz listę plików",
     QStyle::SP_DialogSaveButton,
     &TForm1::BitBtn10Click},
    {&TForm1::BitBtn7,
     {232, 295},
     "Informacje o programi",
     QStyle::SP_MessageBoxInformation,
     &TForm1::BitBtn7Click},
};

// In a separator row the other fields are null or empty and must not be used.
struct MenuItem {
    QAction* TForm1::*item; // nullptr: a separator
    const char* caption;
    QKeyCombination shortcut;
    void (TForm1::*handler)();
};

// The row order is the menu order. Each row with an item needs a caption and a handler as well,
// since buildPopupMenu uses both unchecked.
const MenuItem kPopupMenuItems[] = {
    {&TForm1::Dodajpliki1, "Dodaj pliki", Qt::Key_Insert, &TForm1::Dodajpliki1Click},
    {&TForm1::Dodajplikizkatalogu1, "Dodaj pliki z katalogu", Qt::CTRL | Qt::Key_D,
     &TForm1::Dodajplikizkatalogu1Click},
    {nullptr, nullptr, {}, nullptr},
    {&TForm1::Zaznaczwszystko1, "Zaznacz wszystko", Qt::CTRL | Qt::Key_A,
     &TForm1::Zaznaczwszystko1Click},
    {nullptr, nullptr, {}, nullptr},
    {&TForm1::Przesuzaznaczoneplikidogry1, "Przesuń zaznaczone pliki do góry", Qt::CTRL | Qt::Key_Q,
     &TForm1::Przesuzaznaczoneplikidogry1Click},
    {&TForm1::Przesuzaznaczoneplikiwd1, "Przesuń zaznaczone pliki w dół", Qt::CTRL | Qt::Key_W,
     &TForm1::Przesuzaznaczoneplikiwd1Click},
    {nullptr, nullptr, {}, nullptr},
    {&TForm1::Usuzaznaczoneplikizlisty1, "Usuń zaznaczone pliki z listy", Qt::Key_Delete,
     &TForm1::Usuzaznaczoneplikizlisty1Click},
    {nullptr, nullptr, {}, nullptr},
    {&TForm1::Wczytajlistplikw1, "Wczytaj listę plików", Qt::CTRL | Qt::Key_O,
     &TForm1::Wczytajlistplikw1Click},
    {&TForm1::Zapiszlistplikw1, "Zapisz listę plików", Qt::CTRL | Qt::Key_S,
     &TForm1::Zapiszlistplikw1Click},
};

// The parent owns the button, so callers keep the pointer without deleting it.
QPushButton* MakePictureButton(QWidget* parent, QStyle::StandardPixmap picture) {
    auto* button = new QPushButton(parent);
    button->setIcon(parent->style()->standardIcon(picture));
    return button;
}

} // namespace

// Needs m_photoList to exist, and must run before buildPopupMenu, which uses the group, the panel,
// the header and the list created here.
void TForm1::buildListGroup() {
    GroupBox1 = new QGroupBox(QStringLiteral("Lista plików : "), this);
    GroupBox1->setGeometry(8, 8, 273, 341);

    Panel3 = new QFrame(GroupBox1);
    Panel3->setFrameShape(QFrame::NoFrame);
    Panel3->setGeometry(kListPanelPlace);

    // This model has no rows; it only supplies the two header captions. It is parented to the
    // panel because a view does not take ownership of its model.
    auto* sections = new QStandardItemModel(0, 2, Panel3);
    sections->setHorizontalHeaderLabels({QStringLiteral("Nazwa pliku"), QStringLiteral("Wymiary")});
    HeaderControl1 = new QHeaderView(Qt::Horizontal, Panel3);
    HeaderControl1->setModel(sections);
    HeaderControl1->setGeometry(0, 0, kListPanelPlace.width(), kHeaderHeight);
    HeaderControl1->setSectionsClickable(true);
    HeaderControl1->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The two widths fill the panel exactly: 130 + 80 = 210.
    HeaderControl1->resizeSection(0, 130);
    HeaderControl1->resizeSection(1, 80);
    HeaderControl1->setSectionResizeMode(1, QHeaderView::Fixed);
    // Lets the user drag the first section down to nothing; the second one cannot be dragged at
    // all.
    HeaderControl1->setMinimumSectionSize(0);
    bind(HeaderControl1, &QHeaderView::sectionClicked, &TForm1::HeaderControl1SectionClick);
    // Connected after the initial resizeSection calls: the handler uses ListBox1, which is created
    // only below, so an earlier signal would reach an unset pointer.
    bind(HeaderControl1, &QHeaderView::sectionResized, &TForm1::HeaderControl1SectionResize);

    auto* photoListView = new PhotoListView(HeaderControl1, Panel3);
    ListBox1 = photoListView;
    // The list takes what the header leaves of the panel's height: 297 - 17 = 280.
    ListBox1->setGeometry(0, kHeaderHeight, kListPanelPlace.width(),
                          kListPanelPlace.height() - kHeaderHeight);
    ListBox1->setModel(m_photoList);
    bind(photoListView, &PhotoListView::changedByUser, &TForm1::ListBox1Click);

    for (const SideButton& side : kSideButtons) {
        QPushButton* button = MakePictureButton(GroupBox1, side.picture);
        button->setGeometry(QRect(side.place, kSideButtonSize));
        button->setToolTip(QString::fromUtf8(side.tooltip));
        // The member access binds tighter than ->*, so this assigns to the TForm1 member that
        // side.button points to.
        this->*side.button = button;
        bind(button, &QPushButton::clicked, side.handler);
    }
}

// Image2 is the frame and Image1 the picture area inside it, inset by 5 pixels on each side (260
// against 250). The frame is created first so that the preview, its later sibling, is stacked
// above it.
void TForm1::buildPreview() {
    Image2 = new QLabel(this);
    Image2->setGeometry(300, 27, 260, 260);
    Image2->setPixmap(PreviewFramePicture(QSize(250, 250)));

    Image1 = new PreviewArea(this);
    Image1->setGeometry(305, 32, 250, 250);
    bind(ClickSignal::on(Image1), &ClickSignal::clicked, &TForm1::Image1Click);

    Label6 = new QLabel(QStringLiteral("Wymiary Indeksu :"), this);
    Label6->setAlignment(Qt::AlignCenter);
    Label6->move(300, 8);
    // The label has no fixed size, so it must be fitted again after each text change, as
    // showSizeLabel does.
    Label6->adjustSize();
}

void TForm1::buildOutputCommands() {
    BitBtn2 = MakePictureButton(this, QStyle::SP_FileDialogContentsView);
    BitBtn2->setText(QStringLiteral("Pokaż rzeczywisty podgląd"));
    BitBtn2->setGeometry(300, 293, 260, 25);
    // Both output commands start disabled, as there is nothing to compose before the first intake;
    // AfterIntake then calls UpdateControlStates.
    BitBtn2->setEnabled(false);
    bind(BitBtn2, &QPushButton::clicked, &TForm1::BitBtn2Click);

    BitBtn3 = MakePictureButton(this, QStyle::SP_DialogSaveButton);
    BitBtn3->setText(QStringLiteral("Zapisz indeks"));
    BitBtn3->setGeometry(300, 324, 181, 25);
    BitBtn3->setEnabled(false);
    bind(BitBtn3, &QPushButton::clicked, &TForm1::BitBtn3Click);

    Edit6 = new Spinner(this);
    // Ends flush with the wide button above: 487 + 73 = 560 = 300 + 260.
    Edit6->setGeometry(487, 324, 56 + 17, 25);
    // Bounds the quality that ComposeIndex passes to SaveIndexJpeg.
    Edit6->setRange(1, 100);
    Edit6->setValue(90);
    Edit6->setToolTip(QStringLiteral("Jakość kompresji pliku jpg"));
}

// The items act through their shortcuts while the focus is inside the list group.
void TForm1::buildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    for (const MenuItem& entry : kPopupMenuItems) {
        // Must come first, because a separator row has no member to assign and no handler to bind.
        if (entry.item == nullptr) {
            PopupMenu1->addSeparator();
            continue;
        }
        auto* item = new QAction(QString::fromUtf8(entry.caption), GroupBox1);
        item->setShortcut(QKeySequence(entry.shortcut));
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Adding the action to the group is what gives its shortcut the group as scope; in the
        // menu alone, the keys would not work from the list.
        GroupBox1->addAction(item);
        PopupMenu1->addAction(item);
        this->*entry.item = item;
        bind(item, &QAction::triggered, entry.handler);
    }
    // Possible only after the loop, which sets this member.
    Zaznaczwszystko1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    // Each widget gets its own connection because each reports the click in its own coordinates.
    // The casts give the braced list a single element type.
    for (QWidget* owner : {static_cast<QWidget*>(GroupBox1), static_cast<QWidget*>(Panel3),
                           static_cast<QWidget*>(ListBox1), static_cast<QWidget*>(HeaderControl1)})
        attachPopupMenu(owner);
}

void TForm1::attachPopupMenu(QWidget* widget) {
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in its viewport's coordinates.
    QWidget* origin = widget;
    // Applies to ListBox1 and HeaderControl1, since a QHeaderView is a scroll area too; the group
    // and the panel map from themselves.
    if (auto* scrollArea = qobject_cast<QAbstractScrollArea*>(widget))
        origin = scrollArea->viewport();
    connect(widget, &QWidget::customContextMenuRequested, this,
            [this, origin](QPoint position) { PopupMenu1->popup(origin->mapToGlobal(position)); });
}

} // namespace morvel
