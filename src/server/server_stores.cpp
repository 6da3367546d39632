#include "server/server_stores.h"

namespace lumo {

ServerStores& lasting_server_stores(const Settings& settings, const DrawingSource& drawing) {
    return *new ServerStores{.settings = settings, .drawing = drawing};  // deliberately never deleted: see the header
}

}  // namespace lumo
