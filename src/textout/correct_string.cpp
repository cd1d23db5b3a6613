#include "textout/correct_string.h"

#include <cstdint>
#include <optional>

#include "textout/format.h"

namespace r4 {

namespace {

bool inList(char c) { return c == ' ' || c == ',' || (c >= '0' && c <= '9'); }

// The rule for placing number n after the numbers before it, shared by both forms below.
template <typename Num, typename Append>
void place(std::string& result, bool first, bool successor, const Num& n, const Num& prev,
           Append append) {
    const bool endsWithDash = !result.empty() && result.back() == '-';
    if (!first && successor) {
        if (!endsWithDash) result += '-';
    } else if (first) {
        result += ' ';
        append(n);
    } else {
        if (endsWithDash) append(prev);
        result += ',';
        append(n);
    }
}

// The common case: every number fits in 64 bits. Nothing when one does not.
std::optional<std::string> compressSmall(std::string_view head, std::string_view tail) {
    std::string result;
    result.reserve(head.size() + tail.size() + 8);
    result.append(head);
    const auto append = [&result](std::uint64_t v) { textout::appendUnsigned(result, v); };
    bool first = true;
    std::uint64_t prev = 0;
    std::uint64_t current = 0;
    int significant = 0;
    for (char c : tail) {
        if (c == ' ') continue;
        if (c != ',') {
            if (current != 0 || c != '0') ++significant;
            if (significant > 18) return std::nullopt;
            current = current * 10 + static_cast<std::uint64_t>(c - '0');
            continue;
        }
        place(result, first, !first && current == prev + 1, current, prev, append);
        prev = current;
        current = 0;
        significant = 0;
        first = false;
    }
    if (!first && !result.empty() && result.back() == '-') append(prev);
    return result;
}

// Any run of digits, compared as text.
std::string compressAny(std::string_view head, std::string_view tail) {
    const auto normalized = [](std::string_view digits) {
        while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
        return digits.empty() ? std::string_view("0") : digits;
    };
    const auto successor = [](std::string_view n, std::string_view prev) {
        std::string next(prev);
        std::size_t i = next.size();
        while (i > 0 && next[i - 1] == '9') next[--i] = '0';
        if (i == 0)
            next.insert(next.begin(), '1');
        else
            ++next[i - 1];
        return next == n;
    };
    std::string compact;  // the tail without its blanks
    for (char c : tail)
        if (c != ' ') compact += c;

    std::string result(head);
    const auto append = [&result](std::string_view v) { result += v; };
    bool first = true;
    std::string_view prev;
    std::size_t from = 0;
    for (std::size_t comma = compact.find(','); comma != std::string::npos;
         from = comma + 1, comma = compact.find(',', from)) {
        const std::string_view n = normalized(std::string_view(compact).substr(from, comma - from));
        place(result, first, !first && successor(n, prev), n, prev, append);
        prev = n;
        first = false;
    }
    if (!first && !result.empty() && result.back() == '-') append(prev);
    return result;
}

}  // namespace

void appendCompressedLoops(std::string& line, const LoopMask& mask) {
    // Blanks at the end of the line fall away as they would inside the list.
    std::size_t end = line.size();
    while (end > 0 && line[end - 1] == ' ') --end;
    line.resize(end);
    if (!line.empty() && inList(line.back())) {
        // Digits or commas at the end of the line would join the list: take the long way.
        std::string text = line;
        forEachLoop(mask, [&text](int m) {
            textout::appendUnsigned(text, static_cast<unsigned>(m));
            text += ',';
        });
        line = correct_string(text);
        return;
    }
    // Ascending loops: each run of consecutive loops a..b becomes "a-b", a single one "a".
    // At most 64 items of "NN," fit the buffer with room to spare.
    char buffer[256];
    char* at = buffer;
    const auto put = [&at](int n) {
        if (n >= 10) *at++ = static_cast<char>('0' + n / 10);
        *at++ = static_cast<char>('0' + n % 10);
    };
    bool first = true;
    forEachRun(mask, [&](int a, int b) {
        *at++ = first ? ' ' : ',';
        first = false;
        put(a);
        if (b > a) {
            *at++ = '-';
            put(b);
        }
    });
    line.append(buffer, at);
}

std::string correct_string(std::string_view line) {
    std::size_t cut = line.size();
    while (cut > 0 && inList(line[cut - 1])) --cut;
    const std::string_view head = line.substr(0, cut);
    const std::string_view tail = line.substr(cut);
    if (auto result = compressSmall(head, tail)) return std::move(*result);
    return compressAny(head, tail);
}

}  // namespace r4
