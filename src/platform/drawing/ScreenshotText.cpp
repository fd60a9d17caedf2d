/*
 * Turns a shot's headline and subheadline into a styled TextBlock, fits it to a box with Pango and
 * paints it with cairo. fitText rebuilds the block with attributedText and hyphenate at falling
 * sizes, measures it, and collects notes about what still reads badly; drawText then needs the
 * block and height that came out of this. Measuring, hyphenating and drawing build their layouts
 * through the same helper, so at the same width they see the same line breaks. Offsets come in two
 * kinds, bytes for Pango lines and strings, characters for words and hyphenation points, and
 * characterOffsets links the two.
 */
#include "ScreenshotText.h"

#include "Hyphenation.h"
#include "PinnedFonts.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <pango/pangocairo.h>

namespace lumo {

namespace {

constexpr const char* lineSeparator = "\u2028";
constexpr const char* softHyphen = "\u00AD";
// Font sizes outside this range come only from broken layout numbers; they are held to it.
constexpr double smallestFontSize = 1;
constexpr double largestFontSize = 4096;
constexpr double smallestFitScale = 0.6;

// Drops the one reference the handle owns, so the object lives on if something else still holds
// it. unique_ptr doesn't call this for a null pointer.
struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
using LayoutHandle = std::unique_ptr<PangoLayout, GObjectUnref>;

// Each one-byte '\n' becomes the three bytes of U+2028, so byte offsets into the shot's own
// headline don't carry over to the block's text. Going byte by byte is enough, as '\n' can't occur
// inside a longer UTF-8 sequence.
std::string replacedBreaks(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += lineSeparator;
        else out += c;
    }
    return out;
}

// The caller owns the returned description and frees it.
PangoFontDescription* textFontDescription(const FontChoice& font) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.families.c_str());
    pango_font_description_set_weight(description, font.weight);
    // An absolute size is in device units, not points, so a size of 80 means 80 pixels whatever
    // the resolution. It is held to the range first: 5000 becomes 4096.
    const double size = std::clamp(font.size, smallestFontSize, largestFontSize);
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    if (!font.variations.empty()) pango_font_description_set_variations(description, font.variations.c_str());
    return description;
}

// A layout of the text in the font; width below 0 lays it out as one line per paragraph.
LayoutHandle textLayout(const std::string& text, const FontChoice& font, const std::string& locale, bool rightToLeft,
                        double width, PangoAlignment alignment, double letterSpacing, double lineHeight) {
    // Without a context there is no layout. The measuring helpers turn that null into 0, and
    // drawText draws nothing for it.
    PangoContext* context = PinnedFonts::context(locale, rightToLeft);
    if (context == nullptr) return nullptr;
    LayoutHandle layout(pango_layout_new(context));
    // The layout holds its own reference to the context, so the one received here is given up.
    g_object_unref(context);
    // The base direction stays the context's and isn't guessed from the first strong letter; a
    // right-to-left headline that opens with a Latin name would otherwise flip.
    pango_layout_set_auto_dir(layout.get(), FALSE);
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
    PangoFontDescription* description = textFontDescription(font);
    pango_layout_set_font_description(layout.get(), description);
    pango_font_description_free(description);
    // Lines break between words where they can and inside a word only when it is too wide for a
    // line; those inner breaks are what splitWords reports.
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout.get(), alignment);
    // Pango counts in 1024ths of a pixel, so 300.5 pixels become 307712. Left unset, the width
    // keeps Pango's default of no wrapping.
    if (width >= 0) pango_layout_set_width(layout.get(), static_cast<int>(std::lround(width * PANGO_SCALE)));
    // An attribute with no range set covers the whole text, and the list takes ownership of what
    // is inserted. The layout keeps its own reference to the list, so ours is dropped at the end.
    PangoAttrList* attributes = pango_attr_list_new();
    // Hyphens are ours (libhyphen, made visible only where a line ends), never Pango's.
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    if (letterSpacing != 0)
        pango_attr_list_insert(attributes,
                               pango_attr_letter_spacing_new(static_cast<int>(std::lround(letterSpacing * PANGO_SCALE))));
    if (lineHeight != 1) pango_attr_list_insert(attributes, pango_attr_line_height_new(lineHeight));
    pango_layout_set_attributes(layout.get(), attributes);
    pango_attr_list_unref(attributes);
    return layout;
}

