#pragma once

#include <QImage>
#include <QSize>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// The file formats a sheet is saved in: a picture, written a band of rows at a time by a
// SheetWriter, or a PDF document of pages, painted by WritePdf (index/PdfSheet.h).
enum class SheetFileFormat { Jpeg, Png, Bmp, Pdf };

// The format a name gives: "jpg" or "jpeg", "png", "bmp" or "pdf", in any letter case.
std::optional<SheetFileFormat> SheetFileFormatNamed(std::string_view name);

// The format a path's extension names: .jpg or .jpeg, .png, .bmp or .pdf (any letter case), or
// nullopt.
std::optional<SheetFileFormat> SheetFileFormatOf(const std::string& path);

// Why a sheet of this size cannot be saved in the format, naming the format's limit, or an empty
// text: JPEG and PNG sheets hold at most 65500 pixels on a side, a bitmap file at most 4 GB.
std::string SheetSizeRefusal(SheetFileFormat format, QSize size);

// Saves a sheet a band of rows at a time, from the top down, so that a sheet is never held whole
// to be saved. The file is written beside its target and takes its place only in finish(); a
// writer let go without finish() leaves no file and any previous one untouched.
class SheetWriter {
public:
    virtual ~SheetWriter() = default;
    // Appends the band's rows (Format_RGB32, as wide as the sheet) below those written so far.
    // Throws PictureError "Cannot create file ..." with the system's reason.
    virtual void writeBand(const QImage& band) = 0;
    // Completes the file once every row is written and puts it in place. Throws PictureError.
    virtual void finish() = 0;
};

// Starts the file for a sheet of the size in a picture format; quality is JPEG's (1..100). With
// printDpi the file states that print resolution in dots per inch (JFIF density, PNG pHYs, the
// bitmap's pixels per metre); without it each format keeps its plain header: JFIF 1:1 without a
// unit, no pHYs, 72 dots per inch in a bitmap. Throws PictureError naming the file: it cannot be
// created, or the size is refused (SheetSizeRefusal). A PDF is no picture written in bands: for
// SheetFileFormat::Pdf it throws std::logic_error.
std::unique_ptr<SheetWriter> OpenSheetWriter(const std::string& path, SheetFileFormat format,
                                             QSize size, int quality,
                                             std::optional<int> printDpi = std::nullopt);

} // namespace morvel
