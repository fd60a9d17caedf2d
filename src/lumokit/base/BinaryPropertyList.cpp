#include "base/BinaryPropertyList.h"

#include "base/ProgramModule.h"

#include <stdexcept>

namespace lumo {

namespace {

LumoBinaryPropertyListToXML moduleEntry() {
    std::string error;
    const auto entry = reinterpret_cast<LumoBinaryPropertyListToXML>(
        programModuleEntry(BinaryPropertyList::moduleFile, "lumo_binary_property_list_to_xml", error));
    if (entry == nullptr)
        throw std::runtime_error("The property list could not be read: its reader could not be loaded (" +
                                 error + ").");
    return entry;
}

} // namespace

std::string BinaryPropertyList::asXML(std::string_view bytes) {
    if (bytes.size() > maximumSize)
        throw std::runtime_error("The property list could not be read: it is larger than 1 MiB.");
    // A failed load throws before the static is set, so a later call tries again.
    static const LumoBinaryPropertyListToXML toXML = moduleEntry();
    std::string xml;
    if (toXML(bytes.data(), bytes.size(), &xml) != 1)
        throw std::runtime_error(
            "The property list could not be read: it is not a valid binary property list.");
    return xml;
}

} // namespace lumo
