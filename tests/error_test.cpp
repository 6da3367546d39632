/*
 * Pins the exact text format_error_report gives for chains of no, one and two causes, built by
 * nesting with_context and error_caused_by around an inner error.
 */
#include <gtest/gtest.h>

#include "common/error.h"

namespace lumo {
namespace {

TEST(ErrorReport, MessageAloneHasNoCausesBlock) {
    EXPECT_EQ(format_error_report(Error{"board rendering failed", {}}), "board rendering failed");
}

TEST(ErrorReport, SingleCauseIsIndentedWithoutNumber) {
    const Error e = with_context(Error{"No such file or directory", {}}, "read x.kicad_pcb");
    EXPECT_EQ(format_error_report(e), "read x.kicad_pcb\n\nCaused by:\n    No such file or directory");
}

// The newest context becomes the headline and takes no number; counting starts at 0 with the
// message below it.
TEST(ErrorReport, SeveralCausesAreNumberedInChainOrder) {
    const Error inner = error_caused_by("connect", "Connection refused");
    const Error e = with_context(inner, "fetch layer F.Cu");
    EXPECT_EQ(format_error_report(e),
              "fetch layer F.Cu\n\nCaused by:\n    0: connect\n    1: Connection refused");
}

}  // namespace
}  // namespace lumo
