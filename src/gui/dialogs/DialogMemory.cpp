/*
 * Supplies the starting setups of the file dialogs and composes the filter for adding photos.
 * Filters are flat lists of label and pattern entries separated by "|", so code that edits them
 * must keep the entries in pairs.
 */
#include "gui/dialogs/DialogMemory.h"

#include "picture/RawPicture.h"

#include <QStringList>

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
const char* const kProjectFilter = "Projekt Morvel (*.morvel)|*.morvel|Wszystkie pliki (*.*)|*.*";

} // namespace

DialogMemory DialogMemory::atStart() {
    // Fields not set below keep the defaults of FileDialogSetup, such as an empty title and start
    // folder.
    DialogMemory memory;
    memory.openPictures.filter = QString::fromUtf8(kPictureOpenFilter);
    memory.openPictures.multiSelect = true;
    memory.openPictures.previewPane = true;
    memory.saveSheet.filter = QString::fromUtf8(kPictureSaveFilter);
    memory.saveSheet.defaultExtension = QStringLiteral("jpg");
    memory.openPhotoList.filter = QString::fromUtf8(kListFileFilter);
    // Lets the user confirm the name of a list that does not exist yet.
    memory.openPhotoList.mustExist = false;
    memory.savePhotoList.filter = QString::fromUtf8(kListFileFilter);
    memory.openProject.filter = QString::fromUtf8(kProjectFilter);
    memory.saveProject.filter = QString::fromUtf8(kProjectFilter);
    memory.saveProject.defaultExtension = QStringLiteral("morvel");
    return memory;
}

QString AllFormatsPictureFilter() {
    return QString::fromUtf8(kAllFormatsOpenFilter);
}

QString PhotoPictureFilter(const QString& ownFilter, bool allFormats, bool rawFiles) {
    const QString filter = allFormats ? AllFormatsPictureFilter() : ownFilter;
    if (!rawFiles) {
        return filter;
    }
    QStringList rawPatterns;
    for (const std::string& extension : RawExtensions()) {
        // Only the asterisk is added here, so an extension has to bring its own dot to give a
        // pattern such as "*.abc".
        rawPatterns.push_back(QLatin1Char('*') + QString::fromStdString(extension));
    }
    const QString raw = rawPatterns.join(QLatin1Char(';'));
    // "All (patterns)|patterns|the other entries": the RAW patterns join both halves of "All".
    QStringList parts = filter.split(QLatin1Char('|'));
    // With RAW patterns "*.x;*.y", "All (*.jpg)|*.jpg" becomes "All
    // (*.jpg;*.x;*.y)|*.jpg;*.x;*.y". The label is rebuilt first, from the patterns not yet
    // extended; in the other order it would list the RAW ones twice. A filter that does not begin
    // with "All (" skips this step and still gets the RAW entry below.
    if (parts.size() >= 2 && parts[0].startsWith(QStringLiteral("All ("))) {
        parts[0] = QStringLiteral("All (") + parts[1] + QLatin1Char(';') + raw + QLatin1Char(')');
        parts[1] += QLatin1Char(';') + raw;
    }
    parts.push_back(QStringLiteral("RAW (") + raw + QLatin1Char(')'));
    parts.push_back(raw);
    return parts.join(QLatin1Char('|'));
}

} // namespace morvel
