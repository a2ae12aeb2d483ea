// The checker's line protocol between child and parent.
#include "plugins/CheckChannel.h"

#include "platform/ChildProcess.h"
#include "platform/WholeWrite.h"

#include <algorithm>
#include <array>

namespace {

// Each code's place in this array is the value of its CheckEvent, so 'L' stands for Line at 0 and
// 'V' for Verdict at 7; encoding and decoding both depend on this order matching the enum.
constexpr std::array<char, 8> Codes = {'L', 'P', 'W', 'B', 'E', 'X', 'S', 'V'};

// Line breaks would split one message into two lines, and a tab would be read as the separator
// before the detail, so all three become blanks.
std::string oneLine(std::string_view text)
{
    std::string line(text);
    std::ranges::replace(line, '\n', ' ');
    std::ranges::replace(line, '\r', ' ');
    std::ranges::replace(line, '\t', ' ');
    return line;
}

} // namespace

std::string encodeCheckMessage(const CheckMessage& message)
{
    // code, blank, text; for two-part messages a tab separates the detail.
    std::string line(1, Codes.at(static_cast<std::size_t>(message.event)));
    line += ' ';
    line += oneLine(message.text);
    if (!message.detail.empty()) {
        line += '\t';
        line += oneLine(message.detail);
    }
    return line;
}

// A line is taken only when it has a known code letter followed by a blank. For example, "E @load"
// decodes to End with the text "@load", while "Q x" or a lone "E" give nothing.
std::optional<CheckMessage> decodeCheckMessage(std::string_view line)
{
    if (line.size() < 2 || line[1] != ' ') {
        return std::nullopt;
    }
    const auto code = std::ranges::find(Codes, line[0]);
    if (code == Codes.end()) {
        return std::nullopt;
    }
    CheckMessage message;
    message.event = static_cast<CheckEvent>(code - Codes.begin());
    line.remove_prefix(2);
    // A crash report separates by a blank, as the signal handler writes it.
    const char separator = message.event == CheckEvent::Signal ? ' ' : '\t';
    // Only the first separator splits the line. For example, "S 11 7f3a" gives the text "11" and
    // the detail "7f3a", and anything after a second separator stays in the detail. With no
    // separator, the whole rest is the text and the detail stays empty.
    const std::size_t split = line.find(separator);
    message.text = std::string(line.substr(0, split));
    if (split != std::string_view::npos) {
        message.detail = std::string(line.substr(split + 1));
    }
    return message;
}

void CheckChannel::send(CheckEvent event, std::string_view text, std::string_view detail)
{
    // The encoded line and its line end go out in one writeAll.
    writeAll(m_fd, encodeCheckMessage({event, std::string(text), std::string(detail)}) + '\n');
}
