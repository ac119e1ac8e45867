#pragma once

#include <string>

namespace morvel::test {

// What a picture file's header says of its print resolution, read from its bytes so that a
// reader's defaults cannot hide what is there: for a JPEG "JFIF unit U, X x Y" (unit 0: no unit,
// only the aspect; 1: dots per inch), for a PNG "pHYs unit U, X x Y" (unit 1: per metre) or
// "no pHYs", for a bitmap "X x Y per metre". The file is told by its first bytes.
std::string StatedResolution(const std::string& bytes);

} // namespace morvel::test
