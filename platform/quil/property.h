#pragma once
// Quil::Property: a text value with keyed children kept in insertion order.
// Values are kept as UTF-8 text; typed reads parse that text.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quil/base.h"

namespace Quil {

class BackingStore;
class File;
namespace Services {
class BackingStoreIO;
}

class QUIL_API Property {
public:
    struct Entry;

    class const_iterator {
    public:
        using Inner = std::vector<std::unique_ptr<Entry>>::const_iterator;
        explicit const_iterator(Inner it) : it_(it) {}
        const Entry& operator*() const { return **it_; }
        const Entry* operator->() const { return it_->get(); }
        const_iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return it_ == o.it_; }
        bool operator!=(const const_iterator& o) const { return it_ != o.it_; }

    private:
        Inner it_;
    };
    class iterator {
    public:
        using Inner = std::vector<std::unique_ptr<Entry>>::iterator;
        explicit iterator(Inner it) : it_(it) {}
        Entry& operator*() const { return **it_; }
        Entry* operator->() const { return it_->get(); }
        iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator==(const iterator& o) const { return it_ == o.it_; }
        bool operator!=(const iterator& o) const { return it_ != o.it_; }

    private:
        Inner it_;
    };

    Property();
    Property(const char* text);
    Property(const std::string& text);
    Property(std::string&& text);
    Property(std::string_view text);
    Property(const wchar_t* text);
    Property(const std::wstring& text);
    Property(int value);
    Property(unsigned value);
    Property(long value);
    Property(unsigned long value);
    Property(long long value);
    Property(unsigned long long value);
    Property(float value);
    Property(double value);
    Property(bool value);
    Property(const Property& other);
    Property(Property&& other) noexcept;
    ~Property();

    Property& operator=(const Property& other);
    Property& operator=(Property&& other) noexcept;

    // Child by key, created with an empty value when absent.
    Property& operator[](std::string_view key);
    // Child by key, or null when absent.
    const Property* find(std::string_view key) const;
    Property* find(std::string_view key);
    bool exists(std::string_view key) const { return find(key) != nullptr; }
    // Removes a child; true when there was one.
    bool remove(std::string_view key);
    void clearChildren();

    std::size_t size() const { return children_.size(); }
    bool hasChildren() const { return !children_.empty(); }
    const_iterator begin() const { return const_iterator(children_.begin()); }
    const_iterator end() const { return const_iterator(children_.end()); }
    iterator begin() { return iterator(children_.begin()); }
    iterator end() { return iterator(children_.end()); }

    // The value.
    const std::string& text() const { return text_; }
    std::wstring wtext() const;
    bool isEmpty() const { return text_.empty(); }
    void setText(std::string text) { text_ = std::move(text); }

    operator std::string() const { return text_; }  // NOLINT: implicit by design
    operator std::wstring() const { return wtext(); }  // NOLINT: implicit by design
    // Numbers are read as quil/number_text.h reads them; 0 when no number can
    // be read or it does not fit.
    int toInt() const;
    unsigned toUnsigned() const;
    long long toInt64() const;
    double toDouble() const;
    float toFloat() const { return static_cast<float>(toDouble()); }
    bool toBool() const;
    explicit operator int() const { return toInt(); }
    explicit operator unsigned() const { return toUnsigned(); }
    explicit operator double() const { return toDouble(); }
    explicit operator float() const { return toFloat(); }
    explicit operator bool() const { return toBool(); }

    // Comparisons compare the value text.
    bool operator==(const Property& o) const { return text_ == o.text_; }
    bool operator!=(const Property& o) const { return text_ != o.text_; }
    bool operator==(const char* s) const { return text_ == s; }
    bool operator!=(const char* s) const { return text_ != s; }
    bool operator==(const std::string& s) const { return text_ == s; }
    bool operator!=(const std::string& s) const { return text_ != s; }

    // Persistence (quil/services/file_backing_store_io.h). loadFrom lays the
    // stored entries over the tree; saveTo writes the whole tree.
    void loadFrom(const Services::BackingStoreIO& io);
    void saveTo(const Services::BackingStoreIO& io) const;
    // A snapshot in a byte store (its content replaced), and the tree back
    // from one or from a settings file: load replaces the entries by the
    // stored ones. A store or file that cannot be read raises
    // Quil::Exception and leaves the tree as it was.
    void save(BackingStore& store) const;
    void load(BackingStore& store);
    void load(const File& file);
    // Marks a passing edit of the tree (entries taken out for a while);
    // resume ends it. Nesting counts; nothing here stops changes. The mark
    // belongs to the object: copies and moved-to trees start unlocked, and
    // assigning a value keeps the mark.
    void lock() { ++locks_; }
    // Marks the values as they are now as the ones the user keeps. The
    // stand-in's store keeps every change as it is made, so there is
    // nothing more to do.
    void keepChanges() {}
    void resume() {
        if (locks_ > 0) --locks_;
    }
    bool isLocked() const { return locks_ > 0; }

    // Formatting used for numbers: plain decimals, doubles in their shortest
    // exact form.
    static std::string formatDouble(double value);
    static std::string formatFloat(float value);

private:
    void rebuildIndex();
    Entry& append(std::string_view key);

    std::string text_;
    std::vector<std::unique_ptr<Entry>> children_;
    // The children by key once there are many (empty before): a table of
    // a power of two slots, at most half of them used, probed in turn from
    // the key's hash. One block for the whole index keeps a copy of a large
    // tree from allocating once more per child.
    struct IndexSlot {
        std::size_t hash = 0;
        Entry* entry = nullptr;  // null: a free slot
    };
    std::vector<IndexSlot> index_;
    void indexEntry(Entry& e, std::size_t hash);
    // The slot of the key's entry, or the table's size when it has none.
    std::size_t slotOf(std::string_view key) const;
    void unindex(std::size_t slot);
    int locks_ = 0;
};

struct Property::Entry {
    Entry(std::string k) : key(std::move(k)) {}
    std::string key;
    Property value;
};

using Properties = Property;

}  // namespace Quil
