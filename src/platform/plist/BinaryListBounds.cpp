#include "BinaryListBounds.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumo {

namespace {

constexpr std::size_t headerSize = 8; // "bplist00"
constexpr std::size_t trailerSize = 32;

std::optional<uint64_t> bigEndian(std::string_view bytes, std::size_t at, std::size_t width) {
    if (width == 0 || width > 8 || at > bytes.size() || bytes.size() - at < width) return std::nullopt;
    uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The object table as the trailer describes it.
struct Table {
    std::string_view bytes;
    std::size_t offsetWidth = 0;
    std::size_t referenceWidth = 0;
    uint64_t count = 0;
    uint64_t top = 0;
    uint64_t offsets = 0;

    std::optional<uint64_t> offsetOf(uint64_t object) const {
        return bigEndian(bytes, static_cast<std::size_t>(offsets + object * offsetWidth), offsetWidth);
    }

    // The objects an array, set or dictionary refers to; none for other objects; nullopt when
    // malformed.
    std::optional<std::vector<uint64_t>> children(uint64_t object) const {
        const auto offset = offsetOf(object);
        if (!offset || *offset >= bytes.size()) return std::nullopt;
        const auto marker = static_cast<unsigned char>(bytes[*offset]);
        const unsigned kind = marker >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD) return std::vector<uint64_t>{};
        std::size_t at = static_cast<std::size_t>(*offset) + 1;
        uint64_t size = marker & 0x0F;
        if (size == 0x0F) {
            if (at >= bytes.size()) return std::nullopt;
            const auto sizeMarker = static_cast<unsigned char>(bytes[at]);
            if ((sizeMarker >> 4) != 0x1) return std::nullopt;
            const std::size_t width = std::size_t{1} << (sizeMarker & 0x0F);
            const auto read = bigEndian(bytes, at + 1, width);
            if (!read) return std::nullopt;
            size = *read;
            at += 1 + width;
        }
        const uint64_t references = kind == 0xD ? size * 2 : size;
        if (size > bytes.size() || references * referenceWidth > bytes.size() - at) return std::nullopt;
        std::vector<uint64_t> found;
        found.reserve(static_cast<std::size_t>(references));
        for (uint64_t i = 0; i < references; ++i) {
            const auto child =
                bigEndian(bytes, at + static_cast<std::size_t>(i) * referenceWidth, referenceWidth);
            if (!child || *child >= count) return std::nullopt;
            found.push_back(*child);
        }
        return found;
    }
};

std::optional<Table> tableOf(std::string_view bytes) {
    if (bytes.size() < headerSize + trailerSize) return std::nullopt;
    const std::size_t trailer = bytes.size() - trailerSize;
    Table table{bytes};
    table.offsetWidth = static_cast<unsigned char>(bytes[trailer + 6]);
    table.referenceWidth = static_cast<unsigned char>(bytes[trailer + 7]);
    const auto count = bigEndian(bytes, trailer + 8, 8);
    const auto top = bigEndian(bytes, trailer + 16, 8);
    const auto offsets = bigEndian(bytes, trailer + 24, 8);
    if (!count || !top || !offsets || table.offsetWidth == 0 || table.offsetWidth > 8 ||
        table.referenceWidth == 0 || table.referenceWidth > 8 || *count == 0 || *count > bytes.size() ||
        *top >= *count || *offsets > trailer || (trailer - *offsets) / table.offsetWidth < *count)
        return std::nullopt;
    table.count = *count;
    table.top = *top;
    table.offsets = *offsets;
    return table;
}

} // namespace

bool BinaryListBounds::admit(std::string_view bytes) const {
    const auto table = tableOf(bytes);
    if (!table) return false;
    // Depth and size of every object reached from the top, each worked out once, children first.
    enum class State : unsigned char { unseen, open, done };
    std::vector<State> state(static_cast<std::size_t>(table->count), State::unseen);
    std::vector<std::size_t> depth(state.size(), 0), nodes(state.size(), 0);
    struct Frame {
        uint64_t object;
        std::vector<uint64_t> children;
        std::size_t next = 0;
    };
    std::vector<Frame> path;
    const auto enter = [&](uint64_t object) {
        auto children = table->children(object);
        if (!children || path.size() == maximumDepth) return false;
        state[object] = State::open;
        path.push_back({object, std::move(*children)});
        return true;
    };
    if (!enter(table->top)) return false;
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.next < frame.children.size()) {
            const uint64_t child = frame.children[frame.next];
            if (state[child] == State::open) return false; // a cycle
            if (state[child] == State::done)
                ++frame.next;
            else if (!enter(child))
                return false;
            continue;
        }
        // Every child is done: this object's depth and size follow from theirs.
        std::size_t deepest = 0, total = 1;
        for (const uint64_t child : frame.children) {
            deepest = std::max(deepest, depth[child]);
            total += nodes[child];
            if (total > maximumNodes) return false;
        }
        if (deepest + 1 > maximumDepth) return false;
        depth[frame.object] = deepest + 1;
        nodes[frame.object] = total;
        state[frame.object] = State::done;
        path.pop_back();
    }
    return true;
}

} // namespace lumo
