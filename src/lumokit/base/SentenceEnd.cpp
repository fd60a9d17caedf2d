#include "base/SentenceEnd.h"

namespace lumo {

std::string closeSentence(std::string text) {
    if (!text.ends_with('.')) text += '.';
    return text;
}

} // namespace lumo
