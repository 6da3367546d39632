#pragma once
// The export service served with kicad-cli: one thread per connection (a few
// dozen at most), requests read with a time-out, bodies over 256 MiB refused
// with 413.
#include <cstdint>
#include <string>

#include "common/error.h"
#include "kicad_service/plot_cache.h"

namespace lumo {

// Listens on `bind`:`port` (port 0: the system picks) and serves until the
// process ends. Fails only when it cannot listen ("bind ADDR:PORT: reason").
// Writes "[lumo-layout-viewer] kicad-service on http://ADDR:PORT (kicad-cli
// VERSION)" once listening.
Status run_kicad_service(PlotCache& cache, const std::string& bind, std::uint16_t port);

}  // namespace lumo
