#include "settings/IniStore.h"
#include "settings/SettingsTestSupport.h"
#include "support/ChildWithin.h"
#include "support/PeakMemory.h"
#include "support/TestPhotos.h"

#include <array>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace morvel {
namespace {

constexpr std::size_t kSettingsFileLimit = 16 * 1024 * 1024;
constexpr std::string_view kLastSection = "[Parametry]\r\nKolumny=7\r\n";

// A settings file of nearly the size limit: the repeated line n times (given its number), then
// a section the test reads.
struct CraftedSettingsCase {
    std::string name;
    std::function<std::string(std::size_t)> line;
};

std::string Numbered(const char* format, std::size_t n) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), format, n);
    return text.data();
}

const std::vector<CraftedSettingsCase> kCraftedSettings = {
    {"empty section headers", [](std::size_t) { return std::string("[]\r\n"); }},
    {"blank lines", [](std::size_t) { return std::string("\n"); }},
    {"one key again and again",
     [](std::size_t n) { return n == 0 ? std::string("[Parametry]\n") : std::string("a=\n"); }},
    {"a different key on every line",
     [](std::size_t n) { return n == 0 ? std::string("[Dane]\n") : Numbered("k%zx=\n", n); }},
    {"a different section on every line", [](std::size_t n) { return Numbered("[%zx]\n", n); }},
    {"comments", [](std::size_t) { return std::string(";\n"); }},
    {"one long line", [](std::size_t) { return std::string(1024 * 1024, 'x'); }},
};

std::string CraftedText(const CraftedSettingsCase& c, std::size_t size = kSettingsFileLimit) {
    std::string text;
    text.reserve(size);
    for (std::size_t n = 0;; ++n) {
        const std::string line = c.line(n);
        if (text.size() + line.size() + kLastSection.size() + 2 > size) {
            break;
        }
        text += line;
    }
    return text.append("\n").append(kLastSection);
}

class IniMemoryTest : public test::SettingsFolderFixture {};

// However a file of the size limit is made up, the store holds a small multiple of its size
// (the old one took 100 bytes for each "[]" line), and every section still reads.
TEST_F(IniMemoryTest, FileOfTheSizeLimitTakesASmallMultipleOfItsSize) {
    constexpr std::size_t kHeldPerFileByte = 10;
    for (const CraftedSettingsCase& c : kCraftedSettings) {
        const std::string path = pathOf("crafted.ini");
        const std::string text = CraftedText(c);
        test::WriteBytes(path, text);
        const auto result = test::ResultWithin(std::chrono::seconds(120), [&path, &text] {
            const test::PeakMemory peak;
            const IniStore store(path);
            const std::size_t grown = peak.growth();
            const bool withinHeld = store.heldBytes() <= kHeldPerFileByte * text.size();
            const bool withinPeak = !test::PeakMemory::measures() || !peak.wasReset() ||
                                    grown <= kHeldPerFileByte * text.size() + 32 * 1024 * 1024;
            return std::string(withinHeld ? "" : "holds " + std::to_string(store.heldBytes())) +
                   (withinPeak ? "" : " peak grew " + std::to_string(grown)) +
                   "Kolumny=" + std::to_string(store.readInteger("Parametry", "Kolumny", -1)) +
                   (store.sectionExists("parametry") ? " exists" : " missing");
        });
        EXPECT_EQ(result.value_or("not finished"), "Kolumny=7 exists") << c.name;
    }
}

// Writing into such a file still puts each key in place, and the saved file reads back alike
// (written with CR LF line ends, half the limit's lines stay within it).
TEST_F(IniMemoryTest, KeysWrittenIntoACraftedFileReadBack) {
    for (const CraftedSettingsCase& c : kCraftedSettings) {
        const std::string path = pathOf("crafted.ini");
        test::WriteBytes(path, CraftedText(c, kSettingsFileLimit / 2 - 1024));
        IniStore store(path);
        store.writeInteger("Parametry", "Rzedy", 4);
        store.writeInteger("Nowa", "Klucz", 5);
        store.writeInteger("Parametry", "Kolumny", 8);
        store.eraseSection("Nowa");
        store.writeInteger("Nowa", "Inny", 6);
        store.save();
        const IniStore saved(path);
        EXPECT_EQ(saved.readInteger("Parametry", "Kolumny", -1), 8) << c.name;
        EXPECT_EQ(saved.readInteger("Parametry", "Rzedy", -1), 4) << c.name;
        EXPECT_EQ(saved.readInteger("Nowa", "Klucz", -1), -1) << c.name;
        EXPECT_EQ(saved.readInteger("Nowa", "Inny", -1), 6) << c.name;
    }
}

} // namespace
} // namespace morvel
