#pragma once
// Texts the live server keeps for its clients (snippets for the page,
// results for the agent, the page's console lines), oldest first, bounded
// both in number and in bytes.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace lumo {

struct LoggedText {
    std::uint64_t id = 0;
    std::string text;
};

struct TextLog {
    std::deque<LoggedText> entries{};
    std::size_t bytes = 0;  // of all the texts
};

struct TextBounds {
    std::size_t entries;
    std::size_t bytes;
};

// Whether a text of `size` bytes fits beside those kept.
bool fits(const TextLog& log, std::size_t size, TextBounds bounds);

// Adds `entry` at the end, or replaces the text of the one with its id in
// its place (an id of 0 replaces nothing); then drops the oldest until the
// log is within `bounds`, keeping one entry at least.
void keep(TextLog& log, LoggedText entry, TextBounds bounds);

// The oldest entry, taken out; nothing when there is none.
std::optional<LoggedText> take_oldest(TextLog& log);

// The entry with `id`; null when there is none.
const LoggedText* find_entry(const TextLog& log, std::uint64_t id);

}  // namespace lumo
