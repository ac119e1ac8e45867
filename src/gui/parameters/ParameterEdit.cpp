/*
 * Decides whether an edit calls for composing the sketch again. A table gives the rule for a kind
 * of edit, and EditRecomposesSketch looks it up and, for the conditional rules, tests the
 * parameters.
 */
#include "gui/parameters/ParameterEdit.h"

#include "index/CellLayout.h"

#include <algorithm>
#include <iterator>

namespace morvel {

namespace {

// The last two depend on the parameters as they are after the edit.
enum class Recompose { Always, Never, WhenCaptionLineShown, WhenPhotosShown };

struct EditEffect {
    ParameterEdit edit;
    Recompose recompose;
};

using E = ParameterEdit;
using R = Recompose;
// CaptionLine and PhotosInSketch are Always because the edit may be the one that hides something:
// after photos are turned off, photosInSketch is false, and WhenPhotosShown would leave them in
// the sketch.
constexpr EditEffect kEditEffects[] = {
    {E::CellWidth, R::Always},
    {E::CellHeight, R::Always},
    {E::Columns, R::Always},
    {E::Rows, R::Always},
    {E::Margin, R::Always},
    {E::EnlargeSmall, R::Always},
    {E::AddCaptions, R::Always},
    {E::CaptionLine, R::Always},
    {E::CaptionFont, R::WhenCaptionLineShown},
    {E::CaptionAlignment, R::Always},
    {E::BackgroundColour, R::Always},
    {E::UseBackgroundPicture, R::WhenPhotosShown},
    {E::BackgroundPicture, R::WhenPhotosShown},
    {E::BackgroundLayout, R::WhenPhotosShown},
    {E::AddTitle, R::Always},
    {E::TitleText, R::Always},
    {E::TitlePosition, R::Always},
    {E::TitleAlignment, R::Always},
    {E::TitleFont, R::Always},
    {E::PhotoOption, R::WhenPhotosShown},
    {E::PageSetup, R::Always},
    {E::PhotosInSketch, R::Always},
};

} // namespace

bool EditRecomposesSketch(ParameterEdit edit, const SheetParameters& after) {
    const auto* effect = std::find_if(std::begin(kEditEffects), std::end(kEditEffects),
                                      [edit](const EditEffect& row) { return row.edit == edit; });
    // An edit without a row counts as leaving the sketch as it is, so a new ParameterEdit that
    // affects it needs a row.
    if (effect == std::end(kEditEffects)) {
        return false;
    }
    switch (effect->recompose) {
    case Recompose::Always:
        return true;
    case Recompose::Never:
        return false;
    case Recompose::WhenCaptionLineShown:
        return AnyCaptionLineTicked(after);
    case Recompose::WhenPhotosShown:
        return after.photosInSketch;
    }
    // Reached only by a value outside the enumerators, as the cases above all return.
    return false;
}

} // namespace morvel
