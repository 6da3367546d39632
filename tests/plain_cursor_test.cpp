// The cursor's eight-at-a-time token end against a character-by-character
// search: tokens of every length around the eight-byte steps, ended by each
// character that stops one, by none, or run on through characters below '0'
// that stop none ('-', '.', '!') and through bytes above 0x7F.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pcb_read/plain_cursor.h"

namespace lumo {
namespace {

std::size_t token_end_one_by_one(std::string_view text, std::size_t from) {
    while (from < text.size() && !is_plain(kPlainStop, text[from])) ++from;
    return from;
}

TEST(PlainCursor, TokenEndAgreesWithACharacterByCharacterSearch) {
    static constexpr std::string_view kPieces[] = {"a", "fp_line", "-", ".", "!", "0", "9", "/", "\xC3\xA9", "\xFF",
                                                   " ", "\t", "\n", "\r", "\f", "(", ")", "\"", "\x01", "\x7F"};
    std::mt19937 random(1601);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int pieces = static_cast<int>(random() % 12);
        for (int k = 0; k < pieces; ++k) text += kPieces[random() % std::size(kPieces)];
        for (std::size_t from = 0; from <= text.size(); ++from) {
            const char* end = token_end(text.data() + from, text.data() + text.size());
            ASSERT_EQ(static_cast<std::size_t>(end - text.data()), token_end_one_by_one(text, from))
                << "[" << text << "] from " << from;
        }
    }
}

}  // namespace
}  // namespace lumo
