/*
 * Checks the arithmetic that finds how many rows or columns a number of photos needs, using one
 * table for both directions, and the grid set after an intake.
 */
#include "index/GridRules.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace morvel {
namespace {

struct HoldCase {
    const char* meaning;
    int photos;
    int givenSide; // columns for RowsToHold, rows for ColumnsToHold
    int otherSide;
};

// The expected side is the photo count divided by the given side, rounded up: 13 photos in lines
// of 4 need 4 lines. In the last case, adding the side less one before dividing would exceed
// INT_MAX, so the rounding must avoid that sum.
const std::vector<HoldCase>& HoldCases() {
    static const std::vector<HoldCase> cases{
        {"an exact division leaves no spare line", 12, 4, 3},
        {"a remainder takes one more line", 13, 4, 4},
        {"one photo short of a full grid still needs the last line", 11, 4, 3},
        {"fewer photos than the given side fit in one line", 3, 7, 1},
        {"one photo a line", 5, 1, 5},
        {"no photos need no line", 0, 4, 0},
        {"no given side leaves the photo count", 9, 0, 9},
        {"a negative given side counts as none", 9, -2, 9},
        {"the largest count does not overflow while rounding up", INT_MAX, 2, INT_MAX / 2 + 1},
    };
    return cases;
}

TEST(GridRules, RowsToHoldEveryPhoto) {
    for (const HoldCase& c : HoldCases()) {
        EXPECT_EQ(RowsToHold(c.photos, c.givenSide), c.otherSide) << c.meaning;
    }
}

TEST(GridRules, ColumnsToHoldEveryPhoto) {
    for (const HoldCase& c : HoldCases()) {
        EXPECT_EQ(ColumnsToHold(c.photos, c.givenSide), c.otherSide) << c.meaning;
    }
}

TEST(GridRules, AfterAnIntakeOneColumnHoldsARowAPhoto) {
    // The grid is one column with as many rows as photos, so 37 photos give 1 x 37.
    for (const int photos : {1, 2, 37, 32767}) {
        EXPECT_EQ(GridAfterIntake(photos), (GridSize{1, photos})) << photos << " photos";
    }
}

} // namespace
} // namespace morvel
