// The tokenizer of KiCad's text: the structural pass against the byte steps
// that define the tokens, tokens as KiCad's lexer cuts them, strings with
// their escapes, numbers against the standard library's reading, and the
// keyword heads the tables compare.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.h"
#include "sexpr/cursor.h"
#include "sexpr/decimal.h"
#include "sexpr/token_finder.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;

// The tokens the structural pass finds, the end's mark left out.
std::vector<std::uint32_t> found_tokens(std::string_view text, std::size_t from = 0) {
    std::vector<std::uint32_t> out(text.size() + TokenFinder::kRoomPerBlock * 2);
    TokenFinder finder(text, from);
    std::size_t n = 0;
    // a small room each time, so that the stretches are cut at every kind of place
    for (std::size_t more; (more = finder.find(out.data() + n, TokenFinder::kRoomPerBlock + 3)) != 0;) n += more;
    EXPECT_GT(n, 0u);
    EXPECT_EQ(out[n - 1], text.size());  // the end's mark comes last
    out.resize(n - 1);
    return out;
}

std::vector<std::uint32_t> stepwise_tokens(std::string_view text, std::size_t from = 0) {
    std::vector<std::uint32_t> out(text.size() + 1);
    TokenState state;
    out.resize(find_tokens_bytewise(text, from, text.size(), state, out.data()));
    return out;
}

// The tokens' texts as the cursor gives them.
std::vector<std::string> token_texts(std::string_view text) {
    std::vector<std::string> tokens;
    for (Cursor in(text); in.kind() != TokenKind::end; in.next()) tokens.emplace_back(in.token());
    return tokens;
}

TEST(BlockMasks, EveryWayOfMakingThemAgrees) {
    std::mt19937 random(7);
    const std::string alphabet = "()\"\\# \t\n\r\x01\x20\x7f\x80\xff" "aZ09.-";
    for (int round = 0; round < 2000; ++round) {
        char block[64];
        for (char& c : block) c = round % 3 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
        const BlockMasks want = block_masks_bytewise(block);
        for (const BlockMasks got : {block_masks(block)
#if defined(__x86_64__)
                                         ,
                                     block_masks_sse2(block)
#endif
             }) {
            EXPECT_EQ(got.space, want.space);
            EXPECT_EQ(got.paren, want.paren);
            EXPECT_EQ(got.quote, want.quote);
            EXPECT_EQ(got.backslash, want.backslash);
            EXPECT_EQ(got.hash, want.hash);
        }
    }
}

TEST(TokenFinder, FindsWhatTheByteStepsFindOnRandomTexts) {
    std::mt19937 random(11);
    // Rich in what makes structure: quotes and escapes across block edges,
    // comment lines, quotes inside atoms.
    const std::string alphabet = "((()))\"\"\"\\\\## \n\n\t\rab1.-\xc3\xa9";
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 400, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        ASSERT_EQ(found_tokens(text), stepwise_tokens(text)) << text;
    }
}

TEST(TokenFinder, FindsWhatTheByteStepsFindOnRealFiles) {
    const fs::path corpus = fs::path(LUMO_SOURCE_DIR) / ".." / "shared" / "corpus";
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".kicad_pcb" && extension != ".kicad_sch") continue;
        const auto text = read_utf8_file(entry.path().string());
        ASSERT_TRUE(text.ok()) << entry.path();
        EXPECT_EQ(found_tokens(text.value()), stepwise_tokens(text.value())) << entry.path();
        ++files;
    }
    EXPECT_GE(files, 16u);
}

