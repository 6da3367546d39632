#pragma once
// KiCad's S-expression text as a tree, for tests that count what a file says
// without the program's own readers: each list with its keyword, its words
// and strings (KiCad's escapes resolved) and its lists, in order.
#include <string>
#include <string_view>
#include <vector>

#include "sexpr/cursor.h"

namespace lumo::testing {

struct Node {
    std::string keyword;
    std::vector<std::string> atoms;  // the words and strings after the keyword
    std::vector<Node> lists;

    // The first list of that keyword, or null.
    const Node* child(std::string_view name) const {
        for (const Node& list : lists)
            if (list.keyword == name) return &list;
        return nullptr;
    }
    // Whether the list says `word` on its own level, or has (word yes).
    bool says(std::string_view word) const {
        for (const std::string& atom : atoms)
            if (atom == word) return true;
        const Node* list = child(word);
        return list && !list->atoms.empty() && list->atoms[0] == "yes";
    }
};

// The list the cursor is at, up to its ")" or the text's end.
inline Node read_node(Cursor& in) {
    Node node;
    in.next();
    if (in.kind() == TokenKind::atom) node.keyword = in.take_text();
    for (;;) {
        switch (in.kind()) {
        case TokenKind::open:
            node.lists.push_back(read_node(in));
            break;
        case TokenKind::atom:
        case TokenKind::string:
            node.atoms.push_back(in.take_text());
            break;
        case TokenKind::close:
            in.next();
            return node;
        case TokenKind::end:
            return node;
        }
    }
}

// The text's first list.
inline Node read_tree(std::string_view text) {
    Cursor in(text);
    while (in.kind() != TokenKind::open && in.kind() != TokenKind::end) in.next();
    return read_node(in);
}

}  // namespace lumo::testing
