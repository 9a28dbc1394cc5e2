#pragma once
// Quil::BackingStore: a byte store with a position, kept in memory. Resolved
// package files, settings snapshots and files read or written in one piece go
// through it.
#include <cstddef>
#include <string>
#include <string_view>

#include "quil/base.h"
#include "quil/services/file.h"

namespace Quil {

class QUIL_API BackingStore : public RefCount {
public:
    BackingStore();
    explicit BackingStore(std::string bytes);
    ~BackingStore() override;

    // Reads up to `count` bytes from the position into `buffer` and moves the
    // position past them; returns how many were read (0 at the end).
    std::size_t read(void* buffer, std::size_t count);
    // Reads up to `count` bytes (all that is left by default) as text.
    std::string readText(std::size_t count = static_cast<std::size_t>(-1));
    // Writes at the position, overwriting and extending, and moves past them.
    void write(const void* data, std::size_t count);
    void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }

    // Moves the position; a position past the end raises Quil::Exception.
    void seek(std::size_t position);
    std::size_t tell() const { return position_; }
    std::size_t size() const { return bytes_.size(); }
    bool atEnd() const { return position_ >= bytes_.size(); }

    // The whole content, whatever the position.
    const std::string& bytes() const { return bytes_; }
    void clear();

    // Replaces the content with the file's and rewinds. Raises
    // Quil::Exception naming the file when it cannot be read; the content is
    // then unchanged.
    void load(const File& file);
    // Writes the whole content (not only what follows the position) to the
    // file, replacing it in one step. Raises Quil::Exception on failure.
    void save(const File& file) const;

private:
    std::string bytes_;
    std::size_t position_ = 0;
};

}  // namespace Quil
