#include "index/GridRules.h"

namespace morvel {

namespace {

int CeilingQuotient(int dividend, int divisor) {
    if (divisor <= 0) {
        return dividend;
    }
    const int quotient = dividend / divisor;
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

} // namespace morvel
