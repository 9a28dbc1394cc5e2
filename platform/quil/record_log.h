#pragma once
// A record the stand-in keeps for tests and the host (transitions applied,
// calls made, boxes shown): the entries in order, of which only the latest
// are kept, so that a long run (millions of operations) does not grow it
// without bound. Entries are numbered from the first ever made, dropped
// ones included.
#include <cstddef>
#include <utility>
#include <vector>

namespace Quil {

template <class T>
class RecordLog {
public:
    // At least this many of the latest entries are kept.
    static constexpr std::size_t kKept = 4096;

    // Adds an entry; returns its number.
    std::size_t add(T entry) {
        if (entries_.size() >= 2 * kKept) {
            // The oldest half goes at once: adding stays constant time on
            // average.
            entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(kKept));
            dropped_ += kKept;
        }
        entries_.push_back(std::move(entry));
        return dropped_ + entries_.size() - 1;
    }
    // The entries kept, oldest first.
    const std::vector<T>& entries() const { return entries_; }
    // The entry of a number; null once it is dropped (or never made).
    T* at(std::size_t number) {
        if (number < dropped_ || number - dropped_ >= entries_.size()) return nullptr;
        return &entries_[number - dropped_];
    }
    // How many entries were dropped (for their age, or cleared).
    std::size_t dropped() const { return dropped_; }
    // Drops every entry; numbers go on from where they were.
    void clear() {
        dropped_ += entries_.size();
        entries_.clear();
    }

private:
    std::vector<T> entries_;
    std::size_t dropped_ = 0;
};

}  // namespace Quil
