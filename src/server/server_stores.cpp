#include "server/server_stores.h"

namespace lumo {

ServerStores& lasting_server_stores(const Settings& settings) {
    return *new ServerStores{.settings = settings};  // deliberately never deleted: see the header
}

}  // namespace lumo
