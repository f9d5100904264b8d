#pragma once
// The SDK stand-ins keep what they were asked for so tests can read it back. A long session
// would let those lists grow for ever, so only the newest records are kept: at least
// kKeptRecords, at most twice that (trimming in halves keeps appends amortized O(1)).
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

inline constexpr std::size_t kKeptRecords = 1024;

template <class T>
void AppendRecent(std::vector<T>& records, T record) {
    if (records.size() >= 2 * kKeptRecords)
        records.erase(records.begin(), records.end() - std::ptrdiff_t(kKeptRecords - 1));
    records.push_back(std::move(record));
}

}  // namespace engine
