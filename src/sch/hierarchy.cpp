/*
 * Turns a root schematic into a flat list of sheets by walking its sheet boxes recursively and
 * fetching each file's text through the caller's reader. Uses of one file path share a single
 * model, so what differs between uses, above all the symbols' references, is kept on the sheet and
 * not in the model. Sheets holds the growing result and Loader adds to it, each new sheet being
 * appended before its own children are visited. The root's symbol instances are applied last,
 * because they need the whole list in place and override the references chosen during the walk.
 */
#include "sch/hierarchy.h"

#include <algorithm>
#include <unordered_map>

#include "sch/symbol_reader.h"

namespace lumo {
namespace {

// The root has depth 0, so sheets down to depth 32 are read and one at depth 33 is left empty.
constexpr int kMaxDepth = 32;

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // The slash is kept so that a file name can be appended directly: "power/main.kicad_sch" gives
    // "power/", and a bare file name gives "".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A file named with an absolute path is used as it is.
std::string sub_sheet_path(const std::string& holder, const std::string& file) {
    return !file.empty() && file.front() == '/' ? file : folder_of(holder) + file;
}

// The reference of each placed symbol in the use of the file at `instance`
// (KiCad's instance path of root and sheet box uuids), else its own property.
std::vector<std::string> references_at(const SchematicModel& model, const std::string& instance) {
    std::vector<std::string> references;
    for (const PlacedSymbol& s : model.placed) {
        std::string reference = s.reference;
        // The loop does not stop at a match, so the last entry wins when a path occurs twice.
        for (const auto& [path, ref] : s.instance_references)
            if (path == instance) reference = ref;
        references.push_back(std::move(reference));
    }
    return references;
}

// Flattens an error and its causes into "message: cause: cause", so that it fits in one warning.
std::string one_line(const Error& error) {
    std::string line = error.message;
    for (const std::string& cause : error.causes) line += ": " + cause;
    return line;
}

// The sheets of a design as they are read, with what the root's instance
// data is looked up by.
struct Sheets {
    SchematicDesign design;
    // These are the same objects the design's sheets point to as const; this list keeps them
    // writable for give_symbol_instances.
    std::vector<std::shared_ptr<SchematicModel>> models;  // per sheet
    std::vector<std::string> boxes;  // per sheet, its sheet boxes' uuids: "" for the root, "/a", "/a/b" …

    // Keeps design.sheets, models and boxes in step: one index means the same sheet in all three.
    void add(SchematicSheet sheet, std::shared_ptr<SchematicModel> model, std::string box_path) {
        sheet.model = model;
        design.sheets.push_back(std::move(sheet));
        models.push_back(std::move(model));
        boxes.push_back(std::move(box_path));
    }

    // As KiCad gives a KiCad 6 root's (symbol_instances …) to the symbols,
    // sheet by sheet: each its reference in that sheet, and the value and
    // footprint it names, which the sheets that share a file share (the
    // last sheet's count).
    void give_symbol_instances() {
        std::unordered_map<std::string_view, const SymbolInstance*> by_path;
        // The keys are views into the root model's strings, which stay unchanged while the map is
        // in use. With a repeated path the first entry counts.
        for (const SymbolInstance& instance : models.front()->symbol_instances) by_path.try_emplace(instance.path, &instance);
        if (by_path.empty()) return;
        for (std::size_t k = 0; k < models.size(); ++k) {
            std::vector<PlacedSymbol>& placed = models[k]->placed;
            for (std::size_t i = 0; i < placed.size(); ++i) {
                // These paths leave out the root's uuid, unlike those references_at compares: a
                // symbol s in the root is "/s", and in the sheet of box a it is "/a/s".
                const auto found = by_path.find(boxes[k] + "/" + placed[i].uuid);
                if (found == by_path.end()) continue;
                const SymbolInstance& instance = *found->second;
                // The index i fits both lists because references_at made one entry per placed
                // symbol, in the same order.
                design.sheets[k].references[i] = instance.reference;
                if (!instance.value.empty()) set_field_text(placed[i], "Value", instance.value);
                if (!instance.footprint.empty()) set_field_text(placed[i], "Footprint", instance.footprint);
            }
        }
    }
};

struct Loader {
    const SheetTextReader& read;
    Sheets sheets;
    std::unordered_map<std::string, std::shared_ptr<SchematicModel>> files;