TEST(TokenFinder, TokensAsKiCadsLexerCutsThem) {
    const struct {
        std::string text;
        std::vector<std::string> tokens;
    } cases[] = {
        {R"((value "PWR (red") x)", {"(", "value", R"("PWR (red")", ")", "x"}},
        {R"((net 1 "G\"ND") x)", {"(", "net", "1", R"("G\"ND")", ")", "x"}},
        {R"("a\\" b)", {R"("a\\")", "b"}},                   // an escaped backslash does not escape the quote
        {R"(ab"cd ef"gh)", {R"(ab"cd)", R"(ef"gh)"}},        // a quote inside an atom belongs to it
        {R"("a""b"c)", {R"("a")", R"("b")", "c"}},           // after a closing quote a new token begins
        {"(curved_edges no)filter_ratio 0.9)", {"(", "curved_edges", "no", ")", "filter_ratio", "0.9", ")"}},
        {"# a (comment \"line\n(a)", {"(", "a", ")"}},
        {"  \t# indented comment\n(b)", {"(", "b", ")"}},
        {"(a # b)\n(c)# d", {"(", "a", "#", "b", ")", "(", "c", ")", "#", "d"}},  // # within a line is a word
        {std::string("(x\t\r\n\0y)", 8), {"(", "x", "y", ")"}},  // tab, carriage return, line feed and NUL part tokens
        {"\"never closed (a)", {"\"never closed (a)"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(token_texts(c.text), c.tokens) << c.text;
        EXPECT_EQ(found_tokens(c.text), stepwise_tokens(c.text)) << c.text;
    }
}

TEST(TokenFinder, StartsAtAnyTokenOfTheText) {
    const std::string text = "(kicad_pcb (net 1 \"a (b\")\n\t(segment (start 1 2))\n\t(via (at 3 4)))";
    for (const std::uint32_t from : stepwise_tokens(text)) EXPECT_EQ(found_tokens(text, from), stepwise_tokens(text, from));
}

TEST(Cursor, StringsWithKiCadsEscapes) {
    const struct {
        const char* written;
        std::string text;
    } cases[] = {
        {R"("plain")", "plain"},
        {R"("made with \"lumo\"")", "made with \"lumo\""},
        {R"("a\\b")", "a\\b"},
        {R"("two\nlines\ttab")", "two\nlines\ttab"},
        {R"("\a\b\f\r\v")", "\a\b\f\r\v"},
        {R"("\x41\x4G\xz")", "A\x04Gxz"},  // one or two hex digits; none: the x alone
        {R"("\101\60x\1017")", "A0xA7"},     // one to three octal digits
        {R"("\q\{\u\8")", "\\q\\{\\u\\8"},   // anything else keeps its backslash
        {R"("A\0B")", "A"},                  // a NUL ends the text
        {R"("\xff")", ""},                   // not UTF-8 once read: empty
        {R"("\xC3\xA9t\xC3\xA9")", "\xC3\xA9t\xC3\xA9"},
        {"bare_word", "bare_word"},
        {R"("unclosed)", "unclosed"},
    };
    for (const auto& c : cases) {
        Cursor in(c.written);
        EXPECT_EQ(in.take_text(), c.text) << c.written;
        EXPECT_EQ(in.kind(), TokenKind::end) << c.written;
    }
    // an escape far into a long text is found however the text's stretches fall
    std::string long_text;
    for (int i = 0; i < 20000; ++i) long_text += "(a \"x\") ";
    long_text += R"((b "q\"uote"))";
    Cursor in(long_text);
    std::string last;
    for (; in.kind() != TokenKind::end; in.next())
        if (in.kind() == TokenKind::string) last = std::string(in.raw());
    EXPECT_EQ(last, R"(q\"uote)");
}

TEST(Cursor, LeavePassesNestedListsAndStopsAtTheEnd) {
    Cursor in("(a (b (c \")\" d)) e) f)");
    in.next();  // (
    in.next();  // a
    EXPECT_TRUE(in.leave());
    EXPECT_EQ(in.token(), "f");
    in.next();
    EXPECT_TRUE(in.leave());  // the last ")"
    EXPECT_EQ(in.kind(), TokenKind::end);
    Cursor cut("(a (b c");
    cut.next();
    EXPECT_FALSE(cut.leave());
    EXPECT_EQ(cut.kind(), TokenKind::end);
}

// What the standard library reads a number as, for the texts KiCad takes as one.
double library_value(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

// The number of the atom `atom` where it stands: with a long text after it, and at the text's very end.
std::vector<double> numbers_read(const std::string& atom) {
    std::vector<double> read;
    for (const std::string& text : {atom + ")" + std::string(40, ' '), atom}) {
        Cursor in(text);
        read.push_back(in.take_number(-999));
    }
    return read;
}

TEST(Numbers, AsKiCadReadsThem) {
    const struct {
        const char* atom;
        bool number;
    } cases[] = {
        {"10", true},      {"-10", true},   {"00010", true}, {"-0", true},   {".5", true},   {"-.5", true},
        {"5.", true},      {"1e1", true},   {"1E1", true},   {"1.5e1", true}, {"3e-06", true}, {"1.23456789", true},
        {"123456.789012", true}, {"12345678901234567890", true}, {"0.000000000001", true},
        {"+10", false},    {"+.5", false},  {"1e", false},   {"0x10", false}, {"1,5", false}, {"10mm", false},
        {"1.2.3", false},  {"--1", false},  {"inf", false},  {"nan", false},  {".", false},   {"-", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_decimal(c.atom).has_value(), c.number) << c.atom;
        const double want = c.number ? library_value(c.atom) : 0;
        for (const double got : numbers_read(c.atom)) EXPECT_EQ(got, want) << c.atom;
    }
    Cursor string_number("\"10\"");
    EXPECT_EQ(string_number.take_number(-1), -1);  // a quoted number is no number
}

TEST(Numbers, RandomDecimalsReadExactlyAsTheLibraryReadsThem) {
    std::mt19937_64 random(3);
    for (int round = 0; round < 20000; ++round) {
        std::string atom = random() % 4 == 0 ? "-" : "";
        const int whole = static_cast<int>(random() % 10), fraction = static_cast<int>(random() % 12);
        for (int i = 0; i < whole; ++i) atom += static_cast<char>('0' + random() % 10);
        if (fraction > 0 || whole == 0) atom += '.';
        for (int i = 0; i < fraction || (whole == 0 && i == 0); ++i) atom += static_cast<char>('0' + random() % 10);
        const double want = library_value(atom);
        for (const double got : numbers_read(atom)) ASSERT_EQ(got, want) << atom;
    }
}

TEST(KeywordHeads, TheCursorsAgreeWithTheDefinition) {
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        std::string word(1 + random() % 14, 'a');
        for (char& c : word) c = static_cast<char>('a' + random() % 26);
        for (const std::string& text : {word, word + " (x)" + std::string(20, ' '), "(" + word + ")"}) {
            Cursor in(text);
            if (in.kind() == TokenKind::open) in.next();
            ASSERT_EQ(in.token(), word);
            ASSERT_EQ(in.head_of(in.token()), keyword_head(word)) << text;
        }
    }
    EXPECT_NE(keyword_head("at"), keyword_head("attr"));
    EXPECT_NE(keyword_head("layer"), keyword_head("layers"));
}

}  // namespace
}  // namespace lumo
