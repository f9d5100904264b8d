#pragma once
// The shared list shuffle as the mini-games use it: a fresh clock-seeded generator per call,
// and each position i swapped with one drawn from i (inclusive) to the end (exclusive).
#include <chrono>
#include <random>
#include <utility>
#include <vector>

namespace game {

template <class T>
void ShuffleList(std::vector<T>& list) {
    std::mt19937 rng(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (size_t i = 0; i < list.size(); ++i) {
        std::uniform_int_distribution<size_t> pick(i, list.size() - 1);
        std::swap(list[i], list[pick(rng)]);
    }
}

// A draw from 0 (inclusive) to count - 1 (exclusive): the quizzes never pick the last entry.
// With fewer than two entries the only index is 0.
inline int RandomEntryButLast(int count) {
    if (count < 2) return 0;
    static std::mt19937 rng(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return std::uniform_int_distribution<int>(0, count - 2)(rng);
}

}  // namespace game
