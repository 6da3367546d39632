#pragma once
// The viewer's page, script and icon, compiled into the program.
#include <string_view>

namespace lumo {

std::string_view app_page();       // assets/app.html
std::string_view viewer_script();  // assets/viewer.js
std::string_view favicon_svg();    // assets/favicon.svg

}  // namespace lumo
