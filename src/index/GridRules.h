#pragma once

namespace morvel {

struct GridSize {
    int columns = 1;
    int rows = 1;
    bool operator==(const GridSize&) const = default;
};

// The least number of rows with which a grid of that many columns holds every photo; the photo
// count itself when there are no columns.
int RowsToHold(int photos, int columns);

// The least number of columns with which a grid of that many rows holds every photo; the photo
// count itself when there are no rows.
int ColumnsToHold(int photos, int rows);

// The grid that a list of photos starts with once they are taken in: one column, a row a photo.
GridSize GridAfterIntake(int photos);

// How many of the photos a sheet of that grid leaves out: those beyond its cells (a list longer
// than the largest grid's rows, in one column).
int PhotosBeyondGrid(GridSize grid, int photos);

} // namespace morvel
