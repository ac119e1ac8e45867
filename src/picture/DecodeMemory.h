#pragma once

#include <cstdint>
#include <string>

namespace morvel {

// Memory that picture decoding may hold at once, shared by every thread that decodes: more
// threads never mean more memory than this. A decode sets aside what it will need before it
// allocates (see DecodeMemoryReservation); one that needs more than the whole limit is refused.
inline constexpr int64_t kDefaultDecodeMemoryBytes = 1024LL * 1024 * 1024;

// The limit in bytes; changing it affects the decodes that start afterwards.
int64_t DecodeMemoryLimit();
void SetDecodeMemoryLimit(int64_t bytes);

// Whether a decode needing this many bytes can ever run under the current limit.
bool FitsDecodeMemory(int64_t bytes);
// The reason a decode needing this many bytes is refused: "The picture needs N MB of memory to
// decode, more than the M MB set aside for decoding." (the need rounded up to whole megabytes).
std::string DecodeMemoryRefusal(int64_t bytes);

// The most memory decodes have held at once since the last reset.
int64_t DecodeMemoryPeak();
void ResetDecodeMemoryPeak();

// Memory set aside for one decode while it runs, given back when the reservation goes. Waits while
// other decodes hold so much that this one would pass the limit. A request over the whole limit
// is not waited for: the caller checks FitsDecodeMemory first and refuses the picture.
class DecodeMemoryReservation {
public:
    explicit DecodeMemoryReservation(int64_t bytes);
    ~DecodeMemoryReservation();
    DecodeMemoryReservation(const DecodeMemoryReservation&) = delete;
    DecodeMemoryReservation& operator=(const DecodeMemoryReservation&) = delete;

private:
    int64_t m_bytes;
};

} // namespace morvel
