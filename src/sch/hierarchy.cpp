/*
 * Turns a root schematic into a flat list of sheets, one for each use of a file. load_design
 * parses the root and puts it at index 0, then Loader::add_children walks the sheet boxes depth
 * first, appending a sheet before it goes into that sheet's own boxes. Uses of one file share a
 * parsed model, while path, parent and references belong to the single use. A sub-sheet that
 * cannot be loaded still gets an entry, with an empty model instead of a null one, and the walk
 * goes on.
 */
#include "sch/hierarchy.h"

#include <algorithm>
#include <unordered_map>

namespace lumo {
namespace {

// The root has depth 0, so sheets of depth 1 to 32 are loaded. Paths are compared as plain text,
// and a loop whose file names contain ".." spells its path differently each time round; this limit
// is what ends it.
constexpr int kMaxDepth = 32;

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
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
        for (const auto& [path, ref] : s.instance_references)
            if (path == instance) reference = ref;
        references.push_back(std::move(reference));
    }
    return references;
}

std::string one_line(const Error& error) {
    std::string line = error.message;
    for (const std::string& cause : error.causes) line += ": " + cause;
    return line;
}

struct Loader {
    const SheetTextReader& read;
    SchematicDesign design;
    std::unordered_map<std::string, std::shared_ptr<const SchematicModel>> files;

    void add_children(int index, const std::string& file_path, const std::string& instance,
                      std::vector<std::string>& ancestors) {
        // A copy of the pointer, since the recursion appends to design.sheets and may move its
        // elements. For the same reason `parent` is fetched anew for each box and not used after
        // the push_back.
        const std::shared_ptr<const SchematicModel> model = design.sheets[static_cast<std::size_t>(index)].model;
        for (std::size_t b = 0; b < model->sheets.size(); ++b) {
            const SheetBox& box = model->sheets[b];
            const SchematicSheet& parent = design.sheets[static_cast<std::size_t>(index)];
            SchematicSheet sheet;
            sheet.path = parent.path + box.name + "/";
            sheet.name = box.name;
            sheet.file = box.file;
            sheet.parent = index;
            sheet.box = static_cast<int>(b);
            sheet.depth = parent.depth + 1;
            const std::string path = sub_sheet_path(file_path, box.file);
            const std::string sheet_instance = instance + "/" + box.uuid;
            std::string problem;
            // Only files on the way down from the root count, so two sibling boxes may name the
            // same file.
            if (std::find(ancestors.begin(), ancestors.end(), path) != ancestors.end() || sheet.depth > kMaxDepth) {
                problem = "it holds itself";
            } else if (auto found = files.find(path); found != files.end()) {
                sheet.model = found->second;
            } else if (auto text = read(path); text.ok()) {
                // Only files that were read are kept; a path that failed is asked for again by the
                // next box that names it.
                sheet.model = files[path] = std::make_shared<const SchematicModel>(read_schematic(text.value()));
            } else {
                problem = one_line(text.error());
            }
            if (!problem.empty()) {
                design.warnings.push_back("sub-sheet " + sheet.path + " (" + path + ") is drawn empty: " + problem);
                sheet.missing = true;
                sheet.model = std::make_shared<const SchematicModel>();
            }
            sheet.references = references_at(*sheet.model, sheet_instance);
            design.sheets.push_back(std::move(sheet));
            if (problem.empty()) {
                ancestors.push_back(path);
                add_children(static_cast<int>(design.sheets.size()) - 1, path, sheet_instance, ancestors);
                ancestors.pop_back();
            }
        }
    }
};

}  // namespace

SchematicDesign load_design(const std::string& root_path, std::string_view root_text, const SheetTextReader& read) {
    Loader loader{read, {}, {}};
    auto root = std::make_shared<const SchematicModel>(read_schematic(root_text));
    const std::string instance = "/" + root->uuid;
    SchematicSheet sheet;
    sheet.path = "/";
    sheet.file = root_path;
    sheet.model = root;
    sheet.references = references_at(*root, instance);
    loader.design.sheets.push_back(std::move(sheet));
    std::vector<std::string> ancestors{root_path};
    loader.add_children(0, root_path, instance, ancestors);
    // A member of a local object is not moved out by a plain return, so the move is spelled out.
    return std::move(loader.design);
}

SchematicDesign single_sheet_design(SchematicModel model) {
    SchematicDesign design;
    auto shared = std::make_shared<const SchematicModel>(std::move(model));
    SchematicSheet sheet;
    sheet.path = "/";
    sheet.model = shared;
    sheet.references = references_at(*shared, "/" + shared->uuid);
    design.sheets.push_back(std::move(sheet));
    return design;
}

}  // namespace lumo
