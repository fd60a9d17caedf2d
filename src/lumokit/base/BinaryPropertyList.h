#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The C interface of the property-list module (libplist), which the first binary property list
// opens: most processes never meet one, so none loads the library at start.
extern "C" {
// 1 and the list rewritten as an XML property list in `xml` when the bytes are a binary property
// list libplist reads; 0 otherwise. Reads nothing but the bytes.
typedef int (*LumoBinaryPropertyListToXML)(const char* bytes, std::size_t size, std::string* xml);
}

namespace lumo {

// Property lists in the binary form ("bplist00"), read by turning them into the XML form, which the
// callers' one XML reader then reads as it reads any other.
struct BinaryPropertyList {
    BinaryPropertyList() = delete;

    static constexpr const char* moduleFile = "libvantor-lumo-plist.so";
    // Larger binary lists are refused unread: the answers that hold them are a few kilobytes.
    static constexpr std::size_t maximumSize = std::size_t{1} << 20;

    // Whether the bytes begin as a binary property list does.
    static bool isBinary(std::string_view bytes) { return bytes.starts_with("bplist"); }
    // The same list as an XML property list. std::runtime_error saying so when the bytes don't read
    // as one, are over the size limit, or the module can't be loaded.
    static std::string asXML(std::string_view bytes);
};

} // namespace lumo
