/*
 * Forwards each write to the AtomicFile and translates its bool result into the byte count or -1
 * that QIODevice expects.
 */
#include "files/AtomicFileDevice.h"

#include <QString>

namespace morvel {

AtomicFileDevice::AtomicFileDevice(AtomicFile& file) : m_file(file) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 AtomicFileDevice::readData(char*, qint64) {
    return -1;
}

qint64 AtomicFileDevice::writeData(const char* data, qint64 size) {
    if (!m_file.write(data, static_cast<size_t>(size))) {
        setErrorString(QString::fromStdString(m_file.failure()));
        return -1;
    }
    // Success is reported as the full size, never a partial count.
    return size;
}

} // namespace morvel
