/*
 * Counts bytes against a limit with an atomic counter; copies of a share hold one record, whose
 * destructor returns the bytes.
 */
#include "http/body_budget.h"

namespace lumo {

bool BodyBudget::take(std::uint64_t bytes) {
    std::uint64_t used = used_.load();
    do {
        // Subtracting avoids overflow in used + bytes: with limit 100 and 70 used, 40 fails as 70
        // > 60. A failed exchange reloads `used`, so this check runs again.
        if (bytes > limit_ || used > limit_ - bytes) return false;
    } while (!used_.compare_exchange_weak(used, used + bytes));
    return true;
}

void BodyBudget::give_back(std::uint64_t bytes) { used_.fetch_sub(bytes); }

struct BodyShare::Held {
    explicit Held(std::shared_ptr<BodyBudget> from) : budget(std::move(from)) {}
    std::shared_ptr<BodyBudget> budget;
    std::uint64_t bytes = 0;
    ~Held() { budget->give_back(bytes); }
};

BodyShare::BodyShare(std::shared_ptr<BodyBudget> budget) : held_(std::make_shared<Held>(std::move(budget))) {}

bool BodyShare::grow_to(std::uint64_t bytes) {
    if (bytes <= held_->bytes) return true;
    if (!held_->budget->take(bytes - held_->bytes)) return false;
    held_->bytes = bytes;
    return true;
}

std::uint64_t BodyShare::bytes() const { return held_->bytes; }

}  // namespace lumo
