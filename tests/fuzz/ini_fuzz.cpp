// kelta.ini as anyone may have left it, then a series of writes: each written key reads back
// at once, and every key written before still reads as it was written.
//
// Input: the file's bytes up to the first "\n====\n", then one write per line in the form
// section \x1F key \x1F value. Names without \x1F fall back to short lower-case names taken
// from the line's bytes, so the series also hits the same keys again.
#include "FuzzCheck.h"
#include "config/ProfileFile.h"
#include "config/TextEncoding.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view Separator = "\n====\n";
constexpr char Field = '\x1F';
constexpr std::string_view Missing = "\x01(missing)";

const std::string& fuzzFilePath()
{
    static const std::string path = [] {
        std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        folder += "/fiskalo-ini-fuzz-XXXXXX";
        if (::mkdtemp(folder.data()) == nullptr) {
            std::abort();
        }
        return folder + "/kelta.ini";
    }();
    return path;
}

std::string trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// What reading gives back for a written value: line breaks became blanks, blanks at the ends
// and one pair of enclosing quotes are dropped, and a line that is not UTF-8 reads as
// Windows-1252.
std::string expectedValue(std::string_view written)
{
    std::string value(written);
    std::replace_if(
        value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    value = trim(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return decodeUtf8OrWindows1252(value);
}

std::string lowerCase(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

struct Write {
    std::string section;
    std::string key;
    std::string value;
    bool plainNames = false; // lower-case ASCII letters only
};

Write parseWrite(std::string_view line)
{
    const std::size_t first = line.find(Field);
    const std::size_t second =
        first == std::string_view::npos ? first : line.find(Field, first + 1);
    if (second != std::string_view::npos) {
        return {std::string(line.substr(0, first)),
                std::string(line.substr(first + 1, second - first - 1)),
                std::string(line.substr(second + 1)), false};
    }
    const auto letter = [&](std::size_t at) {
        return std::string(1, static_cast<char>('a' + (at < line.size() ? line[at] & 3 : 0)));
    };
    return {letter(0), letter(1), std::string(line.substr(std::min<std::size_t>(2, line.size()))),
            true};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view input = asText(data, size);
    const std::size_t split = input.find(Separator);
    const std::string_view file = input.substr(0, split);
    std::vector<Write> writes;
    if (split != std::string_view::npos) {
        std::string_view rest = input.substr(split + Separator.size());
        while (!rest.empty() && writes.size() < 16) {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            writes.push_back(parseWrite(rest.substr(0, end)));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    }

    const std::string& path = fuzzFilePath();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;

    // Reading the file as it is must not fail, whatever it holds.
    for (const Write& write : writes) {
        [[maybe_unused]] const auto text =
            readProfileString(path, write.section, write.key, "", 1000);
        [[maybe_unused]] const auto number = readProfileInt(path, write.section, write.key, -1);
    }

    // Expected values of the plain-named keys written so far, by section and key.
    std::map<std::pair<std::string, std::string>, std::string> written;
    for (const Write& write : writes) {
        if (!writeProfileString(path, write.section, write.key, write.value)) {
            continue; // a name that could not read back is refused
        }
        const std::string back =
            readProfileString(path, write.section, write.key, Missing, 1u << 20);
        const std::string expected = expectedValue(write.value);
        FUZZ_CHECK(back == expected, "[%s] %s written '%s' reads '%s'", write.section.c_str(),
                   write.key.c_str(), expected.c_str(), back.c_str());
        // A write under other names may still reach a plain key through letter case.
        std::erase_if(written, [&](const auto& entry) {
            return entry.first.first == lowerCase(trim(write.section)) &&
                   entry.first.second == lowerCase(trim(write.key));
        });
        if (write.plainNames) {
            written[{write.section, write.key}] = expected;
        }
        for (const auto& [names, value] : written) {
            const std::string again =
                readProfileString(path, names.first, names.second, Missing, 1u << 20);
            FUZZ_CHECK(again == value, "[%s] %s was '%s', reads '%s' after writing [%s] %s",
                       names.first.c_str(), names.second.c_str(), value.c_str(), again.c_str(),
                       write.section.c_str(), write.key.c_str());
        }
    }
    return 0;
}
