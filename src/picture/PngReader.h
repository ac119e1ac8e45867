#pragma once

#include <QColorSpace>
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <memory>
#include <string>

namespace morvel {

struct PngReadState; // libpng's structures and what its callbacks share with the reader

// A PNG read through libpng into the picture Qt's own PNG reader makes of it: the same format,
// colour table, pixels and colour space, so that sheets stay the same pixel for pixel. Unlike Qt's
// reader, libpng's warnings go to the library message handler (which names the file) rather than
// to standard error, and a failure keeps libpng's reason.
class PngReader {
public:
    // Reads from the device's current position; the device outlives the reader.
    explicit PngReader(QIODevice& device);
    ~PngReader();
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // Reads the chunks before the picture data. false, with failure() saying why, when they
    // cannot be read.
    bool readHeader();

    // After readHeader: the stored size, the format read() gives and the colour space the file
    // declares (invalid when it declares none Qt takes).
    QSize size() const;
    QImage::Format format() const;
    QColorSpace colorSpace() const;

    // Reads the picture (its header first when readHeader has not run). false, with failure()
    // saying why, when the data is damaged or the picture cannot be held.
    bool read(QImage* picture);

    // libpng's reason for the last failure, or the reader's own.
    const std::string& failure() const;

private:
    bool fail(const std::string& reason);

    std::unique_ptr<PngReadState> m_state;
};

} // namespace morvel
