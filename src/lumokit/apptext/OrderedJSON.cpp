/*
 * Builds, copies, edits and compares JSON values held in 16 raw bytes, where the tag in the last
 * byte tells whether the rest is a boolean, a short text or a pointer and size. Text values are
 * filled by the private constructor and containers by movingInto; readers look at the tag before
 * they interpret the other bytes. A new member goes from set, which finds its place, to
 * insertMember, which replaces the block. A long text or a filled container owns its block alone,
 * so copies are deep and moves leave null behind.
 */
#include "apptext/OrderedJSON.h"

#include "base/Text.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace lumo {

namespace {

// Gives raw storage in which no item has been constructed yet. A count of 0 gives null, so empty
// containers own no block, and the code that frees or grows one has to expect null.
template <typename T> T* allocateJSONBlock(std::size_t count) {
    return count == 0 ? nullptr : static_cast<T*>(::operator new(count * sizeof(T)));
}

// A new block holding copies of the items; nothing is left allocated when a copy throws.
template <typename T> T* copiedJSONBlock(std::span<const T> items) {
    T* block = allocateJSONBlock<T>(items.size());
    try {
        // When a copy throws, uninitialized_copy destroys the items it has already built, so only
        // the storage is left to free.
        std::uninitialized_copy(items.begin(), items.end(), block);
    } catch (...) {
        ::operator delete(block);
        throw;
    }
    return block;
}

// The count must be the number of constructed items in the block. Destroying them releases their
// own blocks in turn, so a whole tree is freed from its root.
template <typename T> void freeJSONBlock(T* block, std::size_t count) noexcept {
    if (block == nullptr) return;
    std::destroy_n(block, count);
    ::operator delete(block);
}

uint32_t checkedJSONSize(std::size_t size) {
    // Sizes are stored in 32 bits: without this check a size of 4294967296 would be stored as 0.
    if (size > std::numeric_limits<uint32_t>::max())
        throw std::length_error("A JSON text or container is larger than 4 GiB.");
    return static_cast<uint32_t>(size);
}

} // namespace

OrderedJSON::OrderedJSON() noexcept {
    std::memset(raw_, 0, sizeof raw_);
    // The tag is needed even after zeroing, because kind 0 is boolean: sixteen zero bytes would
    // read as false, not null.
    setTag(static_cast<uint8_t>(Kind::null));
}

OrderedJSON::OrderedJSON(Kind kind, std::string_view text) : OrderedJSON() {
    if (text.size() <= inlineCapacity) {
        std::memcpy(raw_, text.data(), text.size());
        // The string "abc" gets the tag 0x3A: kind 2, the inline flag 8, and length 3 in the high
        // bits (0x30). The longest inline text, 15 bytes, fills everything before the tag.
        setTag(static_cast<uint8_t>(static_cast<uint8_t>(kind) | inlineFlag | (text.size() << 4)));
        return;
    }
    const uint32_t size = checkedJSONSize(text.size());
    char* block = allocateJSONBlock<char>(size);
    std::memcpy(block, text.data(), size);
    setBlock(block, size);
    setTag(static_cast<uint8_t>(kind));
}

OrderedJSON OrderedJSON::boolean(bool value) {
    OrderedJSON made;
    made.raw_[0] = value ? 1 : 0;
    made.setTag(static_cast<uint8_t>(Kind::boolean));
    return made;
}

OrderedJSON OrderedJSON::number(std::string_view text) {
    return OrderedJSON(Kind::number, text);
}

OrderedJSON OrderedJSON::string(std::string_view text) {
    return OrderedJSON(Kind::string, text);
}

OrderedJSON OrderedJSON::array(std::vector<OrderedJSON> elements) {
    return movingInto(Kind::array, std::span<OrderedJSON>(elements));
}

OrderedJSON OrderedJSON::object() {
    return object(std::vector<Member>());
}

OrderedJSON OrderedJSON::object(std::vector<Member> members) {
    return movingInto(Kind::object, std::span<Member>(members));
}

// Leaves the items in the caller's storage as nulls, or members of nulls, which the caller still
// has to destroy. The size check and the allocation come first, so if either throws, the items
// have not been touched.
template <typename T> OrderedJSON OrderedJSON::movingInto(Kind kind, std::span<T> items) {
    OrderedJSON made;
    const uint32_t size = checkedJSONSize(items.size());
    T* block = allocateJSONBlock<T>(size);
    std::uninitialized_move(items.begin(), items.end(), block);
    made.setBlock(block, size);
    made.setTag(static_cast<uint8_t>(kind));
    return made;
}

