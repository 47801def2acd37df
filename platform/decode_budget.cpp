/*
 * Keeps the sum of the costs held and the number of running decodes under one mutex. Take adds to
 * both and returns a Share, whose end calls Give to subtract the same cost. One condition variable
 * serves freed room and stop flags alike, so a woken waiter tests both.
 */
#include "platform/decode_budget.h"

#include <algorithm>
#include <utility>

namespace platform {

DecodeBudget::Share::Share(Share&& other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr)), m_cost(other.m_cost) {}

DecodeBudget::Share& DecodeBudget::Share::operator=(Share&& other) noexcept {
    if (this != &other) {
        if (m_budget != nullptr) {
            m_budget->Give(m_cost);
        }
        m_budget = std::exchange(other.m_budget, nullptr);
        m_cost = other.m_cost;
    }
    return *this;
}

DecodeBudget::Share::~Share() {
    if (m_budget != nullptr) {
        m_budget->Give(m_cost);
    }
}

std::optional<DecodeBudget::Share> DecodeBudget::Take(std::int64_t cost,
                                                      const std::atomic<bool>* stop) {
    cost = std::max<std::int64_t>(cost, 0);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (stop != nullptr) {
        const auto stopped = [stop] { return stop->load(std::memory_order_acquire); };
        // With a limit of 512 and 400 held, a cost of 100 enters and 150 waits. Takes without a
        // stop flag can push m_held past the limit; the difference is then negative and even a
        // cost of 0 waits.
        const auto room = [this, cost] { return m_nRunning == 0 || cost <= m_limit - m_held; };
        ++m_nWaiting;
        m_changed.wait(lock, [&] { return stopped() || room(); });
        --m_nWaiting;
        // Stop wins even when there is room; nothing has been counted yet, so nothing needs giving
        // back.
        if (stopped()) {
            return std::nullopt;
        }
    }
    m_held += cost;
    ++m_nRunning;
    return Share(this, cost);
}

void DecodeBudget::Give(std::int64_t cost) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held -= cost;
        --m_nRunning;
    }
    // Wakes all, since the costs differ and a single woken waiter might not fit where another
    // would.
    m_changed.notify_all();
}

void DecodeBudget::Wake() {
    // Taken, so that a stop set before this call is seen by a decode about to wait.
    { std::lock_guard<std::mutex> lock(m_mutex); }
    m_changed.notify_all();
}

std::int64_t DecodeBudget::Held() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_held;
}

int DecodeBudget::Waiting() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nWaiting;
}

DecodeBudget& DecodeBudget::Shared() {
    static DecodeBudget budget(kSharedLimit);
    return budget;
}

}  // namespace platform
