#pragma once

#include "gui/dialogs/Dialogs.h"
#include "index/SheetParameters.h"

#include <QRgb>

namespace morvel {

// What the window's dialogs remember between uses. The picture dialog serves both adding photos
// and choosing the background picture; the font dialog serves both fonts.
struct DialogMemory {
    FileDialogSetup openPictures;
    FileDialogSetup saveSheet;
    FileDialogSetup openPhotoList;
    FileDialogSetup savePhotoList;
    QRgb colour = kBlack; // the colour the colour dialog opens with
    FontSpec font;        // the font the font dialog opens with

    // The dialogs as the window offers them at start.
    static DialogMemory atStart();
};

// The picture dialog's filter for adding photos when every format is taken in.
QString AllFormatsPictureFilter();

} // namespace morvel
