#include "PinnedFonts.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace lumo {

namespace {

// Only these files are fonts to us: the Inter family (not its display cut), Noto Serif, the Noto
// faces of Arabic, Hebrew, Thai and the Indian scripts of the App Store's languages, and the Noto CJK
// collections. The font cache is shared with the
// system's, or kept in the user's cache folder.
constexpr const char* pinnedFontConfiguration = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/opentype/inter</dir>
  <dir>/usr/share/fonts/truetype/noto</dir>
  <dir>/usr/share/fonts/opentype/noto</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <selectfont>
    <rejectfont><glob>*</glob></rejectfont>
    <acceptfont>
      <glob>/usr/share/fonts/opentype/inter/Inter-*.otf</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSerif-*.ttf</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSansArabic-*.ttf</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSansHebrew-*.ttf</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSansThai-*.ttf</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSansDevanagari-*.ttf</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSansBengali-*.ttf</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSansGujarati-*.ttf</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSansGurmukhi-*.ttf</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSansKannada-*.ttf</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSansMalayalam-*.ttf</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSansOriya-*.ttf</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSansTamil-*.ttf</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSansTelugu-*.ttf</glob>
      <glob>/usr/share/fonts/opentype/noto/NotoSansCJK-*.ttc</glob>
      <glob>/usr/share/fonts/opentype/noto/NotoSerifCJK-*.ttc</glob>
    </acceptfont>
  </selectfont>
  <config><rescan><int>0</int></rescan></config>
</fontconfig>
)";

PangoFontMap* makePinnedFontMap() {
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) return nullptr;
    const auto* text = reinterpret_cast<const FcChar8*>(pinnedFontConfiguration);
    if (!FcConfigParseAndLoadFromMemory(config, text, FcTrue) || !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (map == nullptr) {
        FcConfigDestroy(config);
        return nullptr;
    }
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    FcConfigDestroy(config); // the font map holds its own reference
    return map;
}

struct FontMapUnref {
    void operator()(PangoFontMap* map) const { g_object_unref(map); }
};
using OwnedFontMap = std::unique_ptr<PangoFontMap, FontMapUnref>;

// Font maps no thread holds, kept for the next lease so their font caches stay warm.
std::mutex idleFontMapsMutex;
std::vector<OwnedFontMap> idleFontMaps;

// The map this thread's lease holds; none outside a lease.
thread_local PangoFontMap* leasedFontMap = nullptr;

// Outside a lease, a map of the thread's own, freed when the thread ends.
PangoFontMap* threadFontMap() {
    thread_local const OwnedFontMap map(makePinnedFontMap());
    return map.get();
}

// The faces of the other scripts, after the Latin (or serif) face and before the CJK one.
constexpr const char* scriptFamilies = "Noto Sans Arabic, Noto Sans Hebrew, Noto Sans Thai, Noto Sans Devanagari, "
                                       "Noto Sans Bengali, Noto Sans Gujarati, Noto Sans Gurmukhi, Noto Sans Kannada, "
                                       "Noto Sans Malayalam, Noto Sans Oriya, Noto Sans Tamil, Noto Sans Telugu, ";

// The region of the CJK face: Japanese, Korean, traditional or simplified Chinese.
std::string cjkRegion(const std::string& locale) {
    if (locale.starts_with("ja")) return "JP";
    if (locale.starts_with("ko")) return "KR";
    if (locale.starts_with("zh-Hant") || locale == "zh-TW" || locale == "zh-HK") return "TC";
    if (locale.starts_with("zh")) return "SC";
    return "";
}

} // namespace

PangoContext* PinnedFonts::context(const std::string& locale, bool rightToLeft) {
    PangoFontMap* map = leasedFontMap != nullptr ? leasedFontMap : threadFontMap();
    if (map == nullptr) return nullptr;
    PangoContext* context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_context_set_language(context, pango_language_from_string(locale.empty() ? "en-US" : locale.c_str()));
    pango_context_set_base_dir(context, rightToLeft ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
    return context;
}

PinnedFonts::Lease::Lease() {
    if (leasedFontMap != nullptr) return; // the outer lease's map serves
    {
        std::lock_guard lock(idleFontMapsMutex);
        if (!idleFontMaps.empty()) {
            leasedFontMap = idleFontMaps.back().release();
            idleFontMaps.pop_back();
        }
    }
    if (leasedFontMap == nullptr) leasedFontMap = makePinnedFontMap();
    holder_ = leasedFontMap != nullptr;
}

PinnedFonts::Lease::~Lease() {
    if (!holder_) return;
    OwnedFontMap map(leasedFontMap);
    leasedFontMap = nullptr;
    std::lock_guard lock(idleFontMapsMutex);
    idleFontMaps.push_back(std::move(map));
}

std::string PinnedFonts::systemFamilies(const std::string& locale) {
    const std::string region = cjkRegion(locale);
    return std::string("Inter, ") + scriptFamilies + "Noto Sans CJK " +
           (region.empty() ? std::string("JP") : region);
}

std::string PinnedFonts::serifFamilies(const std::string& locale) {
    const std::string region = cjkRegion(locale);
    std::string families = std::string("Noto Serif, ") + scriptFamilies;
    if (!region.empty()) families += "Noto Serif CJK " + region + ", ";
    return families + "Noto Sans CJK " + (region.empty() ? std::string("JP") : region);
}

} // namespace lumo
