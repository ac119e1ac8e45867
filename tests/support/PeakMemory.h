#pragma once

#include <cstddef>
#include <fstream>
#include <string>

namespace morvel::test {

// How far this process's resident memory rose above what it held when the measure began:
// Linux's peak (VmHWM) is reset at the start, then read against the resident size of then.
// Under a sanitizer, whose shadow and quarantine memory say nothing of the program's own,
// measures() is false and the growth is not to be judged.
class PeakMemory {
public:
    PeakMemory() {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.close();
        m_reset = clear.good();
        m_start = statusKilobytes("VmRSS:");
    }

    std::size_t growth() const {
        const std::size_t peak = statusKilobytes("VmHWM:");
        return peak > m_start ? (peak - m_start) * 1024 : 0;
    }

    static bool measures() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
        return false;
#else
        return true;
#endif
#else
        return true;
#endif
    }

    bool wasReset() const {
        return m_reset;
    }

private:
    static std::size_t statusKilobytes(const std::string& field) {
        std::ifstream status("/proc/self/status");
        std::string name;
        while (status >> name) {
            if (name == field) {
                std::size_t kilobytes = 0;
                status >> kilobytes;
                return kilobytes;
            }
            status.ignore(4096, '\n');
        }
        return 0;
    }

    bool m_reset = false;
    std::size_t m_start = 0;
};

} // namespace morvel::test