    // The file's model, read once however many sheets use it; its
    // reading's warnings told once.
    Result<std::shared_ptr<SchematicModel>> model_of(const std::string& path, const std::string& sheet_path) {
        // Only successful reads are stored, so a file that fails is tried again, and warned about,
        // at each use.
        if (auto found = files.find(path); found != files.end()) return found->second;
        auto text = read(path);
        if (!text.ok()) return text.error();
        auto sheet = read_schematic(text.value());
        if (!sheet.ok()) return sheet.error();
        for (const std::string& warning : sheet.value().warnings)
            sheets.design.warnings.push_back("sub-sheet " + sheet_path + " (" + path + "): " + warning);
        return files[path] = std::make_shared<SchematicModel>(std::move(sheet.value().model));
    }

    // Adds the sheets below sheet `index`, depth first. `ancestors` holds the file paths from the
    // root down to this sheet, so a file may be used by several branches but not below itself.
    void add_children(std::size_t index, const std::string& file_path, const std::string& instance,
                      std::vector<std::string>& ancestors) {
        // A copy of the pointer, since the recursion appends to sheets.models and may move its
        // elements; it also keeps `box` valid.
        const std::shared_ptr<SchematicModel> model = sheets.models[index];
        for (std::size_t b = 0; b < model->sheets.size(); ++b) {
            const SheetBox& box = model->sheets[b];
            // Fetched anew for each box and used only before sheets.add, which may reallocate the
            // list this refers to.
            const SchematicSheet& parent = sheets.design.sheets[index];
            SchematicSheet sheet;
            sheet.path = parent.path + box.name + "/";
            sheet.name = box.name;
            sheet.file = box.file;
            sheet.parent = static_cast<int>(index);
            sheet.box = static_cast<int>(b);
            sheet.depth = parent.depth + 1;
            const std::string path = sub_sheet_path(file_path, box.file);
            const std::string sheet_instance = instance + "/" + box.uuid;
            std::string problem;
            std::shared_ptr<SchematicModel> used;
            // Paths are compared as written, so the depth limit is what ends a loop whose path
            // keeps changing: "a.kicad_sch" naming "./a.kicad_sch" gives "./a.kicad_sch", then
            // "././a.kicad_sch", and so on.
            if (std::find(ancestors.begin(), ancestors.end(), path) != ancestors.end() || sheet.depth > kMaxDepth) {
                problem = "it holds itself";
            } else if (auto found = model_of(path, sheet.path); found.ok()) {
                used = std::move(found.value());
            } else {
                problem = one_line(found.error());
            }
            if (!problem.empty()) {
                sheets.design.warnings.push_back("sub-sheet " + sheet.path + " (" + path + ") is drawn empty: " + problem);
                sheet.missing = true;
                // An empty model in place of a null pointer lets references_at and
                // give_symbol_instances treat this sheet like the others.
                used = std::make_shared<SchematicModel>();
            }
            sheet.references = references_at(*used, sheet_instance);
            sheets.add(std::move(sheet), std::move(used), sheets.boxes[index] + "/" + box.uuid);
            if (problem.empty()) {
                ancestors.push_back(path);
                // The sheet just added is the last one, so its index is size() - 1.
                add_children(sheets.models.size() - 1, path, sheet_instance, ancestors);
                ancestors.pop_back();
            }
        }
    }
};

}  // namespace

Result<SchematicDesign> load_design(const std::string& root_path, std::string_view root_text, const SheetTextReader& read) {
    auto root_read = read_schematic(root_text);
    if (!root_read.ok()) return root_read.error();
    Loader loader{read, {}, {}};
    for (const std::string& warning : root_read.value().warnings)
        loader.sheets.design.warnings.push_back(root_path.empty() ? warning : root_path + ": " + warning);
    auto root = std::make_shared<SchematicModel>(std::move(root_read.value().model));
    const std::string instance = "/" + root->uuid;
    SchematicSheet sheet;
    sheet.path = "/";
    sheet.file = root_path;
    sheet.references = references_at(*root, instance);
    // The root must be added first: give_symbol_instances takes the instances from models.front(),
    // and add_children starts at index 0.
    loader.sheets.add(std::move(sheet), std::move(root), "");
    std::vector<std::string> ancestors{root_path};
    loader.add_children(0, root_path, instance, ancestors);
    loader.sheets.give_symbol_instances();
    return std::move(loader.sheets.design);
}

SchematicDesign single_sheet_design(SchematicModel model) {
    Sheets sheets;
    auto shared = std::make_shared<SchematicModel>(std::move(model));
    SchematicSheet sheet;
    sheet.path = "/";
    sheet.references = references_at(*shared, "/" + shared->uuid);
    sheets.add(std::move(sheet), std::move(shared), "");
    sheets.give_symbol_instances();
    // The explicit move is needed because a member of a local object is otherwise copied on
    // return.
    return std::move(sheets.design);
}

}  // namespace lumo
