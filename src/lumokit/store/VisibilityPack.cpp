#include "store/VisibilityPack.h"

#include <cstdint>

namespace lumo {

namespace {

constexpr unsigned char packFormat = 1;
// A row takes at least two lengths and six counts of one byte each, which bounds the row count a
// damaged pack can claim.
constexpr size_t smallestPackedRow = 8;

void appendPackVarint(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

void appendPackCount(std::string& out, int64_t count) {
    const auto bits = static_cast<uint64_t>(count);
    appendPackVarint(out, (bits << 1) ^ (count < 0 ? ~uint64_t{0} : 0));
}

void appendPackText(std::string& out, std::string_view text) {
    appendPackVarint(out, text.size());
    out.append(text);
}

// Reads a pack front to back; every read checks the bytes left and fails once for good.
class PackReader {
public:
    explicit PackReader(std::string_view bytes) : bytes_(bytes) {}

    bool varint(uint64_t& value) {
        // Most values take one byte.
        if (at_ < bytes_.size() && !(bytes_[at_] & 0x80)) {
            value = static_cast<unsigned char>(bytes_[at_++]);
            return true;
        }
        value = 0;
        for (int shift = 0; shift < 64 && at_ < bytes_.size(); shift += 7) {
            const auto byte = static_cast<unsigned char>(bytes_[at_++]);
            value |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return true;
        }
        return false;
    }

    bool count(int64_t& out) {
        uint64_t value;
        if (!varint(value)) return false;
        out = static_cast<int64_t>((value >> 1) ^ (~(value & 1) + 1));
        return true;
    }

    bool text(std::string& out) {
        uint64_t size;
        if (!varint(size) || size > left()) return false;
        out.assign(bytes_.data() + at_, size);
        at_ += size;
        return true;
    }

    size_t left() const { return bytes_.size() - at_; }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

bool readPackedRow(PackReader& reader, VisibilityRow& row) {
    return reader.text(row.territory) && reader.text(row.source) && reader.count(row.impressions) &&
           reader.count(row.impressionsUnique) && reader.count(row.pageViews) &&
           reader.count(row.pageViewsUnique) && reader.count(row.firstDownloads) &&
           reader.count(row.redownloads);
}

} // namespace

std::string VisibilityPack::encode(const std::vector<VisibilityRow>& rows) {
    std::string out(1, static_cast<char>(packFormat));
    appendPackVarint(out, rows.size());
    for (const VisibilityRow& row : rows) {
        appendPackText(out, row.territory);
        appendPackText(out, row.source);
        for (const int64_t count : {row.impressions, row.impressionsUnique, row.pageViews, row.pageViewsUnique,
                                    row.firstDownloads, row.redownloads})
            appendPackCount(out, count);
    }
    return out;
}

bool VisibilityPack::decode(std::string_view bytes, std::string_view date, std::vector<VisibilityRow>& rows) {
    if (bytes.empty() || static_cast<unsigned char>(bytes.front()) != packFormat) return false;
    PackReader reader(bytes.substr(1));
    uint64_t count;
    if (!reader.varint(count) || count > reader.left() / smallestPackedRow) return false;
    const size_t before = rows.size();
    bool whole = true;
    for (uint64_t i = 0; whole && i < count; ++i) {
        VisibilityRow& row = rows.emplace_back();
        row.date = date;
        whole = readPackedRow(reader, row);
    }
    if (whole && reader.left() == 0) return true;
    rows.resize(before);
    return false;
}

} // namespace lumo
