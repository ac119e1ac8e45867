#pragma once

#include "picture/SheetWriter.h"

#include <optional>
#include <string>
#include <string_view>

namespace morvel::cli {

// The file formats a sheet is written in.
using SheetFormat = SheetFileFormat;

// "jpg" (or "jpeg"), "png" or "bmp", any letter case: the names --format takes.
std::optional<SheetFormat> SheetFormatNamed(std::string_view name);

// The format an output path's extension names: .jpg/.jpeg, .png, .bmp (any letter case).
std::optional<SheetFormat> SheetFormatOfPath(const std::string& path);

// The names --format takes, for messages: "jpg, png or bmp".
inline constexpr std::string_view kSheetFormatNames = "jpg, png or bmp";

} // namespace morvel::cli
