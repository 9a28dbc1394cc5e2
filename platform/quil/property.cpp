/*
 * Keeps a tree of values: a node holds its own value as text and owns an ordered list of keyed
 * children, which are nodes themselves. Numbers and booleans are turned into text on construction
 * and parsed again by each conversion, so nothing numeric is cached. Lookups scan the list while
 * it is short and go through an open-addressing hash index once one exists; an empty index means
 * scanning. Append, remove, copy and move must keep list and index in step, since the index holds
 * plain pointers to entries the list owns.
 */
#include "quil/property.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "quil/number_text.h"
#include "quil/services/file_backing_store_io.h"
#include "quil/strings.h"

namespace Quil {

namespace {
// Children are looked up by scanning until a list grows past this; then a
// hash index serves the lookups.
constexpr std::size_t kIndexThreshold = 12;

std::size_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

Property::Property() = default;
Property::Property(const char* text) : text_(text ? text : "") {}
Property::Property(const std::string& text) : text_(text) {}
Property::Property(std::string&& text) : text_(std::move(text)) {}
Property::Property(std::string_view text) : text_(text) {}
Property::Property(const wchar_t* text) : text_(text ? narrow(text) : std::string()) {}
Property::Property(const std::wstring& text) : text_(narrow(text)) {}
Property::Property(int value) : text_(std::to_string(value)) {}
Property::Property(unsigned value) : text_(std::to_string(value)) {}
Property::Property(long value) : text_(std::to_string(value)) {}
Property::Property(unsigned long value) : text_(std::to_string(value)) {}
Property::Property(long long value) : text_(std::to_string(value)) {}
Property::Property(unsigned long long value) : text_(std::to_string(value)) {}
Property::Property(float value) : text_(formatFloat(value)) {}
Property::Property(double value) : text_(formatDouble(value)) {}
Property::Property(bool value) : text_(value ? "True" : "False") {}

// Copies the whole subtree, as assigning each child's value comes back here for its children. The
// index is rebuilt instead of copied because its slots point at the source's entries.
Property::Property(const Property& other) : text_(other.text_) {
    children_.reserve(other.children_.size());
    for (const auto& e : other.children_) {
        auto copy = std::make_unique<Entry>(e->key);
        copy->value = e->value;
        children_.push_back(std::move(copy));
    }
    if (children_.size() > kIndexThreshold) rebuildIndex();
}

// The index can move along because entries are allocated singly and keep their addresses. The
// source is left with neither children nor index.
Property::Property(Property&& other) noexcept
    : text_(std::move(other.text_)), children_(std::move(other.children_)), index_(std::move(other.index_)) {
    other.children_.clear();
    other.index_.clear();
}

Property::~Property() = default;

Property& Property::operator=(const Property& other) {
    if (this != &other) {
        // Copied in full before anything here is released, so a node may be assigned from one of
        // its own descendants.
        Property copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Property& Property::operator=(Property&& other) noexcept {
    if (this != &other) {
        text_ = std::move(other.text_);
        children_ = std::move(other.children_);
        index_ = std::move(other.index_);
        other.children_.clear();
        other.index_.clear();
    }
    return *this;
}

// Needs a free slot and a power-of-two table, since the mask replaces a modulo. Collisions go to
// the next free slot, wrapping at the end.
void Property::indexEntry(Entry& e, std::size_t hash) {
    const std::size_t mask = index_.size() - 1;
    std::size_t i = hash & mask;
    while (index_[i].entry) i = (i + 1) & mask;
    index_[i] = {hash, &e};
}

// Fills the index anew from the children, in their order (so that of two
// equal keys the first is found, as a scan finds it); a table of the size
// it needs is reused.
void Property::rebuildIndex() {
    // At least half the slots stay free, which keeps probes short and lets them end: 13 children
    // get 32 slots, 17 get 64.
    std::size_t slots = 32;
    while (slots < children_.size() * 2) slots *= 2;
    if (index_.size() == slots) {
        std::fill(index_.begin(), index_.end(), IndexSlot{});
    } else {
        index_.assign(slots, IndexSlot{});
    }
    for (const auto& e : children_) indexEntry(*e, hashOf(e->key));
}

// Must not be called with an empty index. The table size, which is no valid slot, means the key is
// absent.
std::size_t Property::slotOf(std::string_view key) const {
    const std::size_t hash = hashOf(key);
    const std::size_t mask = index_.size() - 1;
    for (std::size_t i = hash & mask; index_[i].entry; i = (i + 1) & mask)
        if (index_[i].hash == hash && index_[i].entry->key == key) return i;
    return index_.size();
}

// Frees a slot and moves up the entries after it that probing would no
// longer reach (backward-shift deletion: no markers left behind).
void Property::unindex(std::size_t slot) {
    const std::size_t mask = index_.size() - 1;
    index_[slot] = {};
    for (std::size_t j = (slot + 1) & mask; index_[j].entry; j = (j + 1) & mask) {
        const std::size_t home = index_[j].hash & mask;
        // The entry stays where its home lies cyclically after the freed
        // slot and up to its own.
        const bool stays = slot < j ? (home > slot && home <= j) : (home > slot || home <= j);
        // With 32 slots and slot 30 freed, an entry in slot 31 with home 30 moves back, while one
        // in slot 0 with home 31 stays, as a probe from 31 still reaches it.
        if (stays) continue;
        index_[slot] = index_[j];
        index_[j] = {};
        slot = j;
    }
}

// Does not look for an existing key; callers check first. The 13th child creates the index, and a
// later one that would fill more than half of it causes a rebuild at twice the size.
Property::Entry& Property::append(std::string_view key) {
    children_.push_back(std::make_unique<Entry>(std::string(key)));
    Entry& e = *children_.back();
    if (!index_.empty() && children_.size() * 2 <= index_.size()) {
        indexEntry(e, hashOf(e.key));
    } else if (!index_.empty() || children_.size() > kIndexThreshold) {
        rebuildIndex();
    }
    return e;
}

const Property* Property::find(std::string_view key) const {
    if (!index_.empty()) {
        const std::size_t slot = slotOf(key);
        return slot < index_.size() ? &index_[slot].entry->value : nullptr;
    }
    for (const auto& e : children_)
        if (e->key == key) return &e->value;
    return nullptr;
}

Property* Property::find(std::string_view key) {
    return const_cast<Property*>(static_cast<const Property*>(this)->find(key));
}

// Looking up a missing key adds an empty child under it; find leaves the list alone.
Property& Property::operator[](std::string_view key) {
    if (Property* p = find(key)) return *p;
    return append(key).value;
}

bool Property::remove(std::string_view key) {
    auto it = children_.end();
    if (!index_.empty()) {
        // The index finds the entry; its place is found by address.
        const std::size_t slot = slotOf(key);
        if (slot == index_.size()) return false;
        const Entry* entry = index_[slot].entry;
        it = std::find_if(children_.begin(), children_.end(), [&](const auto& e) { return e.get() == entry; });
        // Done before the erase below, which destroys the entry the slot points to.
        unindex(slot);
    } else {
        it = std::find_if(children_.begin(), children_.end(), [&](const auto& e) { return e->key == key; });
    }
    if (it == children_.end()) return false;
    children_.erase(it);
    // Dropped at 6 children though built only at 13, so adding and removing around one size does
    // not rebuild it each time.
    if (!index_.empty() && children_.size() <= kIndexThreshold / 2) index_ = {};
    return true;
}

void Property::clearChildren() {
    children_.clear();
    index_ = {};
}

std::wstring Property::wtext() const { return widen(text_); }

void Property::loadFrom(const Services::BackingStoreIO& io) { io.load(*this); }

void Property::saveTo(const Services::BackingStoreIO& io) const { io.save(*this); }

void Property::save(BackingStore& store) const { Services::MemoryBackingStoreIO(store).save(*this); }

// Replaces the children but keeps this node's own text. Loading goes into a separate node first,
// so an exception on the way leaves the present children untouched.
void Property::load(BackingStore& store) {
    Property stored;
    Services::MemoryBackingStoreIO(store).load(stored);
    children_ = std::move(stored.children_);
    index_ = std::move(stored.index_);
}

void Property::load(const File& file) {
    Property stored;
    Services::FileBackingStoreIO(file).load(stored);
    children_ = std::move(stored.children_);
    index_ = std::move(stored.index_);
}

// Trailing text is ignored, so "12 papers" gives 12. No number or one outside int gives 0:
// "3000000000" is 0 here but intact from toInt64.
int Property::toInt() const {
    long long v = 0;
    if (ReadInteger(text_, v) != NumberRead::Read || v < INT_MIN || v > INT_MAX) return 0;
    return static_cast<int>(v);
}

unsigned Property::toUnsigned() const {
    long long v = 0;
    if (ReadInteger(text_, v) != NumberRead::Read || v < 0 || v > static_cast<long long>(UINT_MAX)) return 0;
    return static_cast<unsigned>(v);
}

long long Property::toInt64() const {
    long long v = 0;
    return ReadInteger(text_, v) == NumberRead::Read ? v : 0;
}

double Property::toDouble() const {
    double v = 0;
    return ReadDouble(text_, v) == NumberRead::Read ? v : 0.0;
}

// Matches the exact text, without trimming or number parsing: "TRUE", " 1" and "2" are all false.
bool Property::toBool() const { return text_ == "True" || text_ == "true" || text_ == "1"; }

// Writes the shortest digits that read back as the same value, never with an exponent: 0.1 gives
// "0.1" and 1e21 gives 22 digits. NaN and infinities become "0".
std::string Property::formatDouble(double value) {
    if (std::isnan(value) || std::isinf(value)) return "0";
    char buf[400];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf, ptr);
}

std::string Property::formatFloat(float value) {
    if (std::isnan(value) || std::isinf(value)) return "0";
    char buf[400];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf, ptr);
}

}  // namespace Quil
