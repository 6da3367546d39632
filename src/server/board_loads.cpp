/*
 * Passes posted boards to a single detached thread, started by the first post, through a one-job
 * slot guarded by queue.lock.
 */
#include "server/board_loads.h"

#include <thread>
#include <utility>

#include "server/routes.h"

namespace lumo {
namespace {

void draw_loads(ServerStores& stores) {
    LoadQueue& queue = stores.loads;
    for (;;) {
        std::optional<LoadJob> job;
        {
            std::unique_lock guard(queue.lock);
            queue.ready.wait(guard, [&] { return queue.waiting.has_value(); });
            // The swap empties the slot, so a job posted from now on waits there instead of
            // replacing the one being drawn.
            job.swap(queue.waiting);
        }
        job->reply(answer_load(stores, job->query, job->body));
    }  // the body goes with its job
}

}  // namespace

void queue_load(ServerStores& stores, LoadJob job) {
    LoadQueue& queue = stores.loads;
    std::optional<LoadJob> replaced = std::move(job);
    {
        std::lock_guard guard(queue.lock);
        queue.waiting.swap(replaced);
        if (!queue.started) {
            queue.started = true;
            std::thread(draw_loads, std::ref(stores)).detach();
        }
        queue.ready.notify_one();
    }
    // Replied to after the lock is released, so that a slow reply holds up neither the drawing
    // thread nor other posts.
    if (replaced) replaced->reply(error_reply(409, "a newer load replaced this one before it was drawn"));
}

}  // namespace lumo
