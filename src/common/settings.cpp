/*
 * Turns environment variables into one filled settings value. The public function passes each raw
 * getenv result to a small helper that accepts it, normalises it or puts a fallback in its place,
 * so a bad value is replaced without being reported. The helpers take a null pointer as "not set"
 * and keep no state between calls. Most numbers go through one strict parser, which the seconds
 * and mebibyte readers wrap with their own limits; the tool timeout cap is read leniently instead.
 */
#include "common/settings.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "common/file_io.h"

namespace lumo {
namespace {

// A variable that is set but empty does not take the build default, unlike in non_empty_or, so an
// empty value can switch the service off.
std::string service_url(const char* configured) {
    std::string base = configured && find_invalid_utf8(configured) == std::string_view::npos
                           ? std::string(configured)
                           : std::string(LUMO_KICAD_SERVICE_DEFAULT);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

// The fallback must not be null, because the result is built into a std::string from it.
std::string non_empty_or(const char* configured, const char* fallback) {
    return configured && *configured ? configured : fallback;
}

// Decimal digits only, 1 to 65535.
std::uint16_t port_or(const char* configured, std::uint16_t fallback) {
    const std::string_view text = configured ? configured : "";
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no leading space or sign and stops at the first other character, so "80x"
    // fails the end test, and empty or overflowing text fails the error test.
    const bool whole = ec == std::errc() && end == text.data() + text.size();
    return whole && value >= 1 && value <= 65535 ? static_cast<std::uint16_t>(value) : fallback;
}

// Plain digits from 1 to `most`, else the fallback.
std::size_t whole_or(const char* configured, std::size_t fallback, std::size_t most) {
    const std::string_view text = configured ? configured : "";
    std::size_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool whole = ec == std::errc() && end == text.data() + text.size();
    return whole && value >= 1 && value <= most ? value : fallback;
}

int seconds_or(const char* configured, int fallback) {
    // The limit of one day keeps the cast to int lossless.
    return static_cast<int>(whole_or(configured, static_cast<std::size_t>(fallback), 86400));
}

// Mebibytes as whole_or reads them, in bytes.
std::size_t mebibytes_or(const char* configured, std::size_t fallback_bytes) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    // The fallback makes a round trip through whole mebibytes, so it must be a multiple of 1 MiB
    // or it is rounded down. "64" gives 67108864 bytes; the upper limit gives 2^40, which needs a
    // 64-bit size_t.
    return whole_or(configured, fallback_bytes / kMiB, 1u << 20) * kMiB;
}

// One character outside the set drops the whole token, not just that character.
std::string token_or_none(const char* configured) {
    const std::string_view text = configured ? configured : "";
    const bool plain = std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
    });
    return plain ? std::string(text) : "";
}

// Leading white space, a sign and digits, the rest ignored (as atoi reads it);
// anything not above 0 means no cap.
int timeout_cap(const char* configured) {
    if (!configured) return 0;
    const long seconds = std::strtol(configured, nullptr, 10);
    // strtol saturates on overflow, and the clamp then brings the value into int range: "90s"
    // gives 90, "-5" and "abc" give 0.
    return static_cast<int>(std::clamp<long>(seconds, 0, INT_MAX));
}

std::vector<std::string> host_list(const char* configured) {
    std::vector<std::string> hosts;
    const std::string_view text = configured ? configured : "";
    std::size_t start = 0;
    // With "A, b" the second search finds no comma, so min ends that name at 4 and start becomes
    // 5, past the size, which ends the loop.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        std::string_view name = text.substr(start, comma - start);
        const std::size_t first = name.find_first_not_of(" \t");
        // A blank name is handled apart because substr throws when it starts at npos.
        name = first == std::string_view::npos ? "" : name.substr(first, name.find_last_not_of(" \t") - first + 1);
        std::string lower(name);
        // tolower is undefined for negative char values, hence the unsigned char parameter.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!lower.empty()) hosts.push_back(std::move(lower));
        start = comma + 1;
    }
    return hosts;
}

}  // namespace

Settings settings_from_environment() {
    // The member initialisers hold the numeric defaults, and each is passed back below as its own
    // fallback.
    Settings settings;
    settings.service_url = service_url(std::getenv("KICAD_SERVICE_API"));
    settings.kicad_cli = non_empty_or(std::getenv("KICAD_CLI"), "");
    settings.search_path = non_empty_or(std::getenv("PATH"), "");
    settings.kicad_cli_timeout_seconds =
        seconds_or(std::getenv("LUMO_KICAD_CLI_TIMEOUT_SECONDS"), settings.kicad_cli_timeout_seconds);
    settings.service_timeout_seconds =
        seconds_or(std::getenv("LUMO_SERVICE_TIMEOUT_SECONDS"), settings.service_timeout_seconds);
    settings.port_forward_host = non_empty_or(std::getenv("LUMO_PORT_FORWARD_HOST"), LUMO_PORT_FORWARD_HOST_DEFAULT);
    settings.port_forward_port = port_or(std::getenv("LUMO_PORT_FORWARD_PORT"), settings.port_forward_port);
    settings.wiki_base = non_empty_or(std::getenv("LUMO_WIKI_BASE"), LUMO_WIKI_BASE_DEFAULT);
    settings.tool_timeout_cap_seconds = timeout_cap(std::getenv("LUMO_TOOL_TIMEOUT_SECONDS"));
    settings.allowed_hosts = host_list(std::getenv("LUMO_ALLOWED_HOSTS"));
    settings.access_token = token_or_none(std::getenv("LUMO_TOKEN"));
    settings.request_body_bytes = mebibytes_or(std::getenv("LUMO_REQUEST_BODIES_MIB"), settings.request_body_bytes);
    settings.drawing_factor = whole_or(std::getenv("LUMO_DRAWING_FACTOR"), settings.drawing_factor, 65536);
    settings.drawing_bytes = mebibytes_or(std::getenv("LUMO_DRAWING_MIB"), settings.drawing_bytes);
    settings.snippet_bytes = mebibytes_or(std::getenv("LUMO_SNIPPETS_MIB"), settings.snippet_bytes);
    settings.result_bytes = mebibytes_or(std::getenv("LUMO_RESULTS_MIB"), settings.result_bytes);
    settings.console_bytes = mebibytes_or(std::getenv("LUMO_CONSOLE_MIB"), settings.console_bytes);
    settings.pending_lookups = whole_or(std::getenv("LUMO_PENDING_LOOKUPS"), settings.pending_lookups, 1'000'000);
    return settings;
}

}  // namespace lumo
