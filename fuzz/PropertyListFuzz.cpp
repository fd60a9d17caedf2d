// A property list as the public store's hints answer holds one, in either form: a binary list is
// turned into XML by the property-list module, then read as any XML list is.
#include "FuzzText.h"
#include "base/BinaryPropertyList.h"
#include "research/PublicStore.h"

#include <stdexcept>
#include <string>

extern "C" int lumo_binary_property_list_to_xml(const char* bytes, std::size_t size, std::string* xml);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes = lumo::fuzz::text(data, size);
    if (bytes.size() > lumo::BinaryPropertyList::maximumSize) return 0;
    std::string xml;
    if (lumo::BinaryPropertyList::isBinary(bytes)) {
        if (lumo_binary_property_list_to_xml(bytes.data(), bytes.size(), &xml) != 1) return 0;
        lumo::fuzz::require(xml.starts_with("<?xml"), "a binary list read is given back as XML");
        bytes = xml;
    }
    try {
        lumo::PublicStore::readHints(bytes);
    } catch (const std::runtime_error&) {
        // Not a hints answer: refused with a reason, which is all the reader promises.
    }
    return 0;
}
