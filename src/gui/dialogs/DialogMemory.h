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
    FileDialogSetup openProject;
    FileDialogSetup saveProject;
    QRgb colour = kBlack; // the colour the colour dialog opens with
    FontSpec font;        // the font the font dialog opens with

    // The dialogs as the window offers them at start.
    static DialogMemory atStart();
};

// The picture dialog's filter for adding photos when every format is taken in.
QString AllFormatsPictureFilter();

// The picture dialog's filter for adding photos in the formats the options take in: its own
// filter (JPEG and BMP), AllFormatsPictureFilter with every format, and with camera RAW files
// their extensions added to "All" and offered as "RAW" too.
QString PhotoPictureFilter(const QString& ownFilter, bool allFormats, bool rawFiles);

} // namespace morvel
