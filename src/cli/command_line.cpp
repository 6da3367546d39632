/*
 * Turns the program's arguments into the options of one sub-command and runs it. define() ties
 * each option to a field of a Parser; while CLI11 parses, the callback of the chosen sub-command
 * copies its filled options into the variant `command`. dispatch() then visits that variant and
 * calls the matching run function, whose Status becomes the exit code. Exit codes are 0 for
 * success, 1 for a command that reported an error and 2 for wrong usage.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <variant>

#include "cli/commands.h"

namespace lumo {
namespace {

constexpr const char* kName = "lumo-layout-viewer";
constexpr const char* kVersion = "0.1.0";

// Empty topics ask for the help of the whole program; of several, only the first is answered.
struct HelpRequest {
    std::vector<std::string> topics;
};

using Command = std::variant<std::monostate, RenderOptions, EmbedOptions, RenderSchOptions, ServeOptions,
                             KicadServiceOptions, HelpRequest>;

// The storage CLI11 writes into. After define() the options and callbacks hold references to these
// fields, so a Parser must stay where it is and outlive the parse; a copy would still write into
// the first one.
struct Parser {
    CLI::App app{"Interactive PCB layout viewer (.kicad_pcb): net/trace highlighting, component outlines + hover, "
                 "per-side layers",
                 kName};
    // Stays std::monostate until a sub-command's callback has run.
    Command command;
    RenderOptions render;
    EmbedOptions embed;
    // Filled by CLI11 and copied into the options only when the flag was given, so that a flag
    // left out leaves the field in the options as it was.
    std::string embed_out;
    std::string embed_sch;
    RenderSchOptions render_sch;
    std::string render_sch_out;
    ServeOptions serve;
    std::string serve_file;
    KicadServiceOptions kicad_service;
    HelpRequest help;
};

void define(Parser& p) {
    p.app.set_version_flag("-V,--version", std::string(kName) + " " + kVersion);
    // Exactly one sub-command. Without this rule a line that names none would parse, and
    // dispatch() would return 2 without a message.
    p.app.require_subcommand(1);

    auto* render = p.app.add_subcommand(
        "render", "Render a `.kicad_pcb` to a themed, identity-tagged SVG (+ optional -meta.json)");
    render->add_option("--file", p.render.file)->type_name("FILE")->required();
    render->add_option("--out", p.render.out)->type_name("OUT")->required();
    render->add_flag("--meta", p.render.meta, "Also write <out>.meta.json (nets, components, counts)");
    // CLI11 runs this once the options have been filled in, so the copy is complete. The command
    // itself starts only after the whole parse has succeeded.
    render->callback([&p] { p.command = p.render; });

    auto* embed = p.app.add_subcommand(
        "embed",
        "Export a self-contained INTERACTIVE HTML (pan/zoom + net/trace highlight + component hover) for "
        "embedding as a PCB \"view\" in any app via <iframe>");
    embed->add_option("--file", p.embed.file)->type_name("FILE")->required();
    auto* embed_out = embed->add_option("--out", p.embed_out)->type_name("OUT");
    auto* embed_sch = embed->add_option("--sch", p.embed_sch, "Also show this `.kicad_sch` (and its sub-sheets) beside the board")
                          ->type_name("FILE");
    // The option pointers are captured by value because these locals end with define(); the
    // options themselves belong to the app.
    embed->callback([&p, embed_out, embed_sch] {
        if (embed_out->count() > 0) p.embed.out = p.embed_out;
        if (embed_sch->count() > 0) p.embed.sch = p.embed_sch;
        p.command = p.embed;
    });

    auto* render_sch = p.app.add_subcommand(
        "render-sch", "Render a `.kicad_sch` to a themed identity-tagged SVG (lumo-schematic engine)");
    render_sch->add_option("--file", p.render_sch.file)->type_name("FILE")->required();
    auto* render_sch_out = render_sch->add_option("--out", p.render_sch_out)->type_name("OUT");
    render_sch->add_flag("--meta", p.render_sch.meta);
    render_sch->callback([&p, render_sch_out] {
        if (render_sch_out->count() > 0) p.render_sch.out = p.render_sch_out;
        p.command = p.render_sch;
    });

    auto* serve = p.app.add_subcommand("serve", "Run the live app server (AI-drivable; the embeddable live PCB view)");
    auto* serve_file = serve->add_option("--file", p.serve_file, "Optionally load a `.kicad_pcb` at startup")
                           ->type_name("FILE");
    // Both ends of the range are allowed: 0 and 65535 pass, 65536 is a parse error. The default
    // shown in the help is the value the field holds at this moment.
    serve->add_option("--port", p.serve.port)
        ->type_name("PORT")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    serve->add_option("--bind", p.serve.bind,
                      "Address to listen on (0.0.0.0: every IPv4 interface; then the routes that drive the page "
                      "need the access token)")
        ->type_name("ADDR")
        ->capture_default_str();
    serve->callback([&p, serve_file] {
        if (serve_file->count() > 0) p.serve.file = p.serve_file;
        p.command = p.serve;
    });

    auto* kicad_service = p.app.add_subcommand(
        "kicad-service", "Serve the KiCad export service (POST /kicad/pcb/export/svg?layers=LAYER) with a local kicad-cli");
    kicad_service->add_option("--port", p.kicad_service.port)
        ->type_name("PORT")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    kicad_service->add_option("--bind", p.kicad_service.bind, "Address to listen on")
        ->type_name("ADDR")
        ->capture_default_str();
    kicad_service->callback([&p] { p.command = p.kicad_service; });

    auto* help = p.app.add_subcommand("help", "Print this message or the help of the given subcommand(s)");
    help->add_option("subcommand", p.help.topics)->type_name("SUBCOMMAND");
    // Only records the request; the text is printed from dispatch(), like the work of any other
    // sub-command.
    help->callback([&p] { p.command = p.help; });
}

// The help text of `app` itself, whichever sub-command was selected.
std::string help_of(const CLI::App& app, const std::string& usage_name) {
    // Goes to the formatter directly because App::help() hands over to the sub-command that was
    // parsed, which here would be `help` itself.
    return app.get_formatter()->make_help(&app, usage_name, CLI::AppFormatMode::Normal);
}

// `help render` prints the help of render under the usage name "lumo-layout-viewer render". An
// unknown topic puts an error and the program's help on stderr and returns 2.
int show_help(const Parser& p, const HelpRequest& request) {
    if (request.topics.empty()) {
        std::cout << help_of(p.app, kName);
        return 0;
    }
    const std::string& topic = request.topics.front();
    // The filter that accepts everything yields all sub-commands defined; the call without a
    // filter yields just those parsed on this command line.
    for (const CLI::App* sub : p.app.get_subcommands([](const CLI::App*) { return true; })) {
        if (sub->get_name() == topic) {
            std::cout << help_of(*sub, std::string(kName) + " " + topic);
            return 0;
        }
    }
    std::cerr << "error: unrecognized subcommand '" << topic << "'\n\n" << help_of(p.app, kName);
    return 2;
}

// An empty Status means success; one that holds an error is printed to stderr and gives 1.
int report(const Status& status) {
    if (!status) return 0;
    std::cerr << "Error: " << format_error_report(*status) << "\n";
    return 1;
}

// The branch is picked at compile time for each type the variant can hold; the last one is left
// for std::monostate.
int dispatch(const Parser& p, const Settings& settings) {
    return std::visit(
        [&p, &settings](const auto& options) -> int {
            using T = std::decay_t<decltype(options)>;
            if constexpr (std::is_same_v<T, RenderOptions>) return report(run_render(options, settings));
            else if constexpr (std::is_same_v<T, EmbedOptions>) return report(run_embed(options, settings));
            else if constexpr (std::is_same_v<T, RenderSchOptions>) return report(run_render_sch(options));
            else if constexpr (std::is_same_v<T, ServeOptions>) return report(run_serve(options, settings));
            else if constexpr (std::is_same_v<T, KicadServiceOptions>)
                return report(run_kicad_service_command(options, settings));
            else if constexpr (std::is_same_v<T, HelpRequest>) return show_help(p, options);
            else return 2;
        },
        p.command);
}

}  // namespace

int run_command_line(int argc, char** argv) {
    Parser parser;
    define(parser);
    // Bare use gets the full help on stderr instead of the parser's complaint about a missing
    // sub-command.
    if (argc <= 1) {
        std::cerr << parser.app.help();
        return 2;
    }
    // CLI11 reports help and version requests as exceptions derived from ParseError, so their
    // handlers must stand before that one, or `--help` would end as an error with 2. For them
    // exit() prints to stdout and returns 0.
    try {
        parser.app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return parser.app.exit(e, std::cout, std::cerr);
    } catch (const CLI::CallForAllHelp& e) {
        return parser.app.exit(e, std::cout, std::cerr);
    } catch (const CLI::CallForVersion& e) {
        return parser.app.exit(e, std::cout, std::cerr);
    } catch (const CLI::ParseError& e) {
        // This help follows the sub-command reached: `render` without --file shows the options of
        // render.
        std::cerr << "error: " << e.what() << "\n\n" << parser.app.help();
        return 2;
    }
    // The environment is read only after a successful parse, so usage errors and --help do not
    // depend on it.
    return dispatch(parser, settings_from_environment());
}

}  // namespace lumo
