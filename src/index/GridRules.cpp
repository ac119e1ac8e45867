/*
 * Grid arithmetic on plain counts, rounding up so that a partly filled row or column counts as a
 * whole one.
 */
#include "index/GridRules.h"

#include <algorithm>

namespace morvel {

namespace {

int CeilingQuotient(int dividend, int divisor) {
    if (divisor <= 0) {
        return dividend;
    }
    const int quotient = dividend / divisor;
    // 7 photos in 3 columns: the quotient 2 holds only 6, so the result is 3.
    return dividend > quotient * divisor ? quotient + 1 : quotient;
}

} // namespace

int RowsToHold(int photos, int columns) {
    return CeilingQuotient(photos, columns);
}

int ColumnsToHold(int photos, int rows) {
    return CeilingQuotient(photos, rows);
}

GridSize GridAfterIntake(int photos) {
    return {1, photos};
}

int PhotosBeyondGrid(GridSize grid, int photos) {
    const long long cells =
        static_cast<long long>(std::max(grid.columns, 0)) * std::max(grid.rows, 0);
    return static_cast<int>(std::max<long long>(photos - cells, 0));
}

} // namespace morvel
