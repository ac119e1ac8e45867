#pragma once

#include <QByteArray>
#include <QIODevice>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace morvel {

// A part of a picture file handed to a reader: a run of the file's bytes, or bytes of its own
// (a header rewritten to leave chunks out).
struct FilePiece {
    int64_t offset = 0; // where the run starts in the file
    int64_t length = 0;
    QByteArray bytes; // when not empty, these bytes instead of the file's
};

// A read-only device that reads its pieces one after the other, the file's runs straight from
// the open file: a reader given it sees a file without the parts the program leaves out, and
// never more than the pieces hold. The file must outlive the device.
class SplicedFile : public QIODevice {
public:
    SplicedFile(std::FILE* file, std::vector<FilePiece> pieces);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool seek(qint64 position) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    int m_descriptor;
    std::vector<FilePiece> m_pieces;
    std::vector<int64_t> m_starts; // where each piece starts in the device
    int64_t m_size = 0;
    int64_t m_at = 0; // where readData reads next (QIODevice's buffer runs ahead of pos())
};

} // namespace morvel
