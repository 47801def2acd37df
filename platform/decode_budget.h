#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace platform {

// The memory the picture decodes running side by side may hold together, each counted at what
// the check made before it is decoded says it will hold. A decode that would take the running
// ones past the limit waits for some of them to end; one larger than the whole limit runs alone,
// so that every picture the checks let in can still be had. Safe on any thread.
class DecodeBudget {
public:
    // A share of the budget, given back as it goes.
    class Share {
    public:
        Share(Share&& other) noexcept;
        Share& operator=(Share&& other) noexcept;
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;
        ~Share();

    private:
        friend class DecodeBudget;
        Share(DecodeBudget* budget, std::int64_t cost) : m_budget(budget), m_cost(cost) {}

        DecodeBudget* m_budget;
        std::int64_t m_cost;
    };

    explicit DecodeBudget(std::int64_t limit) : m_limit(limit) {}
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

    // A share of cost bytes. A decode that can be given up (stop given) waits until the shares
    // held leave room for it, or none is held; nothing once *stop turns true, as soon as Wake is
    // called or a share is given back. One that cannot (the window's own, which must never wait
    // for a decode beside it) takes its share at once, and the others wait for it in turn.
    std::optional<Share> Take(std::int64_t cost, const std::atomic<bool>* stop);

    // Makes the waiting decodes look at their stop flags again.
    void Wake();

    std::int64_t Limit() const { return m_limit; }
    // What the shares held add up to, and how many decodes wait for one.
    std::int64_t Held() const;
    int Waiting() const;

    // What every picture decode of the process shares: a fixed size, so that the decodes of a
    // project of many large pictures stay well under a gigabyte however many processors run
    // them.
    static constexpr std::int64_t kSharedLimit = std::int64_t{512} * 1024 * 1024;
    static DecodeBudget& Shared();

private:
    void Give(std::int64_t cost);

    const std::int64_t m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::int64_t m_held = 0;
    int m_nRunning = 0;
    int m_nWaiting = 0;
};

}  // namespace platform
