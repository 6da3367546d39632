/*
 * Answers one HTTP request with the plot of the layer it names. answer_export checks the method
 * and path, then the query, and only then asks the cache, so a request without a layer costs no
 * kicad-cli run. plot_set widens a table layer to the whole table, which lets requests for its
 * other layers share the plots.
 */
#include "kicad_service/export_route.h"

#include <vector>

#include "kicad/export_layers.h"

namespace lumo {
namespace {

constexpr std::string_view kPath = "/kicad/pcb/export/svg";

// The value of the first "layers=" parameter of the query, as sent.
std::string_view requested_layer(std::string_view query) {
    while (!query.empty()) {
        const std::string_view pair = query.substr(0, query.find('&'));
        if (pair.starts_with("layers=")) return pair.substr(7);
        // For "a=1&layers=F.Cu" the first pair is 3 long and 4 characters go, the '&' among them;
        // the min covers a last pair with no '&' after it.
        query.remove_prefix(std::min(query.size(), pair.size() + 1));
    }
    return {};
}

std::vector<std::string_view> plot_set(std::string_view layer) {
    std::vector<std::string_view> table;
    bool in_table = false;
    for (const ExportLayer& row : export_layers) {
        table.push_back(row.kicad_name);
        in_table = in_table || row.kicad_name == layer;
    }
    return in_table ? table : std::vector<std::string_view>{layer};
}

std::string message_of(const Error& error) {
    std::string text = error.message;
    for (const std::string& cause : error.causes) text += ": " + cause;
    return text + "\n";
}

}  // namespace

Response answer_export(PlotCache& cache, std::string_view method, std::string_view target,
                          std::string_view board_text) {
    const std::size_t mark = target.find('?');
    const std::string_view path = target.substr(0, mark);
    if (method != "POST" || path != kPath) return {404, "text/plain", "not found\n"};
    const std::string_view layer = mark == std::string_view::npos ? "" : requested_layer(target.substr(mark + 1));
    if (layer.empty()) return {400, "text/plain", "a layer is needed: ?layers=F.Cu\n"};
    // Holding the shared pointer keeps the map alive until the layer's text has been copied into
    // the response.
    const auto plots = cached_plots(cache, board_text, plot_set(layer));
    if (!plots->ok()) return {422, "text/plain", message_of(plots->error())};
    const auto found = plots->value().find(std::string(layer));
    if (found == plots->value().end())
        return {422, "text/plain", "kicad-cli wrote no plot of layer " + std::string(layer) + "\n"};
    return {200, "image/svg+xml", found->second};
}

}  // namespace lumo
