// The schematic reader's fields, item by item, with small hand-written sheets.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "read_model.h"
#include "sch/hierarchy.h"
#include "sch/schematic_reader.h"

namespace lumo {
namespace {

using lumo::testing::read_sheet;

std::string sheet(const std::string& items) { return "(kicad_sch (version 20231120) (generator \"eeschema\")\n" + items + "\n)\n"; }

// Joins name and shape so that one comparison checks both, along with the number and order of the
// pins: pin A of shape line gives "A/line".
std::vector<std::string> pin_names(const PlacedSymbol& s) {
    std::vector<std::string> names;
    for (const SymbolPin& pin : s.pins) names.push_back(pin.name + "/" + pin.shape);
    return names;
}

// Keeps the order of the symbol's shapes, so a comparison also fails when the items come in
// another order. A library rectangle shows up here as a polyline.
std::vector<SymbolShape::Kind> shape_kinds(const PlacedSymbol& s) {
    std::vector<SymbolShape::Kind> kinds;
    for (const SymbolShape& shape : s.shapes) kinds.push_back(shape.kind);
    return kinds;
}

// Compares names exactly, case included, and gives the first match. The pointer leads into
// s.fields, so s must outlive it. Callers use it without a check for null, so they may ask only
// for fields their sheet holds.
const SymbolField* field(const PlacedSymbol& s, std::string_view name) {
    for (const SymbolField& f : s.fields)
        if (f.name == name) return &f;
    return nullptr;
}

// Each placement draws the items of its unit and body style ("Gate_1_2": unit 1 in style 2), unit 0
// and style 0 standing for every one.
TEST(SchematicReader, LibraryUnitsAndBodyStyles) {
    // The suffix numbers select the items. The last placement, unit 2 in style 2, takes Gate_0_0,
    // Gate_2_0 and Gate_0_2: a circle, pin Y and a rectangle. Both Gate_1_x bodies stay out
    // because their unit is 1.
    const auto model = read_sheet(sheet(R"(
  (lib_symbols
    (symbol "Logic:Gate" (pin_names (offset 0.3) hide) (pin_numbers hide)
      (symbol "Gate_0_0" (circle (center 0 0) (radius 1) (stroke (width 0.2)) (fill (type background))))
      (symbol "Gate_1_1" (pin input line (at -5 0 0) (length 2) (name "A") (number "1")))
      (symbol "Gate_1_2" (pin input inverted (at -5 0 0) (length 2) (name "~{A}") (number "1")))
      (symbol "Gate_2_0" (pin output line (at 5 0 180) (length 2) (name "Y") (number "2")))
      (symbol "Gate_0_2" (rectangle (start -1 -1) (end 1 1)))))
  (symbol (lib_id "Logic:Gate") (at 50 50 0) (unit 1))
  (symbol (lib_id "Logic:Gate") (at 80 50 0) (unit 1) (body_style 2))
  (symbol (lib_id "Logic:Gate") (at 110 50 0) (unit 2) (convert 2)))"));
    const LibrarySymbol& gate = model.library.at("Logic:Gate");
    // Unit 0 means every unit and is not counted itself: the unit numbers 0, 1, 1, 2 and 0 make
    // two units.
    EXPECT_EQ(gate.unit_count, 2);
    EXPECT_EQ(gate.pin_name_offset, 0.3);
    EXPECT_FALSE(gate.show_pin_names);
    EXPECT_FALSE(gate.show_pin_numbers);
    ASSERT_EQ(model.placed.size(), 3u);
    using Kind = SymbolShape::Kind;
    // This placement names no body style and gets style 1, so it takes Gate_0_0 and Gate_1_1 and
    // leaves out the rectangle, which belongs to style 2.
    EXPECT_EQ(pin_names(model.placed[0]), (std::vector<std::string>{"A/line"}));
    EXPECT_EQ(shape_kinds(model.placed[0]), (std::vector<Kind>{Kind::circle}));
    EXPECT_EQ(pin_names(model.placed[1]), (std::vector<std::string>{"~{A}/inverted"}));
    // The rectangle of Gate_0_2 reaches each unit placed in style 2, and comes after the circle as
    // it does in the library.
    EXPECT_EQ(shape_kinds(model.placed[1]), (std::vector<Kind>{Kind::circle, Kind::polyline}));
    EXPECT_EQ(pin_names(model.placed[2]), (std::vector<std::string>{"Y/line"}));
    EXPECT_EQ(shape_kinds(model.placed[2]), (std::vector<Kind>{Kind::circle, Kind::polyline}));  // (convert 2): KiCad 8's body style
    const SymbolShape& circle = model.placed[0].shapes[0];
    EXPECT_EQ(circle.width, 0.2);
    EXPECT_EQ(circle.fill, FillKind::background);
    EXPECT_EQ(circle.radius, 1);
}

// The symbol sits unturned at (0, 0), so the expected end is the library's with y negated, because
// y points up in the library and down on the sheet. At 90 degrees with length 2 the library end is
// (0, 2), which becomes (0, -2). The last case gives no length and gets 2.54: from (1, 2) down to
// (1, -0.54), thus (1, 0.54) on the sheet.
TEST(SchematicReader, PinsTheirEndsNamesAndVisibility) {
    const struct {
        const char* pin;
        std::string name, number;
        // A name or number without a font size of its own gets 1.27, independently of the other:
        // the first case sets 1 for the name and leaves the number at 1.27.
        double name_size, number_size;
        bool hidden;
        Point to;  // where the pin meets the body; the symbol is at (0, 0)
    } cases[] = {
        {R"((pin passive line (at 0 0 0) (length 2.54) (name "~" (effects (font (size 1 1)))) (number "1")))", "", "1", 1, 1.27,
         false, {2.54, 0}},
        {R"((pin passive line (at 0 0 90) (length 2) hide (name "A") (number "2" (effects (font (size 0.8 0.8))))))", "A", "2", 1.27,
         0.8, true, {0, -2}},
        {R"((pin passive line (at 0 0 180) (length 2) (hide yes) (name "B") (number "3")))", "B", "3", 1.27, 1.27, true, {-2, 0}},
        {R"((pin passive line (at 1 2 270) (name "C{slash}D") (number "4") (hide no)))", "C{slash}D", "4", 1.27, 1.27, false,
         {1, -2 + 2.54}},
    };
    for (const auto& c : cases) {
        const auto model = read_sheet(sheet("(lib_symbols (symbol \"X\" (symbol \"X_1_1\" " + std::string(c.pin) +
                                            "))) (symbol (lib_id \"X\") (at 0 0 0))"));
        // The indexing below needs exactly one symbol and one pin. A failed ASSERT leaves the
        // whole test, so the cases after it are not run either.
        ASSERT_EQ(model.placed.size(), 1u) << c.pin;
        ASSERT_EQ(model.placed[0].pins.size(), 1u) << c.pin;
        const SymbolPin& pin = model.placed[0].pins[0];
        EXPECT_EQ(pin.name, c.name) << c.pin;
        EXPECT_EQ(pin.number, c.number) << c.pin;
        EXPECT_EQ(pin.type, "passive") << c.pin;
        EXPECT_EQ(pin.name_size, c.name_size) << c.pin;
        EXPECT_EQ(pin.number_size, c.number_size) << c.pin;
        EXPECT_EQ(pin.hidden, c.hidden) << c.pin;
        // The ends come from floating-point sums, as does the expected -2 + 2.54, so they are
        // compared within a tolerance and not for equality.
        EXPECT_NEAR(pin.to.x, c.to.x, 1e-9) << c.pin;
        EXPECT_NEAR(pin.to.y, c.to.y, 1e-9) << c.pin;
    }
    // a pin without its place is none
    EXPECT_TRUE(read_sheet(sheet(R"((lib_symbols (symbol "X" (pin passive line (length 2) (name "D")))))")).library.at("X").pins.empty());
    // how KiCad 6 and KiCad 9 hide a symbol's pin names and numbers
    for (const char* hidden : {"(pin_names hide) (pin_numbers hide)", "(pin_names (offset 0) (hide yes)) (pin_numbers (hide yes))"}) {
        // The model needs a name of its own: x refers into its library, and a temporary model
        // would be gone by the next statement.
        const SchematicModel model = read_sheet(sheet("(lib_symbols (symbol \"X\" " + std::string(hidden) + "))"));
        const LibrarySymbol& x = model.library.at("X");
        EXPECT_FALSE(x.show_pin_names) << hidden;
        EXPECT_FALSE(x.show_pin_numbers) << hidden;
    }
}

// One resistor carries eight properties that differ in how they write place, justification, bold,
// italic and hiding. The checks look at both the members filled from well-known property names and
// the list of fields kept for drawing.
TEST(SchematicReader, PropertiesAndTheirTextEffects) {
    const auto model = read_sheet(sheet(R"(
  (symbol (lib_id "Device:R") (at 10 20 90) (mirror y) (uuid "5f1c-0001")
    (property "Reference" "R1" (at 12 19 0) (effects (font (size 1.5 1.2) bold) (justify left top)))
    (property "Value" "10k" (at 12 21 90) (effects (font (size 1.27 1.27) (italic yes)) (justify right bottom)))
    (property "Footprint" "R_0603" (at 10 20 0) (effects (font (size 1.27 1.27)) hide))
    (property "Datasheet" "~" (at 10 20 0) (hide yes) (effects (font (size 1.27 1.27))))
    (property private "MPN" "RC0603")
    (property "lcsc" "C25804")
    (property "Note" "hide" (at 10 20 0))
    (property "" "no name")))"));
    ASSERT_EQ(model.placed.size(), 1u);
    const PlacedSymbol& r = model.placed[0];
    EXPECT_EQ(r.uuid, "5f1c-0001");
    // Angle and mirror are kept as written, next to each other. The placement is turned and
    // mirrored, but the text angles below are still those of the properties.
    EXPECT_EQ(r.angle, 90);
    EXPECT_EQ(r.mirror, 'y');
    EXPECT_EQ(r.reference, "R1");
    EXPECT_EQ(r.value, "10k");
    EXPECT_EQ(r.footprint, "R_0603");
    EXPECT_EQ(r.mpn, "RC0603");  // KiCad 9's private field, its part-number name in any case
    EXPECT_EQ(r.lcsc, "C25804");
    ASSERT_EQ(r.fields.size(), 7u);  // a property without a name is none
    // The reference stays valid for the rest of the test because field() points into r, which the
    // model owns.
    const TextStyle& reference = field(r, "Reference")->style;
    EXPECT_EQ(reference.size, 1.5);  // the letters' height comes first
    EXPECT_TRUE(reference.bold);
    EXPECT_FALSE(reference.italic);
    // Each alignment is one letter, taken from the words in justify: "left top" gives 'l' and 't',
    // "right bottom" gives 'r' and 'b'.
    EXPECT_EQ(reference.h_align, 'l');
    EXPECT_EQ(reference.v_align, 't');
    const TextStyle& value = field(r, "Value")->style;
    EXPECT_TRUE(value.italic);
    EXPECT_EQ(value.angle, 90);
    EXPECT_EQ(value.h_align, 'r');
    EXPECT_EQ(value.v_align, 'b');
    EXPECT_FALSE(value.hidden);
    EXPECT_TRUE(field(r, "Footprint")->style.hidden);  // KiCad 6 to 8 hide it in its effects
    EXPECT_TRUE(field(r, "Datasheet")->style.hidden);  // KiCad 9 on the property
    EXPECT_EQ(field(r, "Datasheet")->value, "~");      // which KiCad 9 shows as it is
    EXPECT_FALSE(field(r, "Note")->style.hidden);      // a text "hide" is no flag
    EXPECT_EQ(field(r, "MPN")->at.x, 10);              // a property without a place is at the symbol's
    EXPECT_EQ(field(r, "MPN")->at.y, 20);
    // neither a lib_id nor a place: no symbol
    EXPECT_TRUE(read_sheet(sheet(R"((symbol (at 1 2) (property "Reference" "X1")) (symbol (lib_id "X") (property "Reference" "X2")))"))
                    .placed.empty());
}

// KiCad resolves a field's ${NAME} from the symbol's own fields, the name in any case.
TEST(SchematicReader, TextVariablesInFields) {
    const struct {
        const char* value;
        const char* shown;
    } cases[] = {
        {"${SIM.PARAMS}", "r=5 tc=0"},
        {"${sim.params}", "r=5 tc=0"},
        {"${Sim.Device} ${SIM.PINS}", "R "},  // a simulation field the symbol lacks is empty
        {"${FOOTPRINT_LIBRARY}/${FOOTPRINT_NAME}", "Resistor_SMD/R_0603"},
        {"${SYMBOL_LIBRARY}:${SYMBOL_NAME}", "Device:R"},
        {"${REFERENCE} ${NOTE}", "R1 ${NOTE}"},  // one KiCad does not know here stays as written
        {"${DEEP}", "r=5 tc=0"},                 // a field's own variables resolved too
        {"a${}b ${open", "ab ${open}"},          // as KiCad expands a text
    };
    // The raw strings stop and start again inside the quotes of the Value property, so the case's
    // text becomes the content of that quoted string. A double quote in a case would end the
    // string early.
    for (const auto& c : cases) {
        const auto model = read_sheet(sheet(R"((symbol (lib_id "Device:R") (at 0 0 0)
    (property "Reference" "R1") (property "Value" ")" + std::string(c.value) + R"(")
    (property "Footprint" "Resistor_SMD:R_0603") (property "Sim.Device" "R") (property "Sim.Params" "r=5 tc=0")
    (property "DEEP" "${SIM.PARAMS}")))"));
        ASSERT_EQ(model.placed.size(), 1u) << c.value;
        // The value is held twice, as the symbol's own member and as the field that is drawn. Both
        // must show the resolved text. For the footprint case the text before the colon,
        // Resistor_SMD, is the library and R_0603 the name.
        EXPECT_EQ(model.placed[0].value, c.shown) << c.value;
        EXPECT_EQ(field(model.placed[0], "Value")->value, c.shown) << c.value;
    }
}

// Of the six labels two are dropped, one with an empty name and one without a place. They leave no
// gap in the list, so HIDDEN, the sixth in the text, is labels[3].
TEST(SchematicReader, LabelsOfEachKind) {
    const auto model = read_sheet(sheet(R"(
  (label "SDA" (at 1 2 0) (fields_autoplaced yes) (effects (font (size 1.27 1.27)) (justify left bottom)) (uuid "l1"))
  (global_label "D_P{slash}SWDCLK" (shape bidirectional) (at 3 4 180) (effects (font (size 1 1)) (justify right))
    (property "Intersheetrefs" "${INTERSHEET_REFS}" (at 0 0 0) (effects (font (size 1 1)) (justify left) hide)))
  (hierarchical_label "EN" (shape input) (at 5 6 270) (effects (font (size 1.27 1.27) bold) (justify left)))
  (label "" (at 0 0 0))
  (label "NOWHERE" (effects (font (size 1.27 1.27))))
  (label "HIDDEN" (at 7 8 90) hide))"));
    ASSERT_EQ(model.labels.size(), 4u);  // a label needs a name and a place
    const NetLabel& local = model.labels[0];
    EXPECT_EQ(local.name, "SDA");
    EXPECT_EQ(local.kind, LabelKind::local);
    EXPECT_EQ(local.style.h_align, 'l');
    EXPECT_EQ(local.style.v_align, 'b');
    const NetLabel& global = model.labels[1];
    // A label's {slash} is decoded while reading, unlike a pin's name, which the pin test above
    // expects to keep {slash} as written.
    EXPECT_EQ(global.name, "D_P/SWDCLK");  // as KiCad shows it
    EXPECT_EQ(global.kind, LabelKind::global);
    EXPECT_EQ(global.shape, "bidirectional");
    EXPECT_EQ(global.angle, 180);
    // The angle is held by the label and again by its text style, and the two must agree.
    EXPECT_EQ(global.style.angle, 180);
    EXPECT_EQ(global.style.size, 1);
    EXPECT_EQ(global.style.h_align, 'r');  // its own effects, not those of its property
    EXPECT_FALSE(global.style.hidden);
    const NetLabel& hierarchical = model.labels[2];
    EXPECT_EQ(hierarchical.kind, LabelKind::hierarchical);
    EXPECT_EQ(hierarchical.shape, "input");
    EXPECT_TRUE(hierarchical.style.bold);
    EXPECT_EQ(hierarchical.x, 5);
    EXPECT_EQ(hierarchical.y, 6);
    // Here hide stands directly in the label, which has no effects at all.
    EXPECT_TRUE(model.labels[3].style.hidden);
}

// The box spans x from 10 to 40, so its EN pin lies on the left edge with angle 180 and its V/IN
// pin on the right edge with angle 0. The third pin has no name and is dropped.
TEST(SchematicReader, SheetBoxesWithPins) {
    const auto model = read_sheet(sheet(R"(
  (sheet (at 10 10) (size 30 20) (fields_autoplaced yes) (stroke (width 0.1524) (type solid)) (fill (color 0 0 0 0)) (uuid "s-1")
    (property "Sheetname" "Power" (at 10 9.3 0) (effects (font (size 1.27 1.27)) (justify left bottom)))
    (property "Sheetfile" "power.kicad_sch" (effects (font (size 1.27 1.27)) (justify left top)))
    (pin "EN" input (at 10 15 180) (effects (font (size 1.27 1.27)) (justify left)) (uuid "p-1"))
    (pin "V{slash}IN" passive (at 40 15 0) (effects (font (size 1.27 1.27)) (justify right)))
    (pin "" output (at 40 16 0))
    (instances (project "demo" (path "/root" (page "2"))))))"));
    ASSERT_EQ(model.sheets.size(), 1u);
    const SheetBox& box = model.sheets[0];
    EXPECT_EQ(box.uuid, "s-1");
    EXPECT_EQ(box.name, "Power");
    EXPECT_EQ(box.file, "power.kicad_sch");
    EXPECT_EQ(box.size.x, 30);
    ASSERT_EQ(box.fields.size(), 2u);
    EXPECT_EQ(box.fields[1].at.x, 10);  // a property without a place is at the sheet's
    EXPECT_EQ(box.fields[1].style.v_align, 't');
    ASSERT_EQ(box.pins.size(), 2u);  // a pin needs a name
    EXPECT_EQ(box.pins[0].name, "EN");
    EXPECT_EQ(box.pins[0].shape, "input");
    EXPECT_EQ(box.pins[0].angle, 180);
    EXPECT_EQ(box.pins[1].name, "V/IN");
    EXPECT_EQ(box.pins[1].style.h_align, 'r');
}

// Which properties name a sheet and its file, as kicad-cli 9.0.8 loads sub-sheets: the properties in
// the order of KiCad's numbers for them (Sheetname 0, Sheetfile 1, else their (id N) from 2 on, or
// the next free one), the first the name and the second the file, whatever they are called.
TEST(SchematicReader, SheetNameAndFileAsKiCadNamesThem) {
    const struct {
        const char* properties;
        const char* name;
        // Empty when the sheet has a single property, since that one is taken as the name even if
        // it is called Sheetfile.
        const char* file;
    } cases[] = {
        {R"((property "Sheet name" "inout" (id 0)) (property "Sheet file" "sub.kicad_sch" (id 1)))", "inout", "sub.kicad_sch"},
        {R"((property "Nom feuille" "inout" (id 0)) (property "Fichier de feuille" "sub.kicad_sch" (id 1)))", "inout", "sub.kicad_sch"},
        {R"((property "Sheetfile" "sub.kicad_sch") (property "Sheetname" "inout"))", "inout", "sub.kicad_sch"},
        {R"((property "Foo" "x" (id 5)) (property "Sheetname" "nm" (id 0)) (property "Bar" "sub.kicad_sch" (id 3)))", "nm", "sub.kicad_sch"},
        {R"((property "Sheetname" "one") (property "Sheetname" "sub.kicad_sch"))", "one", "sub.kicad_sch"},
        {R"((property "SHEETFILE" "sub.kicad_sch") (property "sheetname" "low"))", "sub.kicad_sch", "low"},
        {R"((property "Sheetfile" "sub.kicad_sch"))", "sub.kicad_sch", ""},
    };
    // In the case with Foo, the ids 5, 0 and 3 sort to Sheetname, Bar, Foo, so Bar gives the file.
    // SHEETFILE and sheetname are not KiCad's spelling and get no fixed number: they take 2 and 3
    // in the order written, which makes the first the name although it looks like the file.
    for (const auto& c : cases) {
        const auto model = read_sheet(sheet("(sheet (at 0 0) (size 10 10) (uuid \"s\") " + std::string(c.properties) + ")"));
        ASSERT_EQ(model.sheets.size(), 1u) << c.properties;
        EXPECT_EQ(model.sheets[0].name, c.name) << c.properties;
        EXPECT_EQ(model.sheets[0].file, c.file) << c.properties;
    }
}

// Standard sizes are landscape, and portrait swaps them: A3 is 420 by 297 and turns into 297 by
// 420. An unlisted name or a zero side gives no size. The word page counts as the paper in the
// 2020 file but not in the newer one.
TEST(SchematicReader, PageSizes) {
    const struct {
        const char* text;
        std::optional<Point> paper;
    } cases[] = {
        {"(kicad_sch (version 20231120) (paper \"A4\"))", Point{297, 210}},
        {"(kicad_sch (version 20231120) (paper \"A3\" portrait))", Point{297, 420}},
        {"(kicad_sch (version 20231120) (paper \"User\" 200 100))", Point{200, 100}},
        {"(kicad_sch (version 20231120) (paper \"User\" 0 100))", std::nullopt},
        {"(kicad_sch (version 20231120) (paper \"Letter\"))", std::nullopt},
        {"(kicad_sch (version 20200310) (page \"A3\"))", Point{420, 297}},  // the first files named the paper so
        {"(kicad_sch (version 20231120) (page \"1\" \"1\"))", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto paper = read_sheet(c.text).paper;
        // Both must be set or both empty before the values are compared. The block below tests
        // just the size that was read, so without this stop it could look into an empty expected
        // one.
        ASSERT_EQ(paper.has_value(), c.paper.has_value()) << c.text;
        if (paper) {
            EXPECT_EQ(paper->x, c.paper->x) << c.text;
            EXPECT_EQ(paper->y, c.paper->y) << c.text;
        }
    }
}

// A KiCad 6 root keeps every sheet's references, values and footprints:
// each sheet that uses a file has its own references; value and footprint
// the sheets share, the last sheet's counting.
TEST(SchematicReader, KiCad6SymbolInstancesGiveEachSheetItsReferences) {
    // A path in symbol_instances lists uuids from the root down: "/a/r1" is symbol r1 on the sheet
    // whose box has uuid a, and "/c0" is a symbol on the root itself. Version 20211123 lies before
    // the date from which this table is ignored.
    const std::string root = R"((kicad_sch (version 20211123) (generator eeschema) (uuid "root")
  (sheet (at 0 0) (size 10 10) (uuid "a") (property "Sheet name" "A" (id 0)) (property "Sheet file" "amp.kicad_sch" (id 1)))
  (sheet (at 20 0) (size 10 10) (uuid "b") (property "Sheet name" "B" (id 0)) (property "Sheet file" "amp.kicad_sch" (id 1)))
  (symbol (lib_id "Device:C") (at 5 30 0) (uuid "c0") (property "Reference" "C?") (property "Value" "1u"))
  (symbol_instances
    (path "/c0" (reference "C1") (unit 1) (value "100n") (footprint ""))
    (path "/a/r1" (reference "R1") (unit 1) (value "10k") (footprint "R_0603"))
    (path "/b/r1" (reference "R2") (unit 1) (value "22k") (footprint "R_0805"))))
)";
    // Its own reference "R?", value "R" and empty footprint are what remains when no table entry
    // replaces them, which the second half of the test relies on.
    const std::string amp = R"((kicad_sch (version 20211123) (generator eeschema) (uuid "amp")
  (symbol (lib_id "Device:R") (at 5 5 0) (uuid "r1") (property "Reference" "R?") (property "Value" "R") (property "Footprint" "")))
)";
    // The root's text is passed in directly, so the lambda is asked for the sub-sheet files. A
    // wrong path would give an error and with it a warning, which the check for empty warnings
    // below would catch.
    const auto design = lumo::testing::loaded(load_design("top.kicad_sch", root, [&](const std::string& path) -> Result<std::string> {
        if (path == "amp.kicad_sch") return amp;
        return Error{"No such file or directory", {}};
    }));
    // Two files make three sheets: the root, then one for each box that uses amp.kicad_sch.
    ASSERT_EQ(design.sheets.size(), 3u);
    EXPECT_EQ(design.sheets[0].references, std::vector<std::string>{"C1"});
    EXPECT_EQ(design.sheets[1].references, std::vector<std::string>{"R1"});
    EXPECT_EQ(design.sheets[2].references, std::vector<std::string>{"R2"});
    const PlacedSymbol& c = design.sheets[0].model->placed[0];
    // The table's value replaces the symbol's own "1u".
    EXPECT_EQ(c.value, "100n");
    const PlacedSymbol& r = design.sheets[2].model->placed[0];
    // Both sheets point to one and the same model, so it can hold just one value. The entry for
    // /b/r1 comes last and its 22k replaces 10k, while the references stay apart because each
    // sheet keeps its own list.
    EXPECT_EQ(design.sheets[1].model, design.sheets[2].model);
    EXPECT_EQ(r.value, "22k");
    EXPECT_EQ(r.footprint, "R_0805");
    EXPECT_EQ(field(r, "Value")->value, "22k");  // drawn so too
    EXPECT_TRUE(design.warnings.empty());
    // From 2022-10-02 on symbols keep their own instances, and KiCad reads a root's symbol_instances no more.
    std::string later = root;
    // Swaps eight characters for eight, at the first match, which is the root's version. The text
    // of amp keeps its older version, so the root's version is what decides here.
    later.replace(later.find("20211123"), 8, "20221002");
    const auto newer = lumo::testing::loaded(load_design("top.kicad_sch", later, [&](const std::string&) -> Result<std::string> { return amp; }));
    // With the table ignored, the symbol's own property counts again.
    EXPECT_EQ(newer.sheets[0].references, std::vector<std::string>{"C?"});
    EXPECT_EQ(newer.sheets[2].model->placed[0].value, "R");
}

// A quoted string is one token: its parentheses and escaped quotes open,
// close and end nothing, and KiCad's escapes in it are decoded.
TEST(SchematicReader, StringsWithParenthesesAndEscapedQuotes) {
    // The delimiter x is needed because the text contains a closing parenthesis followed by a
    // quote, which would end a plain raw string. Backslashes reach the reader as typed, so the
    // escapes are left for it to decode.
    const auto model = read_sheet(sheet(R"x(
  (symbol (lib_id "Device:LED") (at 10 10 0)
    (property "Reference" "D1" (at 0 0 0))
    (property "Value" "PWR (red" (at 0 0 0))
    (property "Footprint" "see (pad \"1\" smd rect)" (at 0 0 0))
    (property "MPN" "33\"0R\\" (at 0 0 0)))
  (label "a ) b" (at 1 1 0))
  (text "made with \"lumo\"\nline \x41" (at 5 5 0))
  (wire (pts (xy 0 0) (xy 1 0))))x"));
    ASSERT_EQ(model.placed.size(), 1u);
    // The open parenthesis in this value must not count. If it did, the symbol would not close
    // where it should, and the label, text and wire after it would be swallowed.
    EXPECT_EQ(model.placed[0].value, "PWR (red");
    EXPECT_EQ(model.placed[0].footprint, "see (pad \"1\" smd rect)");
    EXPECT_EQ(model.placed[0].mpn, "33\"0R\\");
    ASSERT_EQ(model.labels.size(), 1u);
    EXPECT_EQ(model.labels[0].name, "a ) b");
    ASSERT_EQ(model.texts.size(), 1u);
    // The escape \n becomes a line break and \x41 the letter A.
    EXPECT_EQ(model.texts[0].text, "made with \"lumo\"\nline A");
    EXPECT_EQ(model.wires.size(), 1u);
}

TEST(SchematicReader, CutTextsKeepTheItemsBeforeTheCut) {
    const std::string whole = sheet(R"((wire (pts (xy 0 0) (xy 1 0)))
  (symbol (lib_id "Device:R") (at 10 10 0) (property "Reference" "R1"))
  (symbol (lib_id "Device:R") (at 20 10 0) (property "Reference" "R2")))");
    const struct {
        // The text is cut to this many bytes, so the byte at this offset is already gone: cutting
        // at the last parenthesis leaves out just that parenthesis, and both symbols stay.
        std::size_t keep;  // bytes of `whole`
        std::size_t placed;
        std::vector<std::string> warnings;
    } cases[] = {
        {whole.find("(symbol (lib_id \"Device:R\") (at 20") + 30, 1,
         {"the schematic text ends inside the item at line 4: it is left out, with what follows"}},
        {whole.find("(property \"Reference\" \"R1\"") + 20, 0,  // inside a quoted string
         {"the schematic text ends inside the item at line 3: it is left out, with what follows"}},
        {whole.rfind(')'), 2, {"the schematic text ends before the schematic's closing parenthesis"}},
        {whole.size(), 2, {}},
    };
    for (const auto& c : cases) {
        const auto read = read_schematic(std::string_view(whole).substr(0, c.keep));
        // A cut text still reads successfully. What was lost is told in the warnings and is no
        // error.
        ASSERT_TRUE(read.ok()) << c.keep;
        EXPECT_EQ(read.value().model.wires.size(), 1u) << c.keep;
        EXPECT_EQ(read.value().model.placed.size(), c.placed) << c.keep;
        EXPECT_EQ(read.value().warnings, c.warnings) << c.keep;
    }
    // KiCad reads no further than the schematic's ")"
    const auto trailing = read_schematic(whole + "(wire (pts (xy 5 5) (xy 6 5)))\n");
    ASSERT_TRUE(trailing.ok());
    EXPECT_EQ(trailing.value().model.wires.size(), 1u);
    EXPECT_EQ(trailing.value().warnings, std::vector<std::string>{"the text after the schematic's closing parenthesis (line 6) is not read"});
}

TEST(SchematicReader, TextsThatAreNotSchematicsAreRefused) {
    const struct {
        // A std::string and not a char pointer, because one case is 64 zero bytes, and a C string
        // would end at the first of them.
        std::string text;
        const char* why;  // nothing: read
    } cases[] = {
        {"(kicad_pcb (version 20241229) (generator \"pcbnew\"))", "not a KiCad schematic: it is a KiCad board (draw it with render)"},
        {"", "not a KiCad schematic: the file is empty or white space only"},
        {std::string(64, '\0'), "not a KiCad schematic: the file is empty or white space only"},
        {" \r\n\t", "not a KiCad schematic: the file is empty or white space only"},
        {"(kicad_symbol_lib (version 20231120))", "not a KiCad schematic: the file does not start with \"(kicad_sch\""},
        {"(kicad_schematic)", "not a KiCad schematic: the file does not start with \"(kicad_sch\""},
        {"(\"kicad_sch\")", "not a KiCad schematic: the file does not start with \"(kicad_sch\""},
        {"\xEF\xBB\xBF\n  (kicad_sch (version 20231120))", nullptr},
        {"(kicad_sch (version 1e80))", nullptr},  // a version no integer holds
        {"(kicad_sch)", nullptr},
    };
    // The quoted "kicad_sch" is refused because a string is no keyword, and (kicad_schematic)
    // because the whole word must match. A byte order mark and white space before the first
    // parenthesis are passed over.
    for (const auto& c : cases) {
        const auto read = read_schematic(c.text);
        EXPECT_EQ(read.ok(), c.why == nullptr) << c.text;
        // The message may be asked for only when reading failed. If a text is read against
        // expectation, the check above has already reported it.
        if (c.why && !read.ok()) {
            EXPECT_EQ(read.error().message, c.why) << c.text;
        }
    }
}

}  // namespace
}  // namespace lumo
