#pragma once
// The export service served with kicad-cli, on the program's HTTP server
// (the live server's limits and deadlines): each request is answered on a
// thread of its own, as a plot can take a while; bodies over 256 MiB are
// refused with 413.
#include <cstdint>
#include <string>

#include "common/error.h"
#include "http/http_server.h"
#include "kicad_service/plot_cache.h"

namespace lumo {

// Answers every request with answer_export on a thread of its own.
HttpService export_service(PlotCache& cache);

// Listens on `setup` (port 0: the system picks) and serves until SIGTERM or
// SIGINT. Fails only when it cannot listen (the errors of serve_http).
// Writes "[lumo-layout-viewer] kicad-service on http://ADDR:PORT (kicad-cli
// VERSION)" once listening.
Status run_kicad_service(PlotCache& cache, const ListenSetup& setup);

}  // namespace lumo
