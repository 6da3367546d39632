#pragma once
// POST /load drawn on a thread of its own, so that every other request is
// answered from the current board meanwhile: loads are drawn one at a time,
// in the order posted, each made current whole when it is drawn; a load
// posted while another is drawn waits, and a newer post replaces the one
// waiting, which is answered 409 at once. The newest load is thus the one
// that stays current.
#include "server/server_stores.h"

namespace lumo {

void queue_load(ServerStores& stores, LoadJob job);

}  // namespace lumo
