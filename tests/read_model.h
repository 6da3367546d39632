#pragma once
// The board model of a text the test means to be a board, and the
// schematic model of a text meant to be a schematic.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "pcb_read/board_reader.h"
#include "sch/hierarchy.h"
#include "sch/schematic_reader.h"

namespace lumo::testing {

inline BoardModel read_model(std::string_view text) {
    auto read = read_board(text);
    EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error().message);
    return read.ok() ? std::move(read.value().model) : BoardModel{};
}

// The sheet model of a text the test means to be a schematic.
inline SchematicModel read_sheet(std::string_view text) {
    auto read = read_schematic(text);
    EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error().message);
    return read.ok() ? std::move(read.value().model) : SchematicModel{};
}

// The design of a root the test means to be a schematic.
inline SchematicDesign loaded(Result<SchematicDesign> design) {
    EXPECT_TRUE(design.ok()) << (design.ok() ? "" : design.error().message);
    return design.ok() ? std::move(design.value()) : SchematicDesign{};
}

}  // namespace lumo::testing

#include "pcb_draw/board_document.h"

namespace lumo::testing {

// The rendering of a text the test means to be a board.
inline RenderedBoard drawn(Result<RenderedBoard> rendered) {
    EXPECT_TRUE(rendered.ok()) << (rendered.ok() ? "" : rendered.error().message);
    return rendered.ok() ? std::move(rendered.value()) : RenderedBoard{};
}

}  // namespace lumo::testing
