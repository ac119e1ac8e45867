/*
 * Presents a list of pieces as one continuous range of bytes, copied from memory or read with
 * pread from the open file. The constructor adds up the lengths into start offsets, seek moves
 * m_at, and readData finds the piece that holds m_at and goes on across piece borders until the
 * request is filled.
 */
#include "picture/SplicedFile.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace morvel {

SplicedFile::SplicedFile(std::FILE* file, std::vector<FilePiece> pieces)
    : m_descriptor(fileno(file)), m_pieces(std::move(pieces)) {
    for (FilePiece& piece : m_pieces) {
        // Own bytes set the length, whatever the caller gave. Lengths 12 and 100 then give starts
        // 0 and 12 and a size of 112.
        if (!piece.bytes.isEmpty()) {
            piece.length = piece.bytes.size();
        }
        m_starts.push_back(m_size);
        m_size += piece.length;
    }
    open(QIODevice::ReadOnly);
}

bool SplicedFile::seek(qint64 position) {
    if (position < 0 || position > m_size) {
        return false;
    }
    m_at = position;
    return QIODevice::seek(position);
}

qint64 SplicedFile::readData(char* data, qint64 maxSize) {
    int64_t& at = m_at;
    qint64 done = 0;
    // The piece holding the position: the last one starting at or before it.
    auto piece = std::upper_bound(m_starts.begin(), m_starts.end(), at);
    size_t index = size_t(piece - m_starts.begin());
    // With starts 0 and 12, position 12 finds index 2 and steps back to 1.
    index = index == 0 ? 0 : index - 1;
    while (done < maxSize && index < m_pieces.size()) {
        const FilePiece& current = m_pieces[index];
        const int64_t within = at - m_starts[index];
        const int64_t count = std::min<int64_t>(maxSize - done, current.length - within);
        if (count <= 0) {
            ++index;
            continue;
        }
        if (!current.bytes.isEmpty()) {
            std::memcpy(data + done, current.bytes.constData() + within, size_t(count));
        } else {
            const ssize_t got =
                pread(m_descriptor, data + done, size_t(count), off_t(current.offset + within));
            // Bytes already gathered are handed over first; -1 is returned when there are none.
            if (got <= 0) {
                return done > 0 ? done : -1;
            }
            done += got;
            at += got;
            continue;
        }
        done += count;
        at += count;
    }
    return done;
}

} // namespace morvel
