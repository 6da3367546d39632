/*
 * Builds the set of field patterns on the first request and hands out that same set afterwards. A
 * pattern is either spelled out here, as a regex with a field head and a list of steps, or made by
 * a helper for a common shape such as one or two numbers.
 */
#include "pcb_read/board_patterns.h"

#include "common/pattern_vocabulary.h"

namespace lumo {
namespace {

using K = FieldStepKind;
// The step for \s+ in the regexes below; where a regex has \s*, the list has maybe_spaces instead.
constexpr FieldStep kSpaces{K::spaces};
constexpr FieldStep kClose{K::literal, ")"};

// Each step list follows its regex piece by piece, so a change to one needs the same change in the
// other. On (net 3 "GND") net_decl matches but net_ref_number does not, since it wants the ")"
// straight after the digits and optional spaces.
BoardPatterns compile_board_patterns() {
    return BoardPatterns{
        .net_decl = compile_pattern(R"re(\(net\s+(\d+)\s+"([^"]*)"\))re", field_head("(net", kDigits),
                                    {kSpaces, {K::digits}, kSpaces, {K::any_text}, kClose}),
        .net_ref_number = compile_pattern(R"re(\(net\s+(\d+)\s*\))re", field_head("(net", kDigits),
                                          {kSpaces, {K::digits}, {K::maybe_spaces}, kClose}),
        .net_ref_name = compile_pattern(R"re(\(net\s+"([^"]*)"\))re", field_head("(net", "\""),
                                        {kSpaces, {K::any_text}, kClose}),
        .start_pair = number_field("(start", 2),
        .mid_pair = number_field("(mid", 2),
        .end_pair = number_field("(end", 2),
        .center_pair = number_field("(center", 2),
        .width_value = number_field("(width", 1),
        .layer_closed = text_field("(layer"),
        .at_triple = at_field(),
        .size_pair = number_field("(size", 2),
        .size_single = number_field("(size", 1),
        .drill_value = number_field("(drill", 1, ""),
        .xy_pair = number_field("(xy", 2),
        .pad_head = compile_pattern(R"re(\(pad\s+("[^"]*"|[^"\s)]+)\s+(\w+)\s+(\w+))re", field_head("(pad"),
                                    {kSpaces, {K::bare_or_quoted}, kSpaces, {K::word}, kSpaces, {K::word}}),
        .rratio_value = number_field("(roundrect_rratio", 1),
        .chamfer_ratio_value = number_field("(chamfer_ratio", 1),
        .rect_delta_pair = number_field("(rect_delta", 2),
        .offset_pair = number_field("(offset", 2),
        .property_pair = property_field(),
        .layer_open = text_field("(layer", ""),
        .start_end_pair = start_end_field(),
        .thickness_value = number_field("(thickness", 1),
        .fp_text_field = compile_pattern(R"re(\(fp_text\s+(reference|value)\s+"([^"]*)")re", field_head("(fp_text", "rv"),
                                         {kSpaces, {K::one_of, "reference|value"}, kSpaces, {K::any_text}}),
    };
}

}  // namespace

// Initialisation of a local static is thread-safe: a thread calling during the first call waits
// for the finished set.
const BoardPatterns& board_patterns() {
    static const BoardPatterns patterns = compile_board_patterns();
    return patterns;
}

}  // namespace lumo
