// The one entry point of the property-list module, which BinaryPropertyList opens when the first
// binary property list arrives.
#include "BinaryListBounds.h"
#include "base/BinaryPropertyList.h"

#include <cstdint>
#include <memory>
#include <plist/plist.h>

extern "C" __attribute__((visibility("default"))) int
lumo_binary_property_list_to_xml(const char* bytes, std::size_t size, std::string* xml) {
    const std::string_view list(bytes, size);
    if (size > UINT32_MAX || !lumo::BinaryPropertyList::isBinary(list) ||
        !lumo::BinaryListBounds{}.admit(list))
        return 0;
    plist_t root = nullptr;
    plist_from_bin(bytes, static_cast<uint32_t>(size), &root);
    if (root == nullptr) return 0;
    const std::unique_ptr<void, void (*)(plist_t)> owned(root, plist_free);
    char* text = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &text, &length);
    if (text == nullptr) return 0;
    xml->assign(text, length);
    plist_to_xml_free(text);
    return 1;
}
