// Language removal and the price schedule's base territory.
#include "asc/AppStoreConnect.h"
#include "base/HTTPClient.h"
#include "base/LumoError.h"

#include <algorithm>

namespace lumo {

namespace {

std::vector<AppStoreConnect::RemovalStep> removalSteps(const ASCListing& listing,
                                                       const ListingText& language) {
    std::vector<AppStoreConnect::RemovalStep> steps;
    if (language.versionLocalizationID && listing.version && listing.version->isEditable()) {
        steps.push_back({"description, keywords and promo text on version " + listing.version->versionString,
                         "/v1/appStoreVersionLocalizations/" +
                             AppStoreConnect::segment(*language.versionLocalizationID)});
    }
    if (language.appInfoLocalizationID && listing.appInfoEditable) {
        steps.push_back({"name and subtitle", "/v1/appInfoLocalizations/" +
                                                  AppStoreConnect::segment(*language.appInfoLocalizationID)});
    }
    return steps;
}

std::string alreadyRemovedNote(const std::vector<std::string>& done) {
    std::string note = "Already removed before this failure: ";
    for (std::size_t i = 0; i < done.size(); ++i)
        note += (i ? "; " : "") + done[i];
    return note + ".";
}

std::string withNote(const std::string& message, const std::string& note) {
    return message.empty() ? note : message + " " + note;
}

// Rethrows the current failure of a removal step with a note of the steps already done, so the
// user knows the listing was changed even though the call failed.
[[noreturn]] void rethrowNamingDone(const std::vector<std::string>& done) {
    const std::string note = alreadyRemovedNote(done);
    try {
        throw;
    } catch (const TransportError& error) {
        throw TransportError(withNote(error.message(), note), error.cancelled(), error.timedOut(),
                             error.detail());
    } catch (const LumoError& error) {
        switch (error.kind()) {
        case LumoError::Kind::network:
            throw LumoError::network(withNote(error.message(), note));
        case LumoError::Kind::http:
            throw LumoError::http(error.status(), withNote(error.message(), note));
        case LumoError::Kind::notFound:
            throw LumoError::notFound(withNote(error.message(), note));
        case LumoError::Kind::badData:
            throw LumoError::badData(withNote(error.message(), note));
        case LumoError::Kind::missingCredentials:
            throw;
        }
        throw;
    }
}

} // namespace

AppStoreConnect::LanguageRemoval AppStoreConnect::languageRemoval(const ASCApp& app,
                                                                  const std::string& locale) {
    if (locale == app.primaryLocale) {
        throw LumoError::badData(locale + " is the app's primary language; Apple doesn't let it be removed.");
    }
    ASCListing listing = this->listing(app, "IOS");
    const auto language = std::find_if(listing.languages.begin(), listing.languages.end(),
                                       [&](const ListingText& text) { return text.locale == locale; });
    if (language == listing.languages.end())
        throw LumoError::badData(locale + " isn't in this app's listing.");
    std::vector<RemovalStep> steps = removalSteps(listing, *language);
    if (steps.empty()) {
        throw LumoError::badData(
            locale + " is only on the live version, which can't be changed. Remove it from the next "
                     "version instead.");
    }
    return LanguageRemoval{std::move(listing), std::move(steps)};
}

std::vector<std::string> AppStoreConnect::removeLanguage(const ASCApp& app, const std::string& locale) {
    const LanguageRemoval plan = languageRemoval(app, locale);
    std::vector<std::string> done;
    for (const RemovalStep& step : plan.steps) {
        try {
            send(step.path, "DELETE");
        } catch (const LumoError& error) {
            // A 404 after an earlier step means the record is already gone, which is what was asked.
            const bool alreadyGone =
                error.kind() == LumoError::Kind::http && error.status() == 404 && !done.empty();
            if (!alreadyGone) {
                if (done.empty()) throw;
                rethrowNamingDone(done);
            }
        } catch (...) {
            if (done.empty()) throw;
            rethrowNamingDone(done);
        }
        done.push_back(step.label);
    }
    return done;
}

std::optional<std::string> AppStoreConnect::baseTerritory(const std::string& appID) {
    const Doc doc = getDecoded("/v1/apps/" + segment(appID) + "/appPriceSchedule?include=baseTerritory");
    if (!doc.included) return std::nullopt;
    for (const Resource& resource : *doc.included) {
        if (resource.type == "territories") return resource.id;
    }
    return std::nullopt;
}

} // namespace lumo
