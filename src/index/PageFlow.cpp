/*
 * Splits a photo list into pages and names their files. PagedSheet fixes the parameters and the
 * PageFlow once, when it is built; composePage then derives a page's title, photos and progress
 * callback from them, so pages can be composed in any order.
 */
#include "index/PageFlow.h"

#include "index/GridRules.h"
#include "index/Paper.h"

#include <algorithm>
#include <limits>

namespace morvel {

namespace {

SheetParameters PagedParameters(const SheetParameters& parameters) {
    return parameters.pages.paged ? OnPaper(parameters) : parameters;
}

// With paging off the whole list is one page whatever the grid holds.
PageFlow FlowOf(const SheetParameters& parameters, int photoCount) {
    if (!parameters.pages.paged) {
        return PageFlow(photoCount, std::max(photoCount, 1), 1);
    }
    return PageFlow(photoCount, parameters.columns, parameters.rows);
}

} // namespace

// The members build on one another in the order they are declared. 10 photos on a 3 x 2 grid give
// 6 a page and 2 pages; the product is formed in long long and capped so that a huge grid cannot
// overflow.
PageFlow::PageFlow(int photoCount, int columns, int rows)
    : m_photoCount(std::max(photoCount, 0)),
      m_perPage(
          int(std::min<long long>(static_cast<long long>(std::max(columns, 1)) * std::max(rows, 1),
                                  std::numeric_limits<int>::max()))),
      m_pageCount(std::max(RowsToHold(m_photoCount, m_perPage), 1)) {}

int PageFlow::firstPhoto(int page) const {
    return int(std::min<long long>(static_cast<long long>(page) * m_perPage, m_photoCount));
}

// With 10 photos and 6 a page, page 1 starts at 6 and holds 4; a page past the end starts at 10
// and holds none.
int PageFlow::photosOn(int page) const {
    return std::min(m_perPage, m_photoCount - firstPhoto(page));
}

QString PageTitle(const QString& title, int pageNumber, int pageCount) {
    QString text = title;
    text.replace(QStringLiteral("%p"), QString::number(pageNumber));
    text.replace(QStringLiteral("%n"), QString::number(pageCount));
    return text;
}

// The photo count is read from m_photos, since the argument has been moved from by then; m_photos
// must stay declared before m_flow.
PagedSheet::PagedSheet(const SheetParameters& parameters, std::vector<Photo> photoList)
    : m_parameters(PagedParameters(parameters)), m_photos(std::move(photoList)),
      m_flow(FlowOf(parameters, int(m_photos.size()))) {}

SheetParameters PagedSheet::pageParameters(int page) const {
    SheetParameters parameters = m_parameters;
    // With paging off the title is left alone, so a "%p" in it is drawn as typed.
    if (parameters.pages.paged) {
        parameters.titleText = PageTitle(parameters.titleText, page + 1, pageCount());
    }
    return parameters;
}

std::vector<Photo> PagedSheet::pagePhotos(int page) const {
    const auto first = m_photos.begin() + m_flow.firstPhoto(page);
    return {first, first + m_flow.photosOn(page)};
}

ComposeOptions PagedSheet::pageOptions(int page, const ComposeOptions& options) const {
    ComposeOptions pageOptions = options;
    if (options.onProgress && pageCount() > 1) {
        const int before = m_flow.firstPhoto(page);
        const int total = int(m_photos.size());
        // The page's own total is ignored: if 6 photos come before it in a list of 10, its third
        // cell reports 9 of 10. The callback is captured by copy and so does not depend on the
        // caller's options staying alive.
        pageOptions.onProgress = [before, total, report = options.onProgress](int done, int) {
            report(before + done, total);
        };
    }
    return pageOptions;
}

std::unique_ptr<SheetComposition> PagedSheet::composePage(int page, ComposeMode mode,
                                                          const ComposeOptions& options) const {
    return std::make_unique<SheetComposition>(pageParameters(page), pagePhotos(page), mode,
                                              pageOptions(page, options));
}

PageFileParts PageFileNameParts(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot counts only inside the last path component and not as its first character: "a.b/sheet"
    // and "a/.jpg" have no extension, so the number goes at the very end.
    const bool hasExtension =
        dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1);
    const size_t stem = hasExtension ? dot : path.size();
    return {path.substr(0, stem) + "-", path.substr(stem)};
}

std::string PageFilePath(const std::string& path, int page, int pageCount) {
    if (pageCount <= 1) {
        return path;
    }
    const PageFileParts parts = PageFileNameParts(path);
    return parts.prefix + std::to_string(page + 1) + parts.suffix;
}

} // namespace morvel
