#pragma once

#include <string>

namespace lumo {

// The text closed as a sentence: followed by a full stop, unless it already ends with one, as a date
// abbreviated with a point does in many languages ("Uploaded 27. Dez." rather than "27. Dez..").
std::string closeSentence(std::string text);

} // namespace lumo
