#pragma once
// Which board files the reader understands: the s-expression boards of
// KiCad 6 and later. Older and foreign files are refused before any reading,
// with a message that says what to do.
#include <string_view>

#include "common/error.h"

namespace lumo {

// The first file format version of KiCad 6 boards.
inline constexpr long kFirstKiCad6Version = 20211014;

// Nothing when `text` is a KiCad 6+ board; otherwise why it is not.
Status check_board_format(std::string_view text);

}  // namespace lumo
