#include "gui/dialogs/DialogMemory.h"

namespace morvel {

namespace {

const char* const kPictureOpenFilter =
    "All (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|JPEG Image File (*.jpg)|*.jpg|"
    "JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp";
const char* const kPictureSaveFilter =
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg";
const char* const kListFileFilter = "Plik tekstowy (*.txt)|*.txt|Wszystkie pliki (*.*)|*.*";

} // namespace

DialogMemory DialogMemory::atStart() {
    DialogMemory memory;
    memory.openPictures.filter = QString::fromUtf8(kPictureOpenFilter);
    memory.openPictures.multiSelect = true;
    memory.openPictures.previewPane = true;
    memory.saveSheet.filter = QString::fromUtf8(kPictureSaveFilter);
    memory.saveSheet.defaultExtension = QStringLiteral("jpg");
    memory.openPhotoList.filter = QString::fromUtf8(kListFileFilter);
    memory.openPhotoList.mustExist = false;
    memory.savePhotoList.filter = QString::fromUtf8(kListFileFilter);
    return memory;
}

} // namespace morvel
