/*
 * Builds pages from small drawings and metadata and checks the HTML that comes out. In a page, the
 * app page's viewer script element gives way to a JSON data block, a short script that parses it
 * into window.__PCB__, and the viewer script itself, in that order. A drawing travels either as an
 * escaped string in the JSON or, if append_page_markup takes it, as markup in a template. Many
 * inputs hold a closing script tag, which would end the data block early if it were copied
 * unescaped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/embed_page.h"
#include "cli/page_markup.h"
#include "common/assets.h"

namespace lumo {
namespace {

// The search goes on one character behind each match, so overlapping occurrences count as well.
std::size_t count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The page's data block, parsed.
nlohmann::json embedded_data(const std::string& page) {
    constexpr std::string_view kOpen = "id=\"lumo-data\">";
    const std::size_t start = page.find(kOpen) + kOpen.size();
    return nlohmann::json::parse(page.substr(start, page.find("</script>", start) - start));
}

TEST(EmbedPage, InlinesDrawingMetadataAndScriptInPlaceOfTheScriptElement) {
    // a drawing with a comment in it, which only the string carries
    const std::string svg = "<svg a=\"1\">\\ \n\t\r\x01 é€😀<!-- --></svg>";
    // The net name holds a closing script tag, as does the board name passed below. Both must come
    // back unchanged from the parsed data.
    const std::string meta = R"({"net_names":{"1":"</script><img src=x>","2":"10kΩ"},"components":[]})";
    const std::string page = build_embed_page(svg, meta, "amp </script>");
    // The page no longer refers to the viewer as a separate file.
    EXPECT_EQ(count(page, "viewer.js"), 0u);
    EXPECT_EQ(count(page, viewer_script()), 1u);
    EXPECT_EQ(count(page, "</script>"), 3u);  // only the data block and the two inline scripts close
    EXPECT_NE(page.find("<script type=\"application/json\" id=\"lumo-data\">{\"svg\":\"\\u003csvg a=\\\"1\\\">\\\\ \\n\\t\\r\\u0001 \\u00e9\\u20ac\\ud83d\\ude00\\u003c!-- -->\\u003c/svg>\",\"meta\":"),
              std::string::npos);
    // The data script stands before the viewer script, so window.__PCB__ is set when the viewer
    // runs. It also removes the data element after parsing.
    EXPECT_NE(page.find("}</script>\n<script>(function(d){window.__PCB__=JSON.parse(d.textContent);d.remove();})"
                        "(document.getElementById('lumo-data'));</script>\n<script>"),
              std::string::npos);
    const auto data = embedded_data(page);
    // The escapes are undone by parsing, so the viewer gets the drawing exactly as it was passed
    // in.
    EXPECT_EQ(data["svg"], svg);
    // the page is ASCII throughout, so the browser reads it as one-byte text
    EXPECT_EQ(std::find_if(page.begin(), page.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; }),
              page.end());
    EXPECT_EQ(data["meta"], nlohmann::json::parse(meta));
    EXPECT_EQ(data["name"], "amp </script>");
    // the page around the injection is the app page as it is
    const std::string_view app = app_page();
    const std::size_t marker = app.find("<script src=\"viewer.js\"></script>");
    EXPECT_EQ(page.substr(0, marker), app.substr(0, marker));
    // The 33 is the length of the replaced script element, so this compares everything behind it.
    EXPECT_TRUE(page.ends_with(app.substr(marker + 33)));
}

// The drawing as markup of the page: a template the data script hands over
// as `drawing`, the page still ASCII throughout.
TEST(EmbedPage, HoldsADrawingItTakesAsMarkupInATemplate) {
    // This drawing uses nothing that append_page_markup refuses, so it goes in as markup. The é
    // becomes a numeric reference, while the existing &amp; stays as it is and is not escaped a
    // second time.
    const std::string page = build_embed_page("<svg a=\"1\"><text>x &amp; é</text></svg>", R"({"a":"</script>"})", "n");
    EXPECT_NE(page.find("<template id=\"lumo-drawing\"><svg a=\"1\"><text>x &amp; &#xE9;</text></svg></template>\n"
                        "<script type=\"application/json\" id=\"lumo-data\">{\"meta\":"),
              std::string::npos);
    // The script takes both elements, stores the template as `drawing` on the parsed data and
    // removes it from the page before publishing the data.
    EXPECT_NE(page.find("p.drawing=t;t.remove();window.__PCB__=p;})(document.getElementById('lumo-data'),"
                        "document.getElementById('lumo-drawing'));</script>\n<script>"),
              std::string::npos);
    const auto data = embedded_data(page);
    // The drawing is carried once, in the template alone.
    EXPECT_FALSE(data.contains("svg"));
    EXPECT_EQ(data["meta"]["a"], "</script>");
    EXPECT_EQ(data["name"], "n");
    EXPECT_EQ(count(page, "</script>"), 3u);
    EXPECT_EQ(std::find_if(page.begin(), page.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; }),
              page.end());
}

// What the page may hold as markup: tags of drawing elements with quoted
// attributes, the five XML references; anything a browser could run, or read
// differently inside a template, leaves the drawing to the string.
TEST(PageMarkup, TakesOnlyMarkupWithNothingToDisarm) {
    // `markup` is the text expected to be appended, or nullopt where the drawing must be refused.
    struct Case {
        std::string_view svg;
        std::optional<std::string_view> markup;
    };
    // Words such as "javascript:" and "onload=1" pass as text but not in an attribute. Characters
    // beyond ASCII become numeric references in text and attribute values, × giving &#xD7;, but
    // are refused in a tag name. Nesting is not checked: an unclosed <text> passes, while a tag
    // cut off before its ">" does not.
    const Case kCases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"><g class='a'/><path d=\"M0 0\" />\n</svg>",
         "<svg xmlns=\"http://www.w3.org/2000/svg\"><g class='a'/><path d=\"M0 0\" />\n</svg>"},
        {"<svg><text x=\"1\" data-size=\"0.9×1\">R&lt;1&gt; &quot;&apos;€😀 a>b</text></svg>",
         "<svg><text x=\"1\" data-size=\"0.9&#xD7;1\">R&lt;1&gt; &quot;&apos;&#x20AC;&#x1F600; a>b</text></svg>"},
        {"<svg><use href=\"a:b\"/><text>javascript: onload=1</text></svg>",
         "<svg><use href=\"a:b\"/><text>javascript: onload=1</text></svg>"},
        {"<svg onload=\"x()\"></svg>", std::nullopt},
        {"<svg><g OnClick='x()'/></svg>", std::nullopt},
        {"<svg><use href=\"Java\tScript:x()\"/></svg>", std::nullopt},
        {"<svg><text>&#106;</text></svg>", std::nullopt},
        {"<svg><text>&nbsp;</text></svg>", std::nullopt},
        {"<svg><text>a & b</text></svg>", std::nullopt},
        {"<svg><!-- c --></svg>", std::nullopt},
        {"<?xml version=\"1.0\"?><svg/>", std::nullopt},
        {"<!DOCTYPE svg><svg/>", std::nullopt},
        {"<svg></template><script>x()</script></svg>", std::nullopt},
        {"<svg><script>x()</script></svg>", std::nullopt},
        {"<svg><foreignObject/></svg>", std::nullopt},
        {"<svg><style>g{}</style></svg>", std::nullopt},
        {"<svg><p>x</p></svg>", std::nullopt},
        {"<svg><rect x=1/></svg>", std::nullopt},
        {"<svg><rect hidden/></svg>", std::nullopt},
        {"<svg><rect x=\"1\"y=\"2\"/></svg>", std::nullopt},
        {"<svg><rect x=\"<\"/></svg>", std::nullopt},
        {"<svg><rect x=\"1/></svg>", std::nullopt},
        {"<svg></g x></svg>", std::nullopt},
        {"<svg><g\xc3\xa9/></svg>", std::nullopt},
        {"<svg>\xff</svg>", std::nullopt},
        {"<svg><text>\xc2\x80</text></svg>", std::nullopt},
        {"<svg><text>x", "<svg><text>x"},
        {"<svg", std::nullopt},
    };
    for (const Case& c : kCases) {
        // The text already there shows that the function appends, and that a refused drawing
        // leaves the output as it was, without a half-written piece.
        std::string out = "before";
        const bool taken = append_page_markup(out, c.svg);
        EXPECT_EQ(taken, c.markup.has_value()) << c.svg;
        EXPECT_EQ(out, "before" + std::string(c.markup.value_or(""))) << c.svg;
    }
}

// With a schematic, both drawings are expected as strings in the data block, each beside its own
// metadata: the board's at the top level and the schematic's under `sch`.
TEST(EmbedPage, SchematicBesideTheBoard) {
    const std::string page = build_embed_page("<svg>board</svg>", R"({"a":1})", "amp",
                                              PageDrawing{"<svg>sch </script></svg>", R"({"nets":[{"name":"</script>"}]})"});
    // The closing tags in the schematic's drawing and in its net name must not add to the three of
    // the page.
    EXPECT_EQ(count(page, "</script>"), 3u);
    const auto parsed = embedded_data(page);
    EXPECT_EQ(parsed["svg"], "<svg>board</svg>");
    EXPECT_EQ(parsed["name"], "amp");
    EXPECT_EQ(parsed["sch"]["svg"], "<svg>sch </script></svg>");
    EXPECT_EQ(parsed["sch"]["meta"]["nets"][0]["name"], "</script>");
    // without a schematic there is no sch member
    EXPECT_EQ(count(build_embed_page("<svg/>", "{}", "x"), "sch:"), 0u);
}

// The escaping leaves bytes that do not form UTF-8 alone and does not fail on them. The ASCII rule
// of the other pages therefore holds only for valid input.
TEST(EmbedPage, BytesThatAreNotUtf8AreCopiedAsTheyAre) {
    const std::string page = build_embed_page("<svg>\xff\xc3</svg>", "{}", "x");
    EXPECT_NE(page.find("{\"svg\":\"\\u003csvg>\xff\xc3\\u003c/svg>\""), std::string::npos);
}

TEST(EmbedPage, AssetsAreCompiledIn) {
    // The page builder replaces this element, so the app page must hold it exactly once.
    EXPECT_EQ(count(app_page(), "<script src=\"viewer.js\"></script>"), 1u);
    EXPECT_TRUE(app_page().ends_with("</html>\n"));
    EXPECT_EQ(viewer_script().find("</script"), std::string_view::npos);  // safe to inline
    EXPECT_NE(viewer_script().find("LumoPcb"), std::string_view::npos);
    // written in ASCII (entities and \u escapes), so that pages stay one-byte text
    for (const std::string_view asset : {app_page(), viewer_script()})
        EXPECT_EQ(std::find_if(asset.begin(), asset.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; }),
                  asset.end());
    EXPECT_TRUE(favicon_svg().starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\""));
}

}  // namespace
}  // namespace lumo
