#include "gui/dialogs/DialogMemory.h"

namespace morvel {

namespace {

const char* const kPictureOpenFilter =
    "All (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|JPEG Image File (*.jpg)|*.jpg|"
    "JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp";
const char* const kAllFormatsOpenFilter =
    "All (*.jpg;*.jpeg;*.bmp;*.png;*.gif;*.tif;*.tiff;*.webp;*.heic;*.heif;*.avif)|"
    "*.jpg;*.jpeg;*.bmp;*.png;*.gif;*.tif;*.tiff;*.webp;*.heic;*.heif;*.avif|"
    "JPEG Image File (*.jpg;*.jpeg)|*.jpg;*.jpeg|Bitmaps (*.bmp)|*.bmp|PNG (*.png)|*.png|"
    "GIF (*.gif)|*.gif|TIFF (*.tif;*.tiff)|*.tif;*.tiff|WebP (*.webp)|*.webp|"
    "HEIC, HEIF, AVIF (*.heic;*.heif;*.avif)|*.heic;*.heif;*.avif";
const char* const kPictureSaveFilter =
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|PDF (*.pdf)|*.pdf|"
    "PNG (*.png)|*.png|Bitmaps (*.bmp)|*.bmp";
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

QString AllFormatsPictureFilter() {
    return QString::fromUtf8(kAllFormatsOpenFilter);
}

} // namespace morvel
