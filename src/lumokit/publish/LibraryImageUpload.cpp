// Putting one image file into the app's asset library: reserve, send the parts Apple names to its
// storage, commit.
#include "asc/AppStoreConnect.h"
#include "publish/AnswerMembers.h"
#include "base/HTTPClient.h"
#include "base/LumoError.h"
#include "base/PathName.h"
#include "base/RecordJSON.h"
#include "publish/AssetSpecs.h"
#include "publish/ScreenshotImageFile.h"
#include "publish/ScreenshotUploadPlan.h"

#include <chrono>
#include <random>

namespace lumo {

namespace {

using nlohmann::json;

// Gives none for a missing key, a non-integer such as 10.0 or a value beyond int64_t, so the
// caller picks the fallback.
std::optional<int64_t> libraryInteger(const json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    // The JSON library converts without a range check: 9223372036854775808 would come back as a
    // negative number.
    if (found->is_number_unsigned() && found->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        return std::nullopt;
    return found->get<int64_t>();
}

// Four lowercase hex digits from a fresh random UUID's first characters.
std::string conflictToken() {
    // One generator per thread, seeded once, so uploads running on several threads share no
    // generator state and need no lock.
    static thread_local std::mt19937 generator{std::random_device{}()};
    static const char* const digits = "0123456789abcdef";
    std::string token;
    for (int index = 0; index < 4; ++index)
        token += digits[generator() % 16];
    return token;
}

// The byte range an operation sends. The range is checked against the image's size before a byte
// of it is taken: an offset outside the image, a negative length or an overflowing end is refused;
// a length that reaches past the end is cut there.
std::string_view operationBytes(const AppStoreConnect::UploadOperation& operation, std::string_view bytes,
                                const std::string& name) {
    const auto size = static_cast<int64_t>(bytes.size());
    // An offset equal to the size is allowed and gives an empty part.
    if (operation.offset < 0 || operation.length < 0 || operation.offset > size)
        throw LumoError::badData("App Store Connect asked for bytes " + std::to_string(operation.offset) +
                                 " to " + std::to_string(operation.offset) + "+" +
                                 std::to_string(operation.length) + " of " + name + ", which has " +
                                 std::to_string(size) + "; nothing was sent to Apple's storage.");
    // Compares the length with the bytes left instead of adding offset and length, a sum that
    // could overflow. For 1000 bytes, offset 800 and length 500, min(500, 200) sends 200. The
    // subtraction can't overflow, because the offset is already known to lie between 0 and the
    // size.
    const int64_t length = std::min(operation.length, size - operation.offset);
    // The result is a view into `bytes`, so the image must outlive it.
    return bytes.substr(static_cast<std::size_t>(operation.offset), static_cast<std::size_t>(length));
}

} // namespace

// Method and address are required, and the address must parse as an origin. The rest is lenient:
// an offset or length that is missing or no integer reads as 0, and a header without both a text
// name and a text value is skipped. When a header name repeats, the last value stays.
AppStoreConnect::UploadOperation AppStoreConnect::UploadOperation::parse(const json& object) {
    const json* method = answerMember(object, "method", json::value_t::string);
    const json* url = answerMember(object, "url", json::value_t::string);
    if (!method || !url || method->get_ref<const std::string&>().empty() ||
        !APIOrigin::parse(url->get_ref<const std::string&>()))
        throw LumoError::badData("Bad upload operation");
    UploadOperation operation{method->get<std::string>(),
                              url->get<std::string>(),
                              libraryInteger(object, "offset").value_or(0),
                              libraryInteger(object, "length").value_or(0),
                              {}};
    if (const json* headers = answerMember(object, "requestHeaders", json::value_t::array)) {
        for (const json& header : *headers) {
            const json* name = answerMember(header, "name", json::value_t::string);
            const json* value = answerMember(header, "value", json::value_t::string);
            if (name && value) operation.headers[name->get<std::string>()] = value->get<std::string>();
        }
    }
    return operation;
}

// The bytes serve only for the size; the image itself travels later in the upload operations. Just
// the last component of the path is sent, so the local folder names stay out of the request.
std::string AppStoreConnect::libraryImageBody(const std::string& referenceName, const std::string& file,
                                              std::string_view bytes, const std::string& libraryID) {
    return recordjson::compactText(
        {{"data",
          {{"type", "appAssetLibraryImages"},
           {"attributes",
            {{"fileName", lastPathComponent(file)},
             {"fileSize", static_cast<int64_t>(bytes.size())},
             {"category", "APP_SCREENSHOTS_AND_PREVIEWS"},
             {"referenceName", referenceName}}},
           {"relationships",
            {{"assetLibrary", {{"data", {{"type", "appAssetLibraries"}, {"id", libraryID}}}}}}}}}});
}

// Reads data.id step by step, so a level that is missing or of the wrong type ends in the same
// error. The id is copied out because the parsed document ends with this call.
std::string AppStoreConnect::responseID(std::string_view body) {
    const json document = answerJSON(body, "App Store Connect's response");
    const json* data = answerMember(document, "data", json::value_t::object);
    const json* id = data ? answerMember(*data, "id", json::value_t::string) : nullptr;
    if (!id) throw LumoError::badData("No id in App Store Connect's response");
    return id->get<std::string>();
}

std::vector<AppStoreConnect::UploadOperation> AppStoreConnect::readUploadOperations(std::string_view body) {
    const json document = answerJSON(body, "App Store Connect's response");
    const json* data = answerMember(document, "data", json::value_t::object);
    const json* attributes = data ? answerMember(*data, "attributes", json::value_t::object) : nullptr;
    const json* operations =
        attributes ? answerMember(*attributes, "uploadOperations", json::value_t::array) : nullptr;
    // Every entry must be an object, or the whole answer is refused; skipping a bad one would
    // leave a gap in the uploaded image. An empty array passes and gives an empty list.
    if (!operations || !std::all_of(operations->begin(), operations->end(),
                                    [](const json& operation) { return operation.is_object(); }))
        throw LumoError::badData("No upload operations");
    std::vector<UploadOperation> read;
    for (const json& operation : *operations)
        read.push_back(UploadOperation::parse(operation));
    return read;
}

// Sends one part of the image to the address Apple gave, with that operation's method and headers.
// Returning normally means the storage answered with a 2xx status; anything else throws, which
// keeps uploadLibraryImage from committing.
void AppStoreConnect::sendUploadOperation(const UploadOperation& operation, const std::string& path,
                                          std::string_view bytes, std::stop_token stop) {
    const std::string name = lastPathComponent(path);
    // The range is checked here as well as in uploadLibraryImage, so this method also holds up
    // when called by itself.
    const std::string_view part = operationBytes(operation, bytes, name);
    // The URL authorises the upload by itself: it gets no token, and it must not leave https.
    const auto storage = APIOrigin::parse(operation.url);
    if (!storage || !storage->admits(operation.url))
        throw LumoError::badData("App Store Connect gave an upload address for " + name +
                                 " that is not https, so nothing was sent to it.");
    HTTPRequest request;
    request.url = operation.url;
    request.method = operation.method;
    request.onlyGivenHeaders = true;
    request.setTimeouts(std::chrono::seconds{10}, std::chrono::seconds{60}, std::chrono::minutes{10});
    for (const auto& [field, value] : operation.headers)
        request.headers.emplace_back(field, value);
    // The request owns its body, so this part is copied out of the image.
    request.body = std::string(part);
    const HTTPResponse response = http_->send(request, std::move(stop));
    if (response.status < 200 || response.status > 299)
        throw LumoError::http(response.status, "Uploading " + name + " to Apple's storage failed.");
}

// Returns the id of a library image with these bytes, either one the index already knows or a new
// one. A new image goes through three steps in fixed order: reserve a record, send the parts the
// answer lists, then mark it as uploaded. An exception after the first step leaves the reservation
// uncommitted.
std::string AppStoreConnect::uploadLibraryImage(const std::string& path, const std::string& libraryID,
                                                const std::string& label, const LibraryImageIndex& index,
                                                const std::optional<std::string>& given,
                                                std::stop_token stop) {
    // Bytes passed in `given` replace reading the file; the path then supplies only the file name.
    const std::string bytes = given ? *given : readScreenshotImage(path);
    const std::string key = contentHash(bytes);
    // The key holds just 8 bytes of the SHA-256, so the size must agree too before an image is
    // reused. A match returns without any request.
    if (const auto found = index.find(key);
        found != index.end() && found->second.fileSize == static_cast<int64_t>(bytes.size()))
        return found->second.id;

    std::string reservation;
    try {
        reservation = send("/v1/appAssetLibraryImages", "POST",
                           libraryImageBody(libraryImageName(label, key), path, bytes, libraryID), stop);
    } catch (const LumoError& error) {
        // Only a 409 answer is worth a second try, because a new name can't cure other errors. The
        // retry stands outside the try block, so a second conflict reaches the caller.
        if (error.kind() != LumoError::Kind::http || error.status() != 409) throw;
        // A name Apple already holds: once more under a name made unique.
        reservation = send(
            "/v1/appAssetLibraryImages", "POST",
            libraryImageBody(libraryImageName(label, key, conflictToken()), path, bytes, libraryID), stop);
    }
    const std::string id = responseID(reservation);
    const std::vector<UploadOperation> operations = readUploadOperations(reservation);
    // Every range is checked before the first part goes out, so a bad reservation sends nothing.
    for (const UploadOperation& operation : operations)
        operationBytes(operation, bytes, lastPathComponent(path));
    // Parts go out one after another in Apple's order, and the first failure throws past the
    // commit below.
    for (const UploadOperation& operation : operations)
        sendUploadOperation(operation, path, bytes, stop);
    // Tells Apple that all parts have arrived, so it has to follow the last one. The id is escaped
    // as a path segment in the address but stays as it is in the body.
    send("/v1/appAssetLibraryImages/" + segment(id), "PATCH",
         recordjson::compactText(
             {{"data",
               {{"type", "appAssetLibraryImages"}, {"id", id}, {"attributes", {{"uploaded", true}}}}}}),
         stop);
    return id;
}

} // namespace lumo
