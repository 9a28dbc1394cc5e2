/*
 * Treats a string in memory like an open file, with one position that reads, writes and seeks
 * share. Reading stops at the end of the content, while writing there extends it. Loading and
 * saving move the whole content through File, whatever the position.
 */
#include "quil/services/backing_store.h"

#include <algorithm>
#include <cstring>

#include "quil/exception.h"

namespace Quil {

BackingStore::BackingStore() = default;
BackingStore::BackingStore(std::string bytes) : bytes_(std::move(bytes)) {}
BackingStore::~BackingStore() = default;

std::size_t BackingStore::read(void* buffer, std::size_t count) {
    if (position_ >= bytes_.size() || count == 0) return 0;
    // Clipped to what is left; the test above keeps this subtraction from wrapping below zero.
    const std::size_t n = std::min(count, bytes_.size() - position_);
    if (!buffer) throw Exception("cannot read a byte store into a null buffer");
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

std::string BackingStore::readText(std::size_t count) {
    if (position_ >= bytes_.size()) return std::string();
    const std::size_t n = std::min(count, bytes_.size() - position_);
    std::string out = bytes_.substr(position_, n);
    position_ += n;
    return out;
}

void BackingStore::write(const void* data, std::size_t count) {
    if (count == 0) return;
    if (!data) throw Exception("cannot write to a byte store from a null buffer");
    // Grows only by what runs past the end: 4 bytes written at position 4 of 6 make the size 8.
    if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
    std::memcpy(bytes_.data() + position_, data, count);
    position_ += count;
}

void BackingStore::seek(std::size_t position) {
    // The end itself is a valid position, so a write there appends.
    if (position > bytes_.size()) {
        throw Exception("byte store position " + std::to_string(position) + " is past its end (" +
                        std::to_string(bytes_.size()) + " bytes)");
    }
    position_ = position;
}

void BackingStore::clear() {
    bytes_.clear();
    position_ = 0;
}

void BackingStore::load(const File& file) {
    // Read into a local first, so that an exception leaves content and position as they were.
    std::string data = file.read();
    bytes_ = std::move(data);
    position_ = 0;
}

void BackingStore::save(const File& file) const { file.write(bytes_); }

}  // namespace Quil