// The parser calls this template from another source file, which sees only its declaration, so
// both item types are instantiated here.
template OrderedJSON OrderedJSON::movingInto(Kind kind, std::span<OrderedJSON> items);
template OrderedJSON OrderedJSON::movingInto(Kind kind, std::span<Member> items);

OrderedJSON OrderedJSON::object(std::initializer_list<Member> members) {
    return object(std::vector<Member>(members));
}

// Starting as null matters twice: copyFrom may assign to this value, which releases the old
// content first, and if copying throws, the destructor runs on a valid null.
OrderedJSON::OrderedJSON(const OrderedJSON& other) : OrderedJSON() {
    copyFrom(other);
}

OrderedJSON::OrderedJSON(OrderedJSON&& other) noexcept {
    std::memcpy(raw_, other.raw_, sizeof raw_);
    // The source must give up its bytes, or both values would free the same block.
    std::memset(other.raw_, 0, sizeof other.raw_);
    other.setTag(static_cast<uint8_t>(Kind::null));
}

OrderedJSON& OrderedJSON::operator=(const OrderedJSON& other) {
    if (this != &other) {
        // The copy is complete before anything is released, so a failed allocation leaves this
        // value unchanged, and the source may even lie inside this value's own tree.
        OrderedJSON copy(other);
        *this = std::move(copy);
    }
    return *this;
}

OrderedJSON& OrderedJSON::operator=(OrderedJSON&& other) noexcept {
    // Without this test, assigning a value to itself would free its content before reading it.
    if (this != &other) {
        release();
        std::memcpy(raw_, other.raw_, sizeof raw_);
        std::memset(other.raw_, 0, sizeof other.raw_);
        other.setTag(static_cast<uint8_t>(Kind::null));
    }
    return *this;
}

OrderedJSON::~OrderedJSON() {
    release();
}

void* OrderedJSON::block() const noexcept {
    void* block;
    std::memcpy(&block, raw_, sizeof block);
    return block;
}

uint32_t OrderedJSON::size() const noexcept {
    uint32_t size;
    std::memcpy(&size, raw_ + 8, sizeof size);
    return size;
}

// Leaves the tag alone, so a caller that changes the kind must set the tag as well.
void OrderedJSON::setBlock(void* block, uint32_t size) noexcept {
    std::memcpy(raw_, &block, sizeof block);
    std::memcpy(raw_ + 8, &size, sizeof size);
}

void OrderedJSON::release() noexcept {
    switch (kind()) {
    case Kind::number:
    case Kind::string:
        // The first bytes of an inline text are characters, not a pointer, and must not be freed.
        if ((tag() & inlineFlag) == 0) ::operator delete(block());
        break;
    case Kind::array:
        freeJSONBlock(static_cast<OrderedJSON*>(block()), size());
        break;
    case Kind::object:
        freeJSONBlock(static_cast<Member*>(block()), size());
        break;
    case Kind::boolean:
    case Kind::null:
        break;
    }
    // Ending as null makes a second release harmless.
    std::memset(raw_, 0, sizeof raw_);
    setTag(static_cast<uint8_t>(Kind::null));
}

void OrderedJSON::copyFrom(const OrderedJSON& other) {
    switch (other.kind()) {
    case Kind::number:
    case Kind::string:
        *this = OrderedJSON(other.kind(), other.text());
        return;
    case Kind::array:
        // The block is fully copied before this value's bytes change. The size needs no new check,
        // since it already fitted in 32 bits in the source.
        setBlock(copiedJSONBlock(other.elements()), static_cast<uint32_t>(other.elements().size()));
        setTag(other.tag());
        return;
    case Kind::object:
        setBlock(copiedJSONBlock(other.members()), static_cast<uint32_t>(other.members().size()));
        setTag(other.tag());
        return;
    case Kind::boolean:
    case Kind::null:
        std::memcpy(raw_, other.raw_, sizeof raw_);
        return;
    }
}

bool OrderedJSON::boolValue() const noexcept {
    return kind() == Kind::boolean && raw_[0] != 0;
}

std::string_view OrderedJSON::text() const noexcept {
    if (kind() != Kind::string && kind() != Kind::number) return {};
    if ((tag() & inlineFlag) != 0)
        return {reinterpret_cast<const char*>(raw_), static_cast<std::size_t>(tag() >> 4)};
    return {static_cast<const char*>(block()), size()};
}

std::span<const OrderedJSON> OrderedJSON::elements() const noexcept {
    if (kind() != Kind::array) return {};
    return {static_cast<const OrderedJSON*>(block()), size()};
}

std::span<OrderedJSON> OrderedJSON::elements() noexcept {
    if (kind() != Kind::array) return {};
    return {static_cast<OrderedJSON*>(block()), size()};
}

