#pragma once

#include "index/SheetParameters.h"

namespace morvel {

// An edit of one index parameter that the user made in the parameter panel (or that a check box
// made when its state was set from a settings file).
enum class ParameterEdit {
    CellWidth,
    CellHeight,
    Columns, // the rows have followed
    Rows,    // the columns have followed
    Margin,
    EnlargeSmall,
    AddCaptions,
    CaptionLine, // file name, dimensions or file size
    CaptionFont,
    CaptionAlignment,
    BackgroundColour,
    UseBackgroundPicture,
    BackgroundPicture,
    BackgroundLayout,
    AddTitle,
    TitleText,
    TitlePosition,
    TitleAlignment,
    TitleFont,
    PhotoOption, // how photos are read: upright turn, colour, smoothing, formats
    PageSetup,   // paging, paper, orientation, resolution or page margins
    PhotosInSketch,
};

// Whether the sketch is composed again after the edit, given the parameters after it. The
// background picture and the photo options play a part only when the sketch shows the photos.
bool EditRecomposesSketch(ParameterEdit edit, const SheetParameters& after);

} // namespace morvel
