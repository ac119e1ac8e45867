/*
 * Gives a sheet in one call: a SheetComposition is built, draws all of itself into the returned
 * image and is gone afterwards.
 */
#include "index/Composer.h"

#include "index/SheetComposition.h"

namespace morvel {

QImage ComposeSheet(const SheetParameters& parameters, const std::vector<Photo>& photoList,
                    ComposeMode mode, const ComposeOptions& options) {
    return SheetComposition(parameters, photoList, mode, options).drawWhole();
}

QString SheetSizeLabel(QSize size) {
    return QStringLiteral("Wymiary Indeksu : [%1]x[%2]").arg(size.width()).arg(size.height());
}

} // namespace morvel
