// The Print Schema name maps: the private and XML Schema namespaces, the
// number texts the framework takes, and the indexes from names to features,
// options and parameters.
#include "sdk/print_schema.h"

#include <cstring>
#include <utility>

#include "sdk/print_schema_text.h"

namespace PrintSchema {

using namespace detail;

// Checks number texts and finds options by name or value for the ticket's reader, writer and
// feature checker. NameIndex is a hash table with open addressing that gives a name's position in
// a vector; FeatureMap holds one for option values and one for option names. ParameterMap::admit
// turns a setting's text into what a ticket may hold, or refuses it.
const char* const kPrivateNamespace = "urn:quillnest:printschema:private";
const char* const kInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";

bool isIntegerText(std::string_view s) {
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    // Tested after the sign is gone, so a lone "-" is refused as well as an empty text.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool isDecimalText(std::string_view s) {
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    bool digit = false, point = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // "5." and ".5" pass, while "." and "+" have no digit and "1e3" stops at the letter.
    return digit;
}

bool NameIndex::emplace(std::string_view name, std::size_t place) {
    // A name already there keeps its first place.
    if (find(name) != npos) return false;
    // At most half the slots are used, so that a probe ends soon.
    if ((used_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old;
        old.swap(slots_);
        // Sizes are powers of two, 8 and then doubled, as the mask needs: the fifth name makes 5 *
        // 2 = 10 > 8 and the table grows to 16. Every name is placed anew, because its slot
        // depends on the mask.
        slots_.assign(old.empty() ? 8 : old.size() * 2, Slot());
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.place == npos) continue;
            std::size_t i = hash(s.name) & mask;
            while (slots_[i].place != npos) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash(name) & mask;
    while (slots_[i].place != npos) i = (i + 1) & mask;
    slots_[i] = {name, place};
    ++used_;
    return true;
}

const OptionMap* FeatureMap::optionForValue(std::string_view value) const {
    if (options.size() <= 4) {
        for (const OptionMap& o : options)
            if (o.value == value) return &o;
        return nullptr;
    }
    const std::size_t at = byValue.find(value);
    return at == NameIndex::npos ? nullptr : &options[at];
}

const OptionMap* FeatureMap::optionNamed(std::string_view qualifiedName) const {
    const std::size_t at = byName.find(qualifiedName);
    return at == NameIndex::npos ? nullptr : &options[at];
}

bool ParameterMap::admit(std::string_view text, std::string& out) const {
    switch (type) {
        case DataType::Integer: {
            long long v = 0;
            if (!parseInteger(trim(text), v)) return false;
            if (bounded && (v < minValue || v > maxValue)) return false;
            // Written back in one spelling, so " +007 " becomes "7"; the bounds are inclusive.
            out = std::to_string(v);
            return true;
        }
        case DataType::Decimal: {
            const std::string_view t = trim(text);
            if (!isDecimalText(t)) return false;
            out.assign(t);
            return true;
        }
        // A maxLength of 0 sets no limit. Unlike numbers, the text is not trimmed.
        case DataType::String:
            // A text no longer in bytes than the limit is within it.
            if (maxLength && text.size() > maxLength && codePoints(text) > maxLength) return false;
            out.assign(text);
            return true;
    }
    return false;
}

}  // namespace PrintSchema
