#include "server/state_text.h"

#include "common/json_writer.h"

namespace lumo {
namespace {

// ,"sch":{"svg":S,"meta":M}} or the closing brace alone.
void append_end(std::string& text, const std::optional<SchematicState>& schematic) {
    if (schematic) {
        text += ",\"sch\":{\"svg\":";
        append_json_string(text, schematic->svg);
        text += ",\"meta\":";
        text += schematic->meta;
        text += '}';
    }
    text += '}';
}

BoardState finished(std::string name, std::string text, std::size_t board_part) {
    return BoardState{std::move(name), std::make_shared<const std::string>(std::move(text)), board_part};
}

}  // namespace

StateWriter::StateWriter(std::string_view name, std::size_t room) : name_(name) {
    text_.reserve(room);
    text_ += "{\"name\":";
    append_json_string(text_, name);
    text_ += ",\"svg\":\"";
}

// The piece as a JSON string, without the quotes around it.
void StateWriter::add_drawing(std::string_view piece) {
    const std::size_t at = text_.size();
    append_json_string(text_, piece);
    text_.pop_back();
    text_.erase(at, 1);
}

BoardState StateWriter::finish(std::string_view meta, const std::optional<SchematicState>& schematic) {
    text_ += "\",\"meta\":";
    text_ += meta.empty() ? "{}" : meta;
    const std::size_t board_part = text_.size();
    append_end(text_, schematic);
    return finished(std::move(name_), std::move(text_), board_part);
}

BoardState board_state(std::string_view name, std::string_view svg, std::string_view meta,
                       const std::optional<SchematicState>& schematic) {
    StateWriter writer(name, svg.size() + svg.size() / 16 + meta.size() + name.size() + 64);
    writer.add_drawing(svg);
    return writer.finish(meta, schematic);
}

BoardState with_schematic(const std::optional<BoardState>& board, std::string_view name, const SchematicState& schematic) {
    const BoardState base = board ? *board : board_state(name, "", "{}");
    std::string text = base.body->substr(0, base.board_part);
    append_end(text, schematic);
    return finished(base.name, std::move(text), base.board_part);
}

}  // namespace lumo
