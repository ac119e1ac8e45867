// The frame of every composition and the two commands that compose in full mode.
#include "gui/window/TForm1.h"

#include "index/Composer.h"
#include "index/IndexJpeg.h"
#include "gui/work/BusyCursor.h"
#include "gui/list/PhotoListModel.h"
#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"
#include "gui/about/AboutBox.h"
#include "gui/fullscreen/FullScreenPreview.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>

namespace morvel {

namespace {

// Keeps the window painted while a full composition draws its cells; the user's input waits.
void KeepWindowPainted(int, int) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// Busy cursor throughout; the size label as soon as the size is known; the finished sheet in the
// preview, then in the file. An error ends the composition where it occurs: an unfinished sheet
// is never shown, and nothing is saved before the sheet is finished.
void TForm1::ComposeIndex(ComposeMode mode, const QString& outputPath) {
    const BusyCursor busy;
    const IndexParameters parameters = readIndexParameters();
    const std::vector<std::string> photos = m_photoList->entries();
    const bool full = mode != ComposeMode::Sketch;

    ComposeOptions options;
    options.onSizeKnown = [this, full](QSize sheetSize) {
        showSizeLabel(sheetSize);
        if (full)
            Label6->repaint();
    };
    if (full) {
        options.onProgress = KeepWindowPainted;
        m_workLetsEventsThrough = true;
    }
    const auto workEnds = qScopeGuard([this, full] {
        if (full)
            endWorkLettingEventsThrough();
    });

    const QImage sheet = morvel::ComposeIndex(parameters, photos, mode, options);
    Image1->setPicture(sheet);
    if (!outputPath.isEmpty())
        SaveIndexJpeg(sheet, QFile::encodeName(outputPath).toStdString(), Edit6->value());
}

void TForm1::showSizeLabel(QSize sheetSize) {
    Label6->setText(SheetSizeLabel(sheetSize));
    Label6->adjustSize();
}

void TForm1::BitBtn2Click() {
    ComposeIndex(ComposeMode::Full, {});
}

void TForm1::BitBtn3Click() {
    const QString path = RunSaveDialog(*m_dialogs, this, SavePictureDialog1);
    if (!path.isEmpty())
        ComposeIndex(ComposeMode::Full, path);
}

void TForm1::Image1Click() {
    if (m_photoList->count() > 0)
        ShowFullScreenPreview(this, Image1->picture());
}

void TForm1::BitBtn7Click() {
    ShowAboutBox(this);
}

} // namespace morvel
