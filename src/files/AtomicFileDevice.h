#pragma once

#include "files/AtomicFile.h"

#include <QIODevice>

namespace morvel {

// A write-only, sequential QIODevice over an AtomicFile, for Qt's writers (QImageWriter). It is
// open from the start and keeps no buffer: every write goes to the file at once, so a write that
// fails (a full disk) fails the writer, with the file's reason as the device's error string.
// Committing stays with the AtomicFile's owner.
class AtomicFileDevice : public QIODevice {
public:
    explicit AtomicFileDevice(AtomicFile& file);

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    AtomicFile& m_file;
};

} // namespace morvel
