#pragma once
// KiCad's text variables in a placed symbol's fields, resolved as KiCad
// shows the fields: ${NAME} stands for the text of the symbol's field NAME
// (ASCII case ignored; that field's own variables resolved too, as deep as
// KiCad goes), ${SIM.PARAMS} and the other simulation fields for nothing when the
// symbol has none of that name, ${FOOTPRINT_LIBRARY} and ${FOOTPRINT_NAME}
// for the parts of its footprint, ${SYMBOL_LIBRARY} and ${SYMBOL_NAME} for
// those of its lib_id. A variable of the sheet or the project stays as it
// is written.
#include "sch/schematic_model.h"

namespace lumo {

// Every field's text as shown.
void show_field_variables(PlacedSymbol& s);

}  // namespace lumo
