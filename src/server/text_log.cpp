#include "server/text_log.h"

#include <algorithm>

namespace lumo {

bool fits(const TextLog& log, std::size_t size, TextBounds bounds) {
    return log.entries.size() < bounds.entries && size <= bounds.bytes && log.bytes <= bounds.bytes - size;
}

void keep(TextLog& log, LoggedText entry, TextBounds bounds) {
    const auto same = std::find_if(log.entries.begin(), log.entries.end(),
                                   [&](const LoggedText& kept) { return kept.id == entry.id; });
    log.bytes += entry.text.size();
    if (entry.id != 0 && same != log.entries.end()) {
        log.bytes -= same->text.size();
        same->text = std::move(entry.text);
    } else {
        log.entries.push_back(std::move(entry));
    }
    while (log.entries.size() > 1 && (log.entries.size() > bounds.entries || log.bytes > bounds.bytes)) take_oldest(log);
}

std::optional<LoggedText> take_oldest(TextLog& log) {
    if (log.entries.empty()) return std::nullopt;
    LoggedText oldest = std::move(log.entries.front());
    log.entries.pop_front();
    log.bytes -= oldest.text.size();
    return oldest;
}

const LoggedText* find_entry(const TextLog& log, std::uint64_t id) {
    const auto found = std::find_if(log.entries.begin(), log.entries.end(),
                                    [&](const LoggedText& kept) { return kept.id == id; });
    return found == log.entries.end() ? nullptr : &*found;
}

}  // namespace lumo
