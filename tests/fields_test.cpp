// Item readers as tables of fields: children read by their keyword in the
// order written, unknown ones passed over whole, flags bare or as lists, and
// KiCad's reading of a known keyword whose "(" was left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sexpr/fields.h"

namespace lumo {
namespace {

struct Item {
    double width = 0.5;
    std::string layer;
    bool hidden = false, bold = false;
    std::vector<std::string> order;  // the keywords read, in the order read
};

template <const char* Name>
void note(Cursor& in, Item& item) {
    item.order.push_back(Name);
    in.take_text();
}

constexpr char kRatio[] = "ratio";
constexpr char kMode[] = "mode";

/* (item (width 0.2) (layer "F.Cu") (ratio 1) (mode x) hide (bold yes)) */
constexpr auto kItem = fields<Cursor, Item>({
    {"width", number_into<&Item::width>},
    {"layer", text_into<&Item::layer>, Need::required},
    {"ratio", note<kRatio>},
    {"mode", note<kMode>},
    {"hide", flag_into<&Item::hidden>, Need::flag},
    {"bold", flag_into<&Item::bold>, Need::flag},
});

struct Read {
    bool complete;
    Item item;
    std::string after;  // the token the cursor stopped at
};

Read read(std::string_view text) {
    Cursor in(text);
    in.next();  // (
    in.next();  // item
    Read r{};
    r.complete = read_fields(in, kItem, r.item);
    r.after = std::string(in.token());
    return r;
}

TEST(Fields, ChildrenByKeywordUnknownOnesPassedOverWhole) {
    const Read r = read(R"((item (width 0.2) (uuid "x (y") (nested (layer "B.Cu") (deeper)) (layer "F.Cu")))");
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.item.width, 0.2);
    EXPECT_EQ(r.item.layer, "F.Cu");  // the layer inside an unknown child is not the item's
    EXPECT_EQ(r.after, ")");          // stopped at the item's ")", for the caller to pass
}

TEST(Fields, DefaultsStayAndRequiredFieldsCount) {
    const Read without_layer = read("(item (width 0.2))");
    EXPECT_FALSE(without_layer.complete);
    const Read empty_width = read("(item (width) (layer F.Cu))");
    EXPECT_TRUE(empty_width.complete);
    EXPECT_EQ(empty_width.item.width, 0.5);  // a child without its number keeps the default
    EXPECT_EQ(empty_width.item.layer, "F.Cu");
}

TEST(Fields, FlagsBareOrAsLists) {
    const struct {
        const char* text;
        bool hidden, bold;
    } cases[] = {
        {"(item (layer a) hide)", true, false},
        {"(item (layer a) (hide yes) bold)", true, true},
        {"(item (layer a) (hide no) (bold))", false, true},
        {"(item hide (layer a) (bold no))", true, false},
        {"(item (layer a))", false, false},
    };
    for (const auto& c : cases) {
        const Read r = read(c.text);
        EXPECT_TRUE(r.complete) << c.text;
        EXPECT_EQ(r.item.hidden, c.hidden) << c.text;
        EXPECT_EQ(r.item.bold, c.bold) << c.text;
    }
}

TEST(Fields, AKnownKeywordWithoutItsParenthesisIsAChildAsKiCadReadsIt) {
    // KiCad 9.0 wrote "(curved_edges no)filter_ratio 0.9)": the bare keyword's
    // ")" closes it, and the item goes on.
    const Read r = read("(item (mode a)ratio 0.9) (layer \"F.Cu\") (width 1)) after");
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.item.order, (std::vector<std::string>{"mode", "ratio"}));
    EXPECT_EQ(r.item.layer, "F.Cu");
    EXPECT_EQ(r.item.width, 1);
    EXPECT_EQ(r.after, ")");
    // An unknown bare word is only passed: it takes no ")" with it.
    const Read unknown = read("(item (layer a) unknown_word (width 2)) after");
    EXPECT_EQ(unknown.item.width, 2);
    EXPECT_EQ(unknown.after, ")");
}

TEST(Fields, TheTextEndingInsideAnItemMakesItIncomplete) {
    for (const char* text : {"(item (layer a)", "(item (layer a) (width 2", "(item (layer \"a)"}) {
        const Read r = read(text);
        EXPECT_FALSE(r.complete) << text;
        EXPECT_EQ(r.after, "") << text;
    }
}

}  // namespace
}  // namespace lumo