LayoutHandle paragraphLayout(const TextParagraph& paragraph, const TextBlock& block, double width) {
    return textLayout(paragraph.text, paragraph.font, block.locale, block.rightToLeft, width, block.alignment,
                      paragraph.letterSpacing, paragraph.lineHeight);
}

// Uses the logical extents, not the ink, so a line takes the same height with or without
// descenders.
double layoutHeight(PangoLayout* layout) {
    if (layout == nullptr) return 0;
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    return static_cast<double>(logical.height) / PANGO_SCALE;
}

double layoutWidth(PangoLayout* layout) {
    if (layout == nullptr) return 0;
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

bool beginsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Cuts the fraction off instead of rounding: 0.657 gives "65".
std::string percentText(double scale) {
    return std::to_string(static_cast<int>(scale * 100));
}

// Byte offsets of every character of the text, and one past the end.
std::vector<size_t> characterOffsets(const std::string& text) {
    // For "né!" this gives 0, 1, 3, 4, as the é takes two bytes. Empty text gives just 0, so the
    // character count is always the size less one.
    std::vector<size_t> offsets;
    for (const char* p = text.c_str(); *p != '\0'; p = g_utf8_next_char(p))
        offsets.push_back(static_cast<size_t>(p - text.c_str()));
    offsets.push_back(text.size());
    return offsets;
}

// The character ranges [start, end) of the text's words, by Pango's word boundaries.
std::vector<std::pair<size_t, size_t>> wordRanges(const std::string& text, const std::string& locale) {
    const auto offsets = characterOffsets(text);
    const size_t count = offsets.size() - 1;
    // Pango describes the positions between characters, which are one more than the characters
    // themselves.
    std::vector<PangoLogAttr> attributes(count + 1);
    pango_get_log_attrs(text.c_str(), static_cast<int>(text.size()), -1,
                        pango_language_from_string(locale.empty() ? "en-US" : locale.c_str()), attributes.data(),
                        static_cast<int>(attributes.size()));
    std::vector<std::pair<size_t, size_t>> words;
    size_t start = 0;
    bool inWord = false;
    // Runs up to and including count, because a word that ends the text has its end there: "a big"
    // gives (0, 1) and (2, 5). The end is tested before the start since one position can be both,
    // as between two words with no space.
    for (size_t i = 0; i <= count; ++i) {
        if (inWord && attributes[i].is_word_end) {
            words.emplace_back(start, i);
            inWord = false;
        }
        if (!inWord && i < count && attributes[i].is_word_start) start = i, inWord = true;
    }
    return words;
}

// Characters above U+FFFF count as two. "naïve" is 5 units although it takes 6 bytes.
size_t utf16Length(const std::string& text) {
    size_t units = 0;
    for (const char* p = text.c_str(); *p != '\0'; p = g_utf8_next_char(p))
        units += g_utf8_get_char(p) > 0xFFFF ? 2 : 1;
    return units;
}

// The paragraph with soft hyphens at the dictionary points of words too wide for the width; the
// number inserted in `inserted`.
TextParagraph withSoftHyphens(const TextParagraph& paragraph, const TextBlock& block, const std::string& hyphenLocale,
                              double width, int& inserted) {
    TextParagraph out = paragraph;
    const auto offsets = characterOffsets(paragraph.text);
    const auto words = wordRanges(paragraph.text, block.locale);
    // Offsets and word ranges belong to the unchanged paragraph while the insertions go into the
    // copy. Working from the last word to the first keeps every offset still to be used valid.
    for (auto word = words.rbegin(); word != words.rend(); ++word) {
        const auto [start, end] = *word;
        const std::string text = paragraph.text.substr(offsets[start], offsets[end] - offsets[start]);
        if (utf16Length(text) < 6) continue;
        // The word is measured alone on one unwrapped line, with the paragraph's letter spacing;
        // the line height of 1 has no bearing on its width.
        const auto layout = textLayout(text, paragraph.font, block.locale, block.rightToLeft, -1, block.alignment,
                                       paragraph.letterSpacing, 1);
        if (layoutWidth(layout.get()) <= width) continue;
        const auto points = Hyphenation::points(hyphenLocale, text);
        const size_t length = end - start;
        // Also back to front, which needs the points in ascending order.
        for (auto point = points.rbegin(); point != points.rend(); ++point) {
            // Keeps at least two characters on either side of a hyphen: in a word of 8 characters,
            // points 2 to 6 pass. The upper bound also keeps the index into offsets inside the
            // word.
            if (*point < 2 || *point + 2 > length) continue;
            out.text.insert(offsets[start + *point], softHyphen);
            ++inserted;
        }
    }
    return out;
}

// Line-final soft hyphens made visible, each followed by a forced break.
void showLineEndHyphens(TextParagraph& paragraph, const TextBlock& block, double width) {
    // The layout decides which of the inserted soft hyphens are used. Those that don't end a line
    // stay in the text as they are.
    const auto layout = paragraphLayout(paragraph, block, width);
    if (layout == nullptr) return;
    std::vector<size_t> ends;
    for (GSList* line = pango_layout_get_lines_readonly(layout.get()); line != nullptr; line = line->next) {
        const auto* current = static_cast<PangoLayoutLine*>(line->data);
        ends.push_back(static_cast<size_t>(current->start_index + current->length));
    }
    const std::string shy = softHyphen;
    // The replacement is longer than the soft hyphen, four bytes for two, so going from the last
    // line up leaves the earlier ends valid. The forced break keeps the visible hyphen from
    // landing in mid-line when the text is laid out again.
    for (auto end = ends.rbegin(); end != ends.rend(); ++end)
        if (*end >= shy.size() && paragraph.text.compare(*end - shy.size(), shy.size(), shy) == 0)
            paragraph.text.replace(*end - shy.size(), shy.size(), std::string("-") + lineSeparator);
}

// Combining marks count, so a break right after a letter with a separate accent still counts as
// inside a word.
bool isLetter(gunichar c) {
    return g_unichar_isalpha(c) || g_unichar_ismark(c);
}

bool isIdeographic(gunichar c) {
    return c == 0x3006 || c == 0x3007 || (c >= 0x3021 && c <= 0x3029) || (c >= 0x3038 && c <= 0x303A) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x17000 && c <= 0x18AFF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Scripts that break between letters without cutting a word.
bool breaksBetweenLetters(gunichar c) {
    return isIdeographic(c) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0x0E00 && c <= 0x0E7F);
}

// Looks at the two characters around each line end, and when the break falls between letters adds
// the word that holds the earlier one.
void addSplitWords(const TextParagraph& paragraph, const TextBlock& block, double width,
                   std::vector<std::string>& words) {
    const auto layout = paragraphLayout(paragraph, block, width);
    if (layout == nullptr) return;
    const std::string& text = paragraph.text;
    const auto offsets = characterOffsets(text);
    const auto ranges = wordRanges(text, block.locale);
    for (GSList* line = pango_layout_get_lines_readonly(layout.get()); line != nullptr; line = line->next) {
        const auto* current = static_cast<PangoLayoutLine*>(line->data);
        const auto end = static_cast<size_t>(current->start_index + current->length);
        // The end of the text isn't a break, and an end at 0 has no character before it.
        if (end == 0 || end >= text.size()) continue;
        const char* next = text.c_str() + end;
        const char* last = g_utf8_find_prev_char(text.c_str(), next);
        if (last == nullptr) continue;
        const gunichar c1 = g_utf8_get_char(last), c2 = g_utf8_get_char(next);
        // A space, visible hyphen, soft hyphen or U+2028 beside the break isn't a letter, so
        // ordinary and hyphenated breaks drop out here. The script is judged by the character
        // before the break alone.
        if (!isLetter(c1) || !isLetter(c2) || breaksBetweenLetters(c1)) continue;
        // Turns the byte offset into a character index, the unit of the word ranges. `last` starts
        // a character, so the search finds its exact entry.
        const auto position = static_cast<size_t>(
            std::lower_bound(offsets.begin(), offsets.end(), static_cast<size_t>(last - text.c_str())) -
            offsets.begin());
        for (const auto& [start, stop] : ranges)
            if (start <= position && position < stop) {
                // Added once per break, so a word spread over three lines appears twice.
                words.push_back(text.substr(offsets[start], offsets[stop] - offsets[start]));
                break;
            }
    }
}

} // namespace

