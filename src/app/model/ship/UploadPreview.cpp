/*
 * Turns upload steps, saved price plans and draft texts into what the window shows, keeping no
 * state between calls. requestSteps and priceGroups split one list of steps between them, so each
 * step lands in exactly one of the two. Both hand out pointers into the caller's vector, which
 * must outlive them and stay unchanged meanwhile. The price group functions work from those
 * groups, and changedFields sets a draft against the live texts.
 */
#include "app/model/ship/UploadPreview.h"

#include "app/model/PlaceNames.h"
#include "publish/UploadStep.h"
#include "store/ListingText.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace lumo {

namespace {

// The presence of the field alone decides, whatever its value or the step's kind. requestSteps and
// priceGroups must share this test, or a step could show twice or not at all.
bool isPriceStep(const UploadStep& step) {
    return step.fields.contains("country");
}

std::string countedCountries(size_t count) {
    return std::to_string(count) + (count == 1 ? " country" : " countries");
}

} // namespace

std::string UploadPreview::shownPath(const std::string& path) {
    // Four characters is the least a version segment with both slashes takes, as in "/v1/"; the
    // size check also guards the two reads after it.
    if (path.size() < 4 || path[0] != '/' || path[1] != 'v') return path;
    size_t end = 2;
    while (end < path.size() && std::isdigit(static_cast<unsigned char>(path[end])))
        ++end;
    // For "/v1/apps" the scan stops at 3, the second slash, and "apps" is returned. "/version/1"
    // has no digit after the v and "/v12" no slash after its digits, so both stay whole.
    if (end == 2 || end >= path.size() || path[end] != '/') return path;
    return path.substr(end + 1);
}

std::string UploadPreview::requestText(const UploadStep& step) {
    return step.method + " " + shownPath(step.path);
}

std::string UploadPreview::requestTitle(const UploadStep& step) {
    // Also true for a step with no fields at all, since all_of holds on an empty range.
    const bool noTexts = std::all_of(step.fields.begin(), step.fields.end(),
                                     [](const auto& field) { return field.first == "locale"; });
    if (step.kind == UploadStep::Kind::addLanguageVersionText && noTexts)
        return "Add language: version page, no texts yet";
    return step.title();
}

std::string UploadPreview::nothingText(bool blocked) {
    return blocked ? "Nothing until the problems above are fixed."
                   : "Nothing: App Store Connect already matches what you approved.";
}

std::vector<const UploadStep*> UploadPreview::requestSteps(const std::vector<UploadStep>& steps) {
    std::vector<const UploadStep*> requests;
    // The loop has to bind by reference: the address of a copy would dangle after each turn.
    for (const auto& step : steps)
        if (!isPriceStep(step)) requests.push_back(&step);
    return requests;
}

std::vector<UploadPreview::PriceGroup> UploadPreview::priceGroups(const std::vector<UploadStep>& steps) {
    std::map<std::string, std::vector<const UploadStep*>> byProduct;
    for (const auto& step : steps)
        if (isPriceStep(step)) byProduct[step.product.value_or("")].push_back(&step);
    std::vector<PriceGroup> groups;
    // The product is copied because a map's key is const; the step lists can be moved, as
    // byProduct isn't read again.
    for (auto& [product, members] : byProduct)
        groups.push_back({product, std::move(members)});
    return groups;
}

std::string UploadPreview::priceGroupTitle(const PriceGroup& group) {
    return "New prices for " + group.product + " on " + countedCountries(group.steps.size());
}

std::string UploadPreview::priceGroupRequests(const PriceGroup& group) {
    return std::to_string(group.steps.size()) + " × POST subscriptionPrices";
}

// A price step carries its territory code in `locale`, the field that holds the language of a text
// step. Codes come out in step order, repeats included.
std::vector<std::string> UploadPreview::priceGroupCodes(const PriceGroup& group) {
    std::vector<std::string> codes;
    codes.reserve(group.steps.size());
    for (const auto* step : group.steps)
        codes.push_back(step->locale);
    return codes;
}

std::string UploadPreview::countryList(const std::vector<std::string>& codes) {
    std::map<std::string, std::string> named;
    std::vector<std::string> names;
    names.reserve(codes.size());
    for (const auto& code : codes) {
        // Looks up each distinct code once: for US, FR, US the third turn reuses the first name. A
        // repeated code still appears as often as it was given.
        auto [at, added] = named.try_emplace(code);
        if (added) at->second = PlaceNames::countryName(code);
        names.push_back(at->second);
    }
    // Sorts the names rather than the codes, so it has to follow the lookup. The order is by
    // bytes, which puts an accented UTF-8 initial behind Z.
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const auto& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

std::string UploadPreview::planPill(size_t countries) {
    return countedCountries(countries);
}

std::string UploadPreview::planText(std::optional<bool> subscription) {
    // An unset flag reads like false, so only a plan known to be a subscription promises one
    // request per country.
    if (subscription.value_or(false))
        return "New subscription prices from Pricing, one request per country. Lumo re-reads current "
               "prices right before sending and leaves alone any country you changed in App Store "
               "Connect since.";
    return "New prices from Pricing. Other countries keep following your base price. Lumo re-reads "
           "current prices right before sending, so a price you set in App Store Connect since then "
           "is kept.";
}

std::vector<UploadPreview::ChangedField> UploadPreview::changedFields(const ListingText* live,
                                                                      const ListingText& draft) {
    using Field = std::optional<std::string> ListingText::*;
    // The order of this table is the order of the result; a further text field of the same type
    // needs only a line here.
    static const std::pair<const char*, Field> compared[]{
        {"Name", &ListingText::name},
        {"Subtitle", &ListingText::subtitle},
        {"Keywords", &ListingText::keywords},
        {"Promo text", &ListingText::promotionalText},
        {"Description", &ListingText::description},
    };
    std::vector<ChangedField> changed;
    for (const auto& [label, field] : compared) {
        const auto& proposed = draft.*field;
        if (!proposed) continue;
        const std::optional<std::string> current = live ? live->*field : std::nullopt;
        // An empty draft against a missing live value is no change, while an empty draft against
        // "Old" is listed, as it would clear the text.
        if (*proposed == current.value_or("")) continue;
        changed.push_back({label, current, *proposed});
    }
    return changed;
}

std::string UploadPreview::draftPill(bool liveLanguage, bool listingRead) {
    if (!listingRead) return "Live listing not read";
    return liveLanguage ? "Update" : "New language";
}

} // namespace lumo
