/*
 * Reads values out of an s-expression block by a child's keyword and a word's position in it.
 * child() is the base: the number, point, flag, style and point list readers look their groups up
 * through it and then take words by index. Index 0 is the keyword itself, so the first value is at
 * 1. Something missing gives a default or an empty result, not an error, and the views returned
 * point into the block's text.
 */
#include "sch/block_access.h"

#include "sexpr/blocks.h"

namespace lumo {

std::optional<std::string_view> child(std::string_view block, std::string_view keyword) {
    return first_child(block, keyword);
}

std::vector<std::string_view> children(std::string_view block, std::string_view keyword) {
    std::vector<std::string_view> found;
    for (std::string_view c : child_blocks(block))
        if (block_keyword(c) == keyword) found.push_back(c);
    return found;
}

// For (at 10 20 90) index 3 gives 90; for (at 10 20) there is no such word and `otherwise` comes
// back, as it does when the child is missing.
double child_number(std::string_view block, std::string_view keyword, std::size_t index, double otherwise) {
    const auto c = child(block, keyword);
    if (!c) return otherwise;
    const auto number = nth_atom(*c, index);
    return number ? read_number(std::string_view(*number)) : otherwise;
}

std::optional<Point> child_point(std::string_view block, std::string_view keyword) {
    const auto c = child(block, keyword);
    if (!c) return std::nullopt;
    const std::vector<std::string> atoms = block_atoms(*c);
    // The keyword and two numbers make three words; further ones, such as an angle, are ignored.
    if (atoms.size() < 3) return std::nullopt;
    return Point{read_number(std::string_view(atoms[1])), read_number(std::string_view(atoms[2]))};
}

std::string atom(std::string_view block, std::size_t index) { return nth_atom(block, index).value_or(std::string()); }

bool has_flag(std::string_view block, std::string_view word) {
    // Neither a word of the block nor a child's keyword can be `word` when its
    // text is nowhere in the block, unless a quoted text spells it with escapes.
    if (block.find(word) == std::string_view::npos && block.find('\\') == std::string_view::npos) return false;
    for (const std::string& a : block_atoms(block))
        if (a == word) return true;
    // The flag may also be a child of its own, which counts only with the word yes: (hide yes) is
    // set, (hide no) and (hide) are not.
    const auto c = child(block, word);
    return c && atom(*c, 1) == "yes";
}

// Whatever the block does not say keeps the default of TextStyle, and without an effects group the
// reading ends early.
TextStyle read_text_style(std::string_view block) {
    TextStyle style;
    style.angle = child_number(block, "at", 3);
    style.hidden = has_flag(block, "hide");
    const auto effects = child(block, "effects");
    if (!effects) return style;
    // The flag may stand in the block or in its effects; either one hides the text, so the second
    // test must not overwrite the first.
    style.hidden = style.hidden || has_flag(*effects, "hide");
    if (const auto font = child(*effects, "font")) {
        // 1.27 is for a font group that has no size. Without any font group the style's own
        // default stays.
        style.size = child_number(*font, "size", 1, 1.27);
        style.bold = has_flag(*font, "bold");
        style.italic = has_flag(*font, "italic");
    }
    if (const auto justify = child(*effects, "justify")) {
        // The two directions are set independently, so (justify left top) sets both. Other words,
        // the keyword included, match nothing and are passed over.
        for (const std::string& word : block_atoms(*justify)) {
            if (word == "left") style.h_align = 'l';
            else if (word == "right") style.h_align = 'r';
            else if (word == "top") style.v_align = 't';
            else if (word == "bottom") style.v_align = 'b';
        }
    }
    return style;
}

namespace {

struct Escape {
    std::string_view token;
    char character;
};

constexpr Escape kEscapes[] = {
    {"{slash}", '/'}, {"{backslash}", '\\'}, {"{colon}", ':'}, {"{dblquote}", '"'}, {"{quote}", '\''},
    {"{lt}", '<'},    {"{gt}", '>'},          {"{bar}", '|'},   {"{space}", ' '},    {"{tab}", '\t'},
    {"{return}", '\n'}, {"{dollar}", '$'},   {"{brace}", '{'},
};

}  // namespace

// Replaces each known token by its character: "a{slash}b" becomes "a/b", while an unknown "{foo}"
// stays as it is. The output is not read again, so "{brace}slash}" gives the literal text
// "{slash}".
std::string unescaped_name(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // At most one token can match at a place: each ends at its only "}", so none is the
        // beginning of another.
        const Escape* found = nullptr;
        if (name[i] == '{')
            for (const Escape& e : kEscapes)
                if (name.substr(i).starts_with(e.token)) found = &e;
        if (!found) {
            out += name[i];
            continue;
        }
        out += found->character;
        // One less than the token's length, because the loop adds the last step: "{slash}" has 7
        // characters, so 6 are skipped here.
        i += found->token.size() - 1;
    }
    return out;
}

std::vector<Point> child_points(std::string_view block) {
    std::vector<Point> points;
    if (const auto pts = child(block, "pts"))
        for (std::string_view xy : children(*pts, "xy")) {
            const std::vector<std::string> atoms = block_atoms(xy);
            // An xy group with fewer than two numbers is left out, so there can be fewer points
            // than groups.
            if (atoms.size() >= 3) points.push_back({read_number(std::string_view(atoms[1])), read_number(std::string_view(atoms[2]))});
        }
    return points;
}

}  // namespace lumo