FontChoice ScreenshotText::systemFont(const std::string& locale, PangoWeight weight, double size) {
    return {PinnedFonts::systemFamilies(locale), weight, size, ""};
}

std::optional<RGBColor> ScreenshotText::color(const std::string& text) {
    // The character steps below rely on valid UTF-8, so it is checked first.
    if (!g_utf8_validate(text.c_str(), static_cast<gssize>(text.size()), nullptr)) return std::nullopt;
    // White space other than line breaks: tabs and every space separator, the no-break spaces included.
    const auto isSpace = [](const char* at) {
        const gunichar c = g_utf8_get_char(at);
        return c == '\t' || c == '\v' || c == '\f' || g_unichar_type(c) == G_UNICODE_SPACE_SEPARATOR;
    };
    const char* first = text.c_str();
    const char* last = first + text.size();
    while (first < last && isSpace(first)) first = g_utf8_next_char(first);
    while (last > first) {
        const char* previous = g_utf8_find_prev_char(first, last);
        if (previous == nullptr || !isSpace(previous)) break;
        last = previous;
    }
    std::string digits(first, last);
    // Only one "#" is removed, and only after trimming; "# FF8000" keeps its inner space and is
    // refused.
    if (!digits.empty() && digits.front() == '#') digits.erase(0, 1);
    // Every character is checked because stoul by itself would accept a sign or "0x" and would
    // throw on text without digits. With exactly six hexadecimal digits it can't throw.
    if (digits.size() != 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    const unsigned long value = std::stoul(digits, nullptr, 16);
    // "#FF8000" gives 1, 128/255 (about 0.502) and 0.
    return RGBColor{static_cast<double>((value >> 16) & 0xFF) / 255, static_cast<double>((value >> 8) & 0xFF) / 255,
                    static_cast<double>(value & 0xFF) / 255};
}

FontChoice ScreenshotText::headlineFont(const ScreenshotStyle& style, const std::string& locale, double size) {
    // The match is exact, so "Serif" gets the bold system face. The optical size is fixed at 256
    // and doesn't follow the headline as it shrinks.
    if (style.headlineFont && *style.headlineFont == "serif")
        return {PinnedFonts::serifFamilies(locale), PANGO_WEIGHT_NORMAL, size, "opsz=256"};
    return systemFont(locale, PANGO_WEIGHT_BOLD, size);
}

// Letter spacing, subheadline size and gap are all multiples of the headline size, so a call with
// a smaller size gives the same design scaled down. That is what fitText relies on.
TextBlock ScreenshotText::attributedText(const ScreenshotShot& shot, const ScreenshotStyle& style, bool rightToLeft,
                                         const std::string& locale, double headlineSize) {
    const ScreenshotLayout layout = style.layout.value_or(ScreenshotLayout{});
    TextBlock block;
    block.rightToLeft = rightToLeft;
    block.locale = locale;
    // Pango's left and right are physical sides here, so leading and trailing swap for
    // right-to-left text. A value other than "center" and "trailing" means leading.
    if (style.textAlignment == "center") block.alignment = PANGO_ALIGN_CENTER;
    else if (style.textAlignment == "trailing") block.alignment = rightToLeft ? PANGO_ALIGN_LEFT : PANGO_ALIGN_RIGHT;
    else block.alignment = rightToLeft ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;

    block.headline.text = replacedBreaks(shot.headline);
    block.headline.font = headlineFont(style, locale, headlineSize);
    // Tracking is a fraction of the font size: -0.02 at 100 pixels brings letters 2 pixels closer.
    block.headline.letterSpacing = layout.headlineTracking.value_or(0) * headlineSize;
    block.headline.lineHeight = 0.95 * layout.headlineLineHeight.value_or(1);
    block.headline.color = color(style.headlineColor).value_or(RGBColor{1, 1, 1});
    if (shot.subheadline && !shot.subheadline->empty()) {
        // With the defaults, a 100-pixel headline gets a 42-pixel subheadline and a gap of 35
        // pixels, the gap taken from the headline's size and not the subheadline's.
        const double size = headlineSize * layout.subheadlineSize.value_or(0.42);
        TextParagraph sub;
        sub.text = replacedBreaks(*shot.subheadline);
        sub.font = systemFont(locale, PANGO_WEIGHT_MEDIUM, size);
        sub.letterSpacing = layout.subheadlineTracking.value_or(0) * size;
        sub.lineHeight = 1.05;
        sub.color = color(style.subheadlineColor).value_or(RGBColor{1, 1, 1});
        block.subheadline = sub;
        block.spaceBefore = layout.subheadlineGap.value_or(0.35) * headlineSize;
    }
    return block;
}

std::string ScreenshotText::punctuationBreak(const std::string& headline, const std::string& locale, double width,
                                             double size) {
    // A break set by hand wins over an automatic one.
    if (headline.find('\n') != std::string::npos) return headline;
    if (!beginsWith(locale, "ja") && !beginsWith(locale, "zh") && !beginsWith(locale, "ko")) return headline;
    // Measured in the bold system face whatever the style's headline font. A failed layout counts
    // as 0 lines and leaves the headline alone too.
    if (plainLines(headline, systemFont(locale, PANGO_WEIGHT_BOLD, size), locale, width) < 2) return headline;
    // The order of the marks decides, not their place in the text: a U+3001 late in the headline
    // is taken before an earlier U+3002.
    for (const char* mark : {"\u3001", "\uFF0C", "\u3002", "\uFF01", "\uFF1F"}) {
        const std::string text = mark;
        const auto found = headline.find(text);
        if (found == std::string::npos || found + text.size() == headline.size()) continue;
        // The mark stays at the end of the first line. The '\n' becomes U+2028 once attributedText
        // takes the headline in.
        return headline.substr(0, found + text.size()) + "\n" + headline.substr(found + text.size());
    }
    return headline;
}

TextBlock ScreenshotText::hyphenate(const TextBlock& block, const std::string& locale, double width) {
    std::string hyphenLocale = locale;
    // Dictionary names use an underscore: "en-US" is looked up as "en_US".
    std::replace(hyphenLocale.begin(), hyphenLocale.end(), '-', '_');
    if (!Hyphenation::available(hyphenLocale)) return block;
    int inserted = 0;
    TextBlock out = block;
    out.headline = withSoftHyphens(block.headline, block, hyphenLocale, width, inserted);
    if (block.subheadline) out.subheadline = withSoftHyphens(*block.subheadline, block, hyphenLocale, width, inserted);
    if (inserted == 0) return block;
    // Has to come after the insertions, since only a layout of the text with its soft hyphens
    // shows which of them end a line.
    showLineEndHyphens(out.headline, out, width);
    if (out.subheadline) showLineEndHyphens(*out.subheadline, out, width);
    return out;
}

std::vector<std::string> ScreenshotText::splitWords(const TextBlock& block, double width) {
    std::vector<std::string> words;
    addSplitWords(block.headline, block, width, words);
    if (block.subheadline) addSplitWords(*block.subheadline, block, width, words);
    return words;
}

FitResult ScreenshotText::fitText(const ScreenshotShot& shot, const ScreenshotStyle& style, bool rightToLeft,
                                  const std::string& locale, const PixelRect& box, double baseSize, int lineLimit) {
    FitResult result;
    result.text = hyphenate(attributedText(shot, style, rightToLeft, locale, baseSize), locale, box.width);
    // Each round rebuilds the block from the shot, because the hyphens and forced breaks in the
    // last one belong to the larger size. At most nine sizes are tried, from 1 down to about 0.6.
    for (;;) {
        result.neededHeight = neededHeight(result.text, box.width);
        if (result.neededHeight <= box.height) {
            // Lines are counted on the shot's headline without tracking or hyphenation, and only
            // once the height fits.
            const int lines = plainLines(shot.headline, headlineFont(style, locale, baseSize * result.scale), locale,
                                         box.width);
            if (lines <= lineLimit) break;
        }
        // Tested before shrinking, so the loop ends with text, scale and height all from the last
        // size tried, even if that one doesn't fit.
        if (result.scale <= smallestFitScale) break;
        result.scale -= 0.05;
        result.text = hyphenate(attributedText(shot, style, rightToLeft, locale, baseSize * result.scale), locale,
                                box.width);
    }
    if (result.scale < 0.8)
        result.notes.push_back("Headline shrunk to " + percentText(result.scale) + "% to fit: \"" + shot.headline +
                               "\". A shorter one would read better.");
    if (box.height < result.neededHeight)
        result.notes.push_back("Text doesn't fit: \"" + shot.headline + "\". Shorten it; the set isn't ready.");
    // Judged on the final block, so words that hyphenation or a smaller size kept whole aren't
    // named.
    for (const auto& word : splitWords(result.text, box.width))
        result.notes.push_back("\"" + word + "\" is too long for one line and was split mid-word. Use a shorter word.");
    return result;
}

void ScreenshotText::drawText(cairo_t* cairo, const TextBlock& block, const PixelRect& box, double neededHeight) {
    // A box of 400 and a needed height of 250 give a limit of 252; the two extra pixels keep
    // rounding from dropping the last line.
    const double height = std::max(1.0, std::min(box.height, neededHeight)) + 2;
    // Shared by both paragraphs: line positions count from the top of their own layout, and this
    // adds what lies above it.
    double top = 0;
    auto drawParagraph = [&](const TextParagraph& paragraph) {
        const auto layout = paragraphLayout(paragraph, block, box.width);
        if (layout == nullptr) return false;
        cairo_set_source_rgb(cairo, paragraph.color.red, paragraph.color.green, paragraph.color.blue);
        PangoLayoutIter* iterator = pango_layout_get_iter(layout.get());
        bool fits = true;
        do {
            PangoRectangle logical{};
            pango_layout_iter_get_line_extents(iterator, nullptr, &logical);
            // A line that doesn't fit whole is left out, and so is everything after it.
            if (top + static_cast<double>(logical.y + logical.height) / PANGO_SCALE > height + 0.01) {
                // Leaves by break, not return, so the iterator is still freed below.
                fits = false;
                break;
            }
            // Pango draws a line from the left end of its baseline, not from its top corner;
            // logical.x carries the shift that alignment gives.
            const double baseline = static_cast<double>(pango_layout_iter_get_baseline(iterator)) / PANGO_SCALE;
            cairo_move_to(cairo, box.x + static_cast<double>(logical.x) / PANGO_SCALE, box.y + top + baseline);
            pango_cairo_show_layout_line(cairo, pango_layout_iter_get_line_readonly(iterator));
        } while (pango_layout_iter_next_line(iterator));
        pango_layout_iter_free(iterator);
        top += layoutHeight(layout.get());
        return fits;
    };
    cairo_save(cairo);
    // The subheadline is drawn only when the whole headline was. Its gap is added as in
    // neededHeight, so the drawn and measured heights agree.
    if (drawParagraph(block.headline) && block.subheadline) {
        top += block.spaceBefore;
        drawParagraph(*block.subheadline);
    }
    cairo_restore(cairo);
}

double ScreenshotText::neededHeight(const TextBlock& block, double width) {
    // The temporary layout lives until the end of the full expression, so the raw pointer stays
    // valid while it is measured.
    double height = layoutHeight(paragraphLayout(block.headline, block, width).get());
    if (block.subheadline)
        height += block.spaceBefore + layoutHeight(paragraphLayout(*block.subheadline, block, width).get());
    return height;
}

// Sets the text left to right, with no letter spacing and the font's own line height, so the count
// can differ from the styled block's.
int ScreenshotText::plainLines(const std::string& text, const FontChoice& font, const std::string& locale,
                               double width) {
    const auto layout = textLayout(text, font, locale, false, width, PANGO_ALIGN_LEFT, 0, 1);
    return layout == nullptr ? 0 : pango_layout_get_line_count(layout.get());
}

// A width of -1 turns wrapping off, but U+2028 still breaks; the widest line then counts.
double ScreenshotText::lineWidth(const TextBlock& block) {
    return layoutWidth(paragraphLayout(block.headline, block, -1).get());
}

} // namespace lumo
