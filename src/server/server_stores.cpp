#include "server/server_stores.h"

namespace lumo {

ServerStores& lasting_server_stores(const Settings& settings, const DrawingSource& drawing) {
    const std::string token = settings.access_token.empty() ? make_access_token() : settings.access_token;
    // deliberately never deleted: see the header
    return *new ServerStores{.settings = settings, .drawing = drawing, .access = {token, false}};
}

}  // namespace lumo
