#pragma once
// The shared list shuffle of the quizzes and freeze tag. Each call seeds a fresh generator from
// the clock, so two quizzes in a row do not repeat each other's order.
#include <chrono>
#include <cstddef>
#include <random>
#include <utility>

namespace game {

struct ListExtensions {
    template <class List>
    static void Swap(List& list, std::size_t i, std::size_t j) {
        using std::swap;
        swap(list[i], list[j]);
    }

    // Every position from the first to the last swaps with one drawn from itself to the end.
    template <class List>
    static void Shuffle(List& list) {
        std::mt19937_64 rng(static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
        const std::size_t n = list.size();
        for (std::size_t i = 0; i < n; ++i) {
            std::uniform_int_distribution<std::size_t> pick(i, n - 1);
            Swap(list, i, pick(rng));
        }
    }
    // A draw from 0 (inclusive) to count - 1 (exclusive): where the quizzes pick one entry at
    // random they never pick the last one. With fewer than two entries the only index is 0.
    static int RandomEntryButLast(int count) {
        if (count < 2) return 0;
        static std::mt19937 rng(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
        return std::uniform_int_distribution<int>(0, count - 2)(rng);
    }
};

}  // namespace game
