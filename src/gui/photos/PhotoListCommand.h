#pragma once

namespace morvel {

// The commands of the photo list group, each one QAction shared by its side button, its menu
// item and its shortcut.
enum class PhotoListCommand {
    AddPhotos,
    AddFolder,
    SelectAll,
    MoveSelectedUp,
    MoveSelectedDown,
    RemoveSelected,
    SortNaturally,
    SortByCaptureTime,
    LoadPhotoList,
    SavePhotoList,
    OpenProject,
    SaveProject,
    ShowAbout,
};

} // namespace morvel
