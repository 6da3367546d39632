#pragma once
// The board model of a text the test means to be a board.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "pcb_read/board_reader.h"

namespace lumo::testing {

inline BoardModel read_model(std::string_view text) {
    auto read = read_board(text);
    EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error().message);
    return read.ok() ? std::move(read.value().model) : BoardModel{};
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
