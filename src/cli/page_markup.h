#pragma once
// A drawing the page can hold as markup of its own (inside a template
// element), which the browser builds while it reads the page instead of
// reading a string and parsing it a second time.
//
// Only markup whose every tag the page's parser reads the same way inside a
// template is taken: tags of the usual SVG elements, attributes with quoted
// values, no handler attribute (a name starting with "on"), no attribute
// value that is a javascript: link, no character reference other than the
// five XML ones, no comment, declaration or processing instruction, UTF-8
// throughout. Such markup has nothing in it for the viewer to disarm, so the
// elements it yields are the ones the viewer would keep from the text.
#include <string>
#include <string_view>

namespace lumo {

// Appends to `out` the markup to put in the page for `svg`, with every
// non-ASCII character written as a character reference so that the page
// stays ASCII, and says so; when the drawing has anything outside the form
// above, leaves `out` as it was and says no, and the page then carries the
// drawing as a string.
bool append_page_markup(std::string& out, std::string_view svg);

}  // namespace lumo
