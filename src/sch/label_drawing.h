#pragma once
// Labels with their shapes, no-connect marks, texts, text boxes and sub-sheet
// boxes with their pins, as SVG.
#include <cstdint>
#include <string>
#include <vector>

#include "sch/schematic_model.h"

namespace lumo {

// <g class="lumo-label lumo-label-global" data-net="3">outline, text</g>; power labels draw nothing
// (their symbol shows the name).
void append_label(std::string& out, const NetLabel& label, std::uint64_t net);
void append_no_connect(std::string& out, Point at);
void append_note(std::string& out, const PlacedText& text);
void append_text_box(std::string& out, const TextBox& box);
// <g class="lumo-sheet-box" data-sheet-path="/Power/">box, name, file, pins</g>
void append_sheet_box(std::string& out, const SheetBox& box, const std::string& path,
                      const std::vector<std::uint64_t>& pin_nets);

}  // namespace lumo
