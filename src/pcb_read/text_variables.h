#pragma once
// KiCad's text variables: ${NAME} in a text stands for what the text's
// footprint or board names NAME (${REFERENCE}, ${VALUE}, a field's name, the
// title block's ${REVISION} …). Files before KiCad 6 write %R and %V.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumo {

using TextVariables = std::vector<std::pair<std::string, std::string>>;  // name, value; the first of a name counts

// `text` with each ${NAME} that `variables` names replaced by its value and
// %R and %V turned into ${REFERENCE} and ${VALUE} first; a variable it does
// not name stays as written. A footprint's fields are named ignoring ASCII
// case, the board's variables exactly.
enum class NameCase { exact, ignored };
std::string expand_variables(std::string_view text, const TextVariables& variables, NameCase names = NameCase::exact);

}  // namespace lumo