std::span<const OrderedJSON::Member> OrderedJSON::members() const noexcept {
    if (kind() != Kind::object) return {};
    return {static_cast<const Member*>(block()), size()};
}

std::span<OrderedJSON::Member> OrderedJSON::members() noexcept {
    if (kind() != Kind::object) return {};
    return {static_cast<Member*>(block()), size()};
}

bool OrderedJSON::keysMatch(std::string_view a, std::string_view b) {
    // The decomposition of a text that begins with an ASCII character begins with that character,
    // so keys that begin with two different ones never match; most keys looked up end here.
    const auto isASCIIByte = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (!a.empty() && !b.empty() && a[0] != b[0] && isASCIIByte(a[0]) && isASCIIByte(b[0])) return false;
    if (a == b) return true;
    // Normalization leaves ASCII unchanged, so two different ASCII keys cannot be equivalent and
    // the slower comparison is skipped.
    if (Text::isASCII(a) && Text::isASCII(b)) return false;
    return Text::compare(a, b) == 0;
}

bool OrderedJSON::keyPrecedes(std::string_view existing, std::string_view newKey) {
    // UTF-8 byte order is Unicode scalar order, and a proper prefix compares smaller.
    return newKey < existing;
}

const OrderedJSON* OrderedJSON::lookup(std::string_view key) const {
    for (const auto& member : members())
        if (keysMatch(member.key(), key)) return &member.value;
    return nullptr;
}

OrderedJSON* OrderedJSON::lookup(std::string_view key) {
    return const_cast<OrderedJSON*>(std::as_const(*this).lookup(key));
}

void OrderedJSON::set(std::string_view key, OrderedJSON value) {
    if (!isObject()) return;
    if (OrderedJSON* existing = lookup(key)) {
        *existing = std::move(value);
        return;
    }
    // The search stops at the first larger key even when the members are not sorted: setting "c"
    // among "b", "d", "a" gives "b", "c", "d", "a".
    const auto current = members();
    std::size_t at = 0;
    while (at < current.size() && !keyPrecedes(current[at].key(), key))
        ++at;
    insertMember(at, key, std::move(value));
}

// A grown object moves its members over one by one; a move that could throw would leave them split
// between two blocks.
static_assert(std::is_nothrow_move_constructible_v<OrderedJSON::Member>);

// Needs an object and a position from 0 to its member count. Blocks have no spare room, so each
// insertion allocates a new one and moves every member; pointers and spans into the old block
// become invalid.
void OrderedJSON::insertMember(std::size_t at, std::string_view key, OrderedJSON value) {
    const uint32_t count = size();
    // The addition is done in std::size_t so that a full container reaches the check instead of
    // wrapping to 0.
    const uint32_t grown = checkedJSONSize(std::size_t{count} + 1);
    // Fetched before the next line, where a local variable hides the method of the same name.
    Member* old = static_cast<Member*>(block());
    Member* block = allocateJSONBlock<Member>(grown);
    try {
        // The new member is built while the old block is intact: a failure changes nothing in this
        // object, and the key may be a view into one of its own texts.
        new (block + at) Member(key, std::move(value));
    } catch (...) {
        ::operator delete(block);
        throw;
    }
    if (old != nullptr) {
        // Members before the position keep their index and the rest move up by one, around the
        // member already built there.
        std::uninitialized_move(old, old + at, block);
        std::uninitialized_move(old + at, old + count, block + at + 1);
        freeJSONBlock(old, count);
    }
    // The tag already says object, so only the block and its size change.
    setBlock(block, grown);
}

void OrderedJSON::modify(const std::vector<std::string_view>& path,
                         const std::function<void(OrderedJSON&)>& action) {
    // An empty path applies the action to this value itself. A key looked up in anything but an
    // object finds nothing, which ends the walk.
    OrderedJSON* target = this;
    for (const auto key : path) {
        target = target->lookup(key);
        if (target == nullptr) return;
    }
    action(*target);
}

bool OrderedJSON::operator==(const OrderedJSON& other) const {
    if (kind() != other.kind()) return false;
    switch (kind()) {
    case Kind::boolean:
        return boolValue() == other.boolValue();
    case Kind::number:
    case Kind::string:
        return text() == other.text();
    case Kind::array:
        return std::ranges::equal(elements(), other.elements());
    case Kind::object:
        return std::ranges::equal(members(), other.members(), [](const Member& a, const Member& b) {
            // Keys are compared byte by byte here, unlike in lookup: a precomposed key and its
            // decomposed spelling make two objects unequal.
            return a.key() == b.key() && a.value == b.value;
        });
    case Kind::null:
        return true;
    }
    return false;
}

} // namespace lumo
