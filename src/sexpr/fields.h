#pragma once
// An item's reader as a table of its fields: one line per child keyword,
// each with the function that reads the child's arguments. Reading an item
// walks its children in the order written: a child whose keyword the table
// has is read by its line, any other is passed over whole. As KiCad's own
// parser does, a known keyword written bare among the children is read too:
// a flag (hide, locked, bold) stands alone, any other is a child whose "("
// was left out and whose ")" closes it: (curved_edges no)filter_ratio 0.9).
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "sexpr/cursor.h"

namespace lumo {

enum class Need : std::uint8_t { optional, required, flag };

// A keyword with its head (keyword_head), so that a token is compared with
// it in one or two steps.
struct Keyword {
    std::string_view name;
    std::uint64_t head = 0;

    consteval Keyword(const char* text) : name(text), head(keyword_head(name)) {}
};

// One line of a table: the keyword, what reads the child's arguments (the
// cursor just after the keyword), and whether the item needs the child.
template <class In, class Item>
struct Field {
    Keyword keyword;
    void (*read)(In&, Item&);
    Need need = Need::optional;
};

template <class In, class Item, std::size_t N>
struct FieldTable {
    std::array<Field<In, Item>, N> fields;
    std::uint64_t required = 0;  // the fields the item needs, one bit each in table order

    // The line of the keyword `word`, whose keyword_head is `head`, or nothing.
    const Field<In, Item>* find(std::uint64_t head, std::string_view word) const {
        for (const auto& field : fields)
            if (field.keyword.head == head && (word.size() <= 7 || field.keyword.name == word)) return &field;
        return nullptr;
    }
    const Field<In, Item>* find(std::string_view word) const { return find(keyword_head(word), word); }
};

// Reads the children of the list the cursor is in into `item`, up to its
// ")", where the cursor stops (the caller's leave() passes it). True when
// that ")" came and every required field was there; false when the text
// ended first or a required field was missing.
template <class In, class Item, std::size_t N>
bool read_fields(In& in, const FieldTable<In, Item, N>& table, Item& item) {
    std::uint64_t seen = 0;
    for (;;) {
        switch (in.kind()) {
        case TokenKind::close:
            return (seen & table.required) == table.required;
        case TokenKind::end:
            return false;
        case TokenKind::open: {
            in.next();
            const std::string_view word = in.kind() == TokenKind::atom ? in.token() : std::string_view();
            const auto* field = word.empty() ? nullptr : table.find(in.head_of(word), word);
            if (field) {
                in.next();
                field->read(in, item);
                seen |= std::uint64_t{1} << (field - table.fields.data());
            }
            in.leave();
            break;
        }
        case TokenKind::atom: {
            const std::string_view word = in.token();
            const auto* field = table.find(in.head_of(word), word);
            in.next();
            if (!field) break;  // a word KiCad would not know here
            field->read(in, item);
            seen |= std::uint64_t{1} << (field - table.fields.data());
            if (field->need != Need::flag) in.leave();
            break;
        }
        case TokenKind::string:
            in.next();
            break;
        }
    }
}

// A table's lines from a list of them: fields<In, Item>({{"at", …}, {"size", …}}).
template <class In, class Item, std::size_t N>
consteval FieldTable<In, Item, N> fields(const Field<In, Item> (&lines)[N]) {
    static_assert(N <= 64);
    std::uint64_t required = 0;
    for (std::size_t i = 0; i < N; ++i)
        if (lines[i].need == Need::required) required |= std::uint64_t{1} << i;
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return FieldTable<In, Item, N>{{lines[I]...}, required};
    }(std::make_index_sequence<N>());
}

}  // namespace lumo

namespace lumo {

// The record a member pointer belongs to.
template <class Member>
struct member_owner;
template <class Owner, class Value>
struct member_owner<Value Owner::*> {
    using type = Owner;
};
template <auto Member>
using owner_of = typename member_owner<decltype(Member)>::type;

// Reading rules for the usual kinds of field, for the tables' lines.

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

/* (width 0.25): the member keeps its value when the number is missing; an
   optional member is set only by a number */
template <auto Member, class In>
void number_into(In& in, owner_of<Member>& item) {
    auto& value = item.*Member;
    if constexpr (is_optional<std::remove_cvref_t<decltype(value)>>::value) {
        if (const auto number = in.take_optional_number()) value = *number;
    } else {
        value = in.take_number(value);
    }
}

/* (start 1 2) into two numbers */
template <auto X, auto Y, class In>
void pair_into(In& in, owner_of<X>& item) {
    item.*X = in.take_number(item.*X);
    item.*Y = in.take_number(item.*Y);
}

/* (start 1 2) into a point (any record with x and y, or an optional one) */
template <auto Member, class In>
void point_into(In& in, owner_of<Member>& item) {
    auto& point = item.*Member;
    if constexpr (is_optional<std::remove_cvref_t<decltype(point)>>::value) {
        point.emplace();
        point->x = in.take_number();
        point->y = in.take_number();
    } else {
        point.x = in.take_number(point.x);
        point.y = in.take_number(point.y);
    }
}

/* (layer "F.Cu"), (layer F.Cu) */
template <auto Member, class In>
void text_into(In& in, owner_of<Member>& item) {
    in.take_text(item.*Member);
}

/* hide, (hide), (hide yes), (hide no) */
template <auto Member, class In>
void flag_into(In& in, owner_of<Member>& item) {
    item.*Member = in.take_yes_no(true);
}

// A child whose values are not used.
template <class In, class Item>
void pass_over(In&, Item&) {}

// A child read by a table of its own whose values are not used: its keywords
// must be known so that what KiCad writes in it (a "(" left out) is read as
// KiCad reads it.
struct Unused {};
template <const auto& Table, class In, class Item>
void read_unused(In& in, Item&) {
    Unused unused;
    read_fields(in, Table, unused);
}

}  // namespace lumo
