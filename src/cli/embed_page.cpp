#include "cli/embed_page.h"

#include "cli/page_markup.h"
#include "common/assets.h"
#include "common/file_io.h"
#include "common/json_writer.h"

namespace lumo {
namespace {

constexpr std::string_view kMarker = "<script src=\"viewer.js\"></script>";

// JSON text inside a script element. Every "<" becomes \u003c so that no
// value can close the element, and every non-ASCII character its \u escape
// (two, as UTF-16 surrogates, above U+FFFF): a page of ASCII only is decoded
// and parsed by the browser as one-byte text, which on a big board saves a
// tenth of the page's load. What the text denotes stays the same; bytes that
// are not UTF-8 are copied as they are.
void append_script_safe(std::string& out, std::string_view json) {
    std::size_t kept = 0;
    for (std::size_t at = 0; at < json.size();) {
        const auto byte = static_cast<unsigned char>(json[at]);
        if (byte != '<' && byte < 0x80) {
            ++at;
            continue;
        }
        const Utf8Char decoded = decode_utf8(json.substr(at));
        if (decoded.length == 0) {
            ++at;
            continue;
        }
        out.append(json.substr(kept, at - kept));
        append_json_unicode_escape(out, decoded.code_point);
        at += decoded.length;
        kept = at;
    }
    out.append(json.substr(kept));
}

// "svg":"…","meta":{…}
void append_drawing(std::string& out, const PageDrawing& drawing) {
    std::string svg_json;
    svg_json.reserve(drawing.svg.size() + drawing.svg.size() / 8 + 2);
    append_json_string(svg_json, drawing.svg);
    out += "\"svg\":";
    append_script_safe(out, svg_json);
    out += ",\"meta\":";
    append_script_safe(out, drawing.meta_json);
}

// The page's data travels as a JSON data block, which the browser's script
// compiler never reads: JSON.parse reads it several times faster than the
// compiler reads the same text as a string literal (a second off the load of
// a 20 MB board). The block leaves the page once read, so its text is not
// kept twice.
constexpr std::string_view kDataOpen = "<script type=\"application/json\" id=\"lumo-data\">{";
constexpr std::string_view kDataClose =
    "}</script>\n<script>(function(d){window.__PCB__=JSON.parse(d.textContent);d.remove();})"
    "(document.getElementById('lumo-data'));</script>\n";

// A board's drawing is best held as markup of the page itself: the browser
// builds its elements while it reads the page, where a string would be read
// once as text and parsed again (a fifth off the load of a 20 MB board). The
// data block then has no "svg", and the script hands the viewer the
// template as `drawing`.
constexpr std::string_view kTemplateOpen = "<template id=\"lumo-drawing\">";
constexpr std::string_view kTemplateDataClose =
    "}</script>\n<script>(function(d,t){var p=JSON.parse(d.textContent);d.remove();p.drawing=t;t.remove();"
    "window.__PCB__=p;})(document.getElementById('lumo-data'),document.getElementById('lumo-drawing'));</script>\n";

// <template id="lumo-drawing">…</template> when append_page_markup takes the
// drawing; else nothing, and false.
bool append_drawing_template(std::string& out, std::string_view svg) {
    const std::size_t kept = out.size();
    out += kTemplateOpen;
    if (!append_page_markup(out, svg)) {
        out.resize(kept);
        return false;
    }
    out += "</template>\n";
    return true;
}

}  // namespace

std::string build_embed_page(std::string_view svg, std::string_view meta_json, std::string_view name,
                             std::optional<PageDrawing> schematic) {
    std::string name_json;
    append_json_string(name_json, name);
    const std::string_view script = viewer_script();
    std::string injection;
    injection.reserve(svg.size() + svg.size() / 8 + meta_json.size() + name_json.size() + script.size() + 256 +
                      (schematic ? schematic->svg.size() * 9 / 8 + schematic->meta_json.size() : 0));
    const bool markup = !schematic && append_drawing_template(injection, svg);
    injection += kDataOpen;
    if (markup) {
        injection += "\"meta\":";
        append_script_safe(injection, meta_json);
    } else {
        append_drawing(injection, {svg, meta_json});
    }
    injection += ",\"name\":";
    append_script_safe(injection, name_json);
    if (schematic) {
        injection += ",\"sch\":{";
        append_drawing(injection, *schematic);
        injection += '}';
    }
    injection += markup ? kTemplateDataClose : kDataClose;
    injection += "<script>";
    injection += script;
    injection += "</script>";

    const std::string_view page = app_page();
    std::string out;
    out.reserve(page.size() + injection.size());
    std::size_t kept = 0;
    for (std::size_t at = page.find(kMarker); at != std::string_view::npos; at = page.find(kMarker, kept)) {
        out.append(page.substr(kept, at - kept));
        out += injection;
        kept = at + kMarker.size();
    }
    out.append(page.substr(kept));
    return out;
}

}  // namespace lumo
