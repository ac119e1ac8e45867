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

// The names --format takes, for messages.
inline constexpr std::string_view kSheetFormatNames = "jpg, png, bmp or pdf";

// "pdf" in any letter case: the name --format takes for a PDF document.
bool NamesPdf(std::string_view name);

// Whether the path ends in ".pdf" (any letter case).
bool IsPdfPath(const std::string& path);

} // namespace morvel::cli
