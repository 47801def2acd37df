// The memory decodes side by side may hold together. Each decode ran beside all the others, one
// a processor, so a project of eight of the largest pictures the checks let in held 2.7 GB at
// once, more on a larger machine. What the running decodes hold now stays within one budget,
// a picture larger than the whole of it runs alone, and a decode waiting its turn can be given
// up.
#include "platform/decode_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "tests/support/patience.h"

namespace {

using platform::DecodeBudget;

constexpr std::int64_t kLimit = 1000;

using testsupport::Eventually;

// A decode that can be given up, taking cost on a thread of its own: whether it got its share.
std::future<bool> TakeBeside(DecodeBudget& budget, std::int64_t cost, std::atomic<bool>& stop,
                             std::promise<void>& release) {
    return std::async(std::launch::async, [&budget, cost, &stop, &release] {
        std::optional<DecodeBudget::Share> share = budget.Take(cost, &stop);
        if (share) {
            release.get_future().wait();
        }
        return share.has_value();
    });
}

bool Ready(const std::future<bool>& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

TEST(DecodeBudget, ADecodeStartsAtOnceOnlyWhereItFits) {
    const struct {
        const char* name;
        std::int64_t held;  // by a decode that can be given up; 0 for none
        std::int64_t cost;
        bool waits;
    } cases[] = {
        {"nothing held", 0, 600, false},
        {"fills the budget exactly", 600, 400, false},
        {"one byte past it", 600, 401, true},
        {"costs nothing", kLimit, 0, false},
        {"larger than the whole budget, alone", 0, 5 * kLimit, false},
        {"larger than the whole budget, beside another", 1, 5 * kLimit, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeBudget budget(kLimit);
        std::atomic<bool> never{false};
        std::optional<DecodeBudget::Share> held;
        if (c.held > 0) {
            held = budget.Take(c.held, &never);
        }
        std::atomic<bool> stop{false};
        std::promise<void> release;
        std::future<bool> taken = TakeBeside(budget, c.cost, stop, release);
        if (c.waits) {
            ASSERT_TRUE(Eventually([&budget] { return budget.Waiting() == 1; }));
            EXPECT_FALSE(Ready(taken));
            EXPECT_EQ(budget.Held(), c.held);
            held.reset();  // the one it waits for ends
        }
        ASSERT_TRUE(
            Eventually([&budget, &c] { return budget.Held() == c.held * !c.waits + c.cost; }));
        EXPECT_EQ(budget.Waiting(), 0);
        release.set_value();
        EXPECT_TRUE(taken.get());
        held.reset();
        EXPECT_EQ(budget.Held(), 0);
    }
}

// The window's own decodes (the photo, the sponsor picture) cannot be given up and never wait;
// the others wait for them in turn.
TEST(DecodeBudget, TheWindowsDecodeNeverWaitsAndTheOthersWaitForIt) {
    DecodeBudget budget(kLimit);
    std::atomic<bool> never{false};
    std::optional<DecodeBudget::Share> running = budget.Take(kLimit, &never);
    std::optional<DecodeBudget::Share> window = budget.Take(kLimit / 2, nullptr);
    ASSERT_TRUE(window);
    EXPECT_EQ(budget.Held(), kLimit + kLimit / 2);

    std::atomic<bool> stop{false};
    std::promise<void> release;
    std::future<bool> next = TakeBeside(budget, kLimit / 2 + 1, stop, release);
    ASSERT_TRUE(Eventually([&budget] { return budget.Waiting() == 1; }));
    running.reset();
    EXPECT_EQ(budget.Waiting(), 1) << "the window's decode still holds its share";
    window.reset();
    ASSERT_TRUE(Eventually([&budget] { return budget.Held() == kLimit / 2 + 1; }));
    release.set_value();
    EXPECT_TRUE(next.get());
}

TEST(DecodeBudget, AWaitingDecodeGivenUpGetsNothingAndTakesNothing) {
    DecodeBudget budget(kLimit);
    std::atomic<bool> never{false};
    std::optional<DecodeBudget::Share> running = budget.Take(kLimit, &never);
    std::atomic<bool> stop{false};
    std::promise<void> release;
    std::future<bool> waiting = TakeBeside(budget, 1, stop, release);
    ASSERT_TRUE(Eventually([&budget] { return budget.Waiting() == 1; }));
    stop = true;
    budget.Wake();
    EXPECT_FALSE(waiting.get());
    EXPECT_EQ(budget.Held(), kLimit);
    EXPECT_EQ(budget.Waiting(), 0);

    // Given up before it asks: it does not start either.
    EXPECT_FALSE(budget.Take(0, &stop));
}

// Decodes of any cost, from nothing to many times the budget, on many threads, some given up as
// they wait: while any two run, what they hold stays within the budget, and every one ends.
TEST(DecodeBudget, WhatRunsSideBySideNeverPassesTheBudget) {
    for (const std::int64_t limit :
         {std::int64_t{1}, std::int64_t{1000}, DecodeBudget::kSharedLimit}) {
        SCOPED_TRACE(limit);
        DecodeBudget budget(limit);
        std::atomic<std::int64_t> sum{0};
        std::atomic<int> count{0};
        std::atomic<int> breaches{0};
        std::atomic<int> ran{0};
        std::atomic<int> givenUp{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                std::mt19937_64 random(20261218 + static_cast<unsigned>(t) +
                                       static_cast<unsigned>(limit));
                std::uniform_int_distribution<std::int64_t> cost(0, 3 * limit);
                for (int i = 0; i < 300; ++i) {
                    std::atomic<bool> stop{false};
                    // Now and then the one waited for is given up at once.
                    const bool giveUp = random() % 10 == 0;
                    if (giveUp) {
                        stop = true;
                        budget.Wake();
                    }
                    const std::int64_t c = cost(random);
                    std::optional<DecodeBudget::Share> share = budget.Take(c, &stop);
                    if (!share) {
                        ++givenUp;
                        continue;
                    }
                    // Counted only while the share is held, so what is seen here is never more
                    // than what the budget lets run.
                    const std::int64_t together = sum += c;
                    const int running = ++count;
                    if (together > limit && running > 1) {
                        ++breaches;
                    }
                    ++ran;
                    std::this_thread::yield();
                    --count;
                    sum -= c;
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(breaches.load(), 0);
        EXPECT_EQ(ran + givenUp, 8 * 300);
        EXPECT_EQ(budget.Held(), 0);
        EXPECT_EQ(sum.load(), 0);
    }
}

}  // namespace
