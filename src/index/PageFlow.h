#pragma once

#include "index/Composer.h"
#include "index/SheetComposition.h"
#include "index/SheetParameters.h"

#include <QString>
#include <memory>
#include <string>
#include <vector>

namespace morvel {

// Which photos go on which page: pages of columns x rows cells filled in list order, the last one
// perhaps partly. A list without photos still makes one (empty) page.
class PageFlow {
public:
    PageFlow(int photoCount, int columns, int rows);

    int pageCount() const { return m_pageCount; }
    int photosPerPage() const { return m_perPage; }
    // The list index of page k's first photo and the number of its photos (k from 0).
    int firstPhoto(int page) const;
    int photosOn(int page) const;

private:
    int m_photoCount = 0;
    int m_perPage = 1;
    int m_pageCount = 1;
};

// The title with "%p" as the page number and "%n" as the page count; the rest unchanged.
QString PageTitle(const QString& title, int pageNumber, int pageCount);

// A photo list laid on pages. With paging off it is one page: the sheet exactly as ComposeSheet
// makes it. With paging on each page is a whole sheet of the grid (background, title, cells,
// captions) holding its share of the photos, with its page number in the title, and on paper the
// cell size and fonts of OnPaper.
class PagedSheet {
public:
    // Throws std::runtime_error when the paper leaves no room for the grid.
    PagedSheet(const SheetParameters& parameters, std::vector<Photo> photoList);

    int pageCount() const { return m_flow.pageCount(); }
    const PageSetup& setup() const { return m_parameters.pages; }
    // The parameters every page is drawn with, before its title's page number.
    const SheetParameters& parameters() const { return m_parameters; }

    // Page k's parameters and photos (k from 0).
    SheetParameters pageParameters(int page) const;
    std::vector<Photo> pagePhotos(int page) const;

    // The options for page k: progress counted over the photos of the whole sheet, those of the
    // pages before it and then its own.
    ComposeOptions pageOptions(int page, const ComposeOptions& options) const;

    // Page k laid out, to be drawn band by band (drawBand) or through PaintSheetPage. Its progress
    // is that of pageOptions.
    std::unique_ptr<SheetComposition> composePage(int page, ComposeMode mode,
                                                  const ComposeOptions& options = {}) const;

private:
    SheetParameters m_parameters;
    std::vector<Photo> m_photos;
    PageFlow m_flow;
};

// The file of page k (from 0) of pageCount pages: the path itself for a single page, else
// "name-<k + 1>.ext" ("sheet.jpg" -> "sheet-1.jpg", "sheet" -> "sheet-1").
std::string PageFilePath(const std::string& path, int page, int pageCount);

// The page files of several pages are named prefix + (k + 1) + suffix: "sheet-" and ".jpg".
struct PageFileParts {
    std::string prefix;
    std::string suffix;
};
PageFileParts PageFileNameParts(const std::string& path);

} // namespace morvel
