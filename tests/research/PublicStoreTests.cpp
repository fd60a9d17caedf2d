/*
 * Drives the client for Apple's public store against a fake server and a manual clock, so neither
 * the network nor real waiting is involved. A test plants answers in FakeAppStore, calls the
 * client, then reads back the recorded requests and the waits the sleeper noted. The readers that
 * turn answer bodies into ids, hints and apps are also called directly with odd or damaged input.
 * Requests take slots from two limiters, so the number and order of calls in a test decide which
 * waits it sees.
 */
#include "base/LumoError.h"
#include "fakes/FakeAppStore.h"
#include "fakes/ManualClock.h"
#include "fakes/RecordingHTTPClient.h"
#include "research/PublicStore.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using lumo::LumoError;
using lumo::PublicStore;
using lumo::SearchDevice;
using lumo::StoreApp;
using lumo::testing::FakeAppStore;
using lumo::testing::FakeResponse;
using lumo::testing::ManualClock;
using lumo::testing::RecordedRequest;
using lumo::testing::RecordingSleeper;

namespace {

class PublicStoreTest : public ::testing::Test {
protected:
    // The two numbers are requests per minute: 40 for search and hints, a slot each 60 / 40 = 1.5
    // s, and 18 for lookups and pages, a slot each 60 / 18, about 3.33 s. The pointers refer to
    // members of this fixture, which must outlive the client using them.
    PublicStore::Pacing pacing() { return {40, 18, &clock, &sleeper}; }

    // Runs the call and hands back the LumoError it must end in.
    template <typename Call> LumoError failure(Call call) {
        // Other exception types pass through and fail the test by themselves, so parser errors are
        // checked with EXPECT_THROW instead.
        try {
            call();
        } catch (const LumoError& error) {
            return error;
        }
        // The failure is recorded without ending the test, so a placeholder error is returned for
        // the caller's comparison to work on.
        ADD_FAILURE() << "The call did not fail with a LumoError.";
        return LumoError::badData("none");
    }

    // The range is half open: idRange(1000, 120) ends at 1119.
    std::vector<int64_t> idRange(int64_t first, int64_t count) {
        std::vector<int64_t> ids;
        for (int64_t id = first; id < first + count; ++id)
            ids.push_back(id);
        return ids;
    }

    FakeAppStore appStore;
    ManualClock clock;
    // The sleeper works on the same clock the client reads, so a recorded wait also moves time on
    // and later waits get shorter.
    RecordingSleeper sleeper{&clock};
    // Must stay the last member. Members are built in the order they are declared, and this one
    // takes the fake's client and hosts and pointers to the clock and sleeper.
    PublicStore store{appStore.client(), appStore.hosts(), pacing()};
};

} // namespace

TEST_F(PublicStoreTest, SearchSendsTheQueryAndHeadersOfTheDevicesStorefront) {
    // The repeated 42 shows that search results keep their rank order and duplicates; nothing is
    // merged on the way.
    appStore.setSearch("c++ tutor", {42, 7, 42});
    EXPECT_EQ(store.search("c++ tutor", "US", SearchDevice::iphone), (std::vector<int64_t>{42, 7, 42}));
    EXPECT_EQ(store.search("c++ tutor", "de", SearchDevice::ipad), (std::vector<int64_t>{42, 7, 42}));

    const auto requests = appStore.requests(FakeAppStore::searchPath);
    ASSERT_EQ(requests.size(), 2u);
    // "+" is encoded too: left bare it would reach the service as a space.
    EXPECT_EQ(requests[0].target, std::string(FakeAppStore::searchPath) +
                                      "?clientApplication=Software&media=software&term=c%2B%2B%20tutor");
    EXPECT_EQ(requests[0].queryValue("term"), "c++ tutor");
    // The number before the comma follows the country and the one after it the device: 29 for
    // iPhone and 27 for iPad. "US" and "de" both work, so the country's case does not matter.
    EXPECT_EQ(requests[0].header("X-Apple-Store-Front"), "143441,29");
    EXPECT_EQ(requests[1].header("X-Apple-Store-Front"), "143443,27");
    EXPECT_EQ(requests[0].header("User-Agent"),
              "AppStore/3.0 iOS/17.5 model/iPhone15,2 hwp/t8120 build/21F79 (6; dt:280) AMS/1");
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    EXPECT_EQ(requests[0].method, "GET");
}

TEST_F(PublicStoreTest, EveryRequestIsBoundedToFitTheStoresSmallAnswers) {
    using namespace std::chrono_literals;
    // Timeouts belong to the outgoing request and a server cannot see them, so this test records
    // at the HTTP client instead of the fake server.
    auto recording = std::make_shared<lumo::testing::RecordingHTTPClient>();
    PublicStore bounded(recording, appStore.hosts(), pacing());
    bounded.search("chess", "us", SearchDevice::iphone);
    bounded.hints("ch", "us");
    bounded.lookup({1}, "us");
    bounded.appPage(1, "us");
    const auto sent = recording->sent();
    // One request of each kind, so a new call that forgets the limits is noticed only if it is
    // added above.
    ASSERT_EQ(sent.size(), 4u);
    for (const auto& request : sent) {
        EXPECT_EQ(request.connectTimeout, 5s) << request.url;
        EXPECT_EQ(request.timeout, 15s) << request.url;
        EXPECT_EQ(request.totalTimeout, 20s) << request.url;
    }
}

TEST_F(PublicStoreTest, CountriesOutsideTheCatalogAreRefusedBeforeAnyRequestOrSlot) {
    // The country ends up in a query or, for pages, in the path. Text such as "us&media=music" or
    // "../us" would change the address, so it is matched against the catalog before one is built.
    for (const std::string country : {"xx", "", "u s", "us&media=music", "../us"}) {
        const LumoError search = failure([&] { store.search("chess", country, SearchDevice::iphone); });
        EXPECT_EQ(search.kind(), LumoError::Kind::notFound);
        const LumoError hints = failure([&] { store.hints("chess", country); });
        EXPECT_EQ(hints.description(), search.description());
        EXPECT_EQ(failure([&] { store.lookup({1}, country); }).kind(), LumoError::Kind::notFound);
        EXPECT_EQ(failure([&] { store.developerApps(1, country); }).kind(), LumoError::Kind::notFound);
        EXPECT_EQ(failure([&] { store.appPage(1, country); }).kind(), LumoError::Kind::notFound);
    }
    // The message shows the code in upper case, whatever the caller typed.
    EXPECT_EQ(failure([&] { store.search("chess", "xx", SearchDevice::iphone); }).description(),
              "Search isn't available for XX.");
    EXPECT_TRUE(appStore.requests().empty());

    // The first call on each limiter goes out at once. A slot spent by one of the refused calls
    // would make one of these two wait.
    store.search("chess", "us", SearchDevice::iphone);
    store.lookup({1}, "us");
    EXPECT_TRUE(sleeper.waits().empty()) << "a refused call must not use up a slot";
}

TEST_F(PublicStoreTest, FailedAnswersNameTheCallAndTheTerm) {
    appStore.server().on("GET", FakeAppStore::searchPath, FakeResponse{404, {}, "gone"});
    appStore.server().on("GET", FakeAppStore::hintsPath, FakeResponse{503, {}, "busy"});
    // The body is valid JSON although the call failed, so the status has to be judged before the
    // body is read.
    appStore.server().on("GET", FakeAppStore::lookupPath, FakeResponse{500, {}, "{}"});

    EXPECT_EQ(failure([&] { store.search("abc", "us", SearchDevice::iphone); }),
              LumoError::http(404, "Store search failed for \"abc\"."));
    EXPECT_EQ(failure([&] { store.hints("abc", "us"); }),
              LumoError::http(503, "Suggestions failed for \"abc\"."));
    const LumoError lookup = failure([&] { store.lookup({1, 2}, "us"); });
    // The ids are not named here, unlike the term in the other two messages. The status is kept
    // apart from the message and joined to it in description().
    EXPECT_EQ(lookup, LumoError::http(500, "App lookup failed."));
    EXPECT_EQ(lookup.description(), "Apple returned 500. App lookup failed.");
}

TEST_F(PublicStoreTest, AnswersThatAreNotJSONFailWithTheParsersErrorAndWrongShapesWithBadData) {
    appStore.server().on("GET", FakeAppStore::searchPath, FakeResponse{200, {}, "<html>busy</html>"});
    appStore.server().on("GET", FakeAppStore::lookupPath, FakeResponse{200, {}, "not json"});
    // A body that is no JSON raises nlohmann's own exception, not a LumoError. Callers that catch
    // LumoError alone will not stop it.
    EXPECT_THROW(store.search("abc", "us", SearchDevice::iphone), nlohmann::json::parse_error);
    EXPECT_THROW(store.lookup({1}, "us"), nlohmann::json::parse_error);
    EXPECT_THROW(store.developerApps(1, "us"), nlohmann::json::parse_error);

    // From here the bodies parse, but their root is not an object. That is reported as
    // LumoError::badData with the name of the call.
    appStore.server().on("GET", FakeAppStore::searchPath, FakeResponse::json(nlohmann::json::array()));
    appStore.server().on("GET", FakeAppStore::lookupPath, FakeResponse::json("text"));
    EXPECT_EQ(failure([&] { store.search("abc", "us", SearchDevice::iphone); }),
              LumoError::badData("search"));
    EXPECT_EQ(failure([&] { store.lookup({1}, "us"); }), LumoError::badData("lookup"));
    EXPECT_EQ(failure([&] { store.lookup({1}, "us"); }).description(), "Unexpected data: lookup");
    // The same string body that makes lookup throw gives an empty list here, so an empty result
    // from developerApps does not prove a well-formed answer.
    EXPECT_TRUE(store.developerApps(1, "us").empty());
}

TEST(PublicStoreReadSearch, ReadsTheSoftwareBubblesIdsAndToleratesOtherShapes) {
    // The bubble named "software" is used wherever it stands; without one the first bubble serves,
    // so "apps" before "books" gives {1}. Ids may be numbers or numeric strings, and "abc", true
    // or a missing id is skipped without losing its neighbours.
    const struct {
        const char* body;
        std::vector<int64_t> ids;
    } cases[] = {
        {R"({"pageData":{"bubbles":[{"name":"software","results":[{"id":"123"},{"id":123},{"id":"abc"},{"id":true},{},{"id":"-4"}]}]}})",
         {123, 123, -4}},
        {R"({"pageData":{"bubbles":[{"name":"apps","results":[{"id":1}]},{"name":"software","results":[{"id":2}]}]}})",
         {2}},
        {R"({"pageData":{"bubbles":[{"name":"apps","results":[{"id":1}]},{"name":"books","results":[{"id":2}]}]}})",
         {1}},
        {R"({"pageData":{"bubbles":[]}})", {}},
        {R"({"pageData":{"bubbles":[{"name":"software"},"odd"]}})", {}},
        {R"({"pageData":{"bubbles":[{"name":"software","results":{"id":1}}]}})", {}},
        {R"({"pageData":{}})", {}},
        {R"({"other":1})", {}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(PublicStore::readSearch(test.body), test.ids) << test.body;
}

TEST_F(PublicStoreTest, HintsAlwaysAskTheIPhoneStorefrontAndReadThePropertyList) {
    // "&" and "<" must be escaped in XML, so this term comes back intact only if the reader
    // decodes what it reads.
    appStore.setHints("pho", {"photo", "photo editor", "Phone & Co <3"});
    EXPECT_EQ(store.hints("pho", "jp"), (std::vector<std::string>{"photo", "photo editor", "Phone & Co <3"}));

    const RecordedRequest request = appStore.server().lastRequest();
    EXPECT_EQ(request.target, std::string(FakeAppStore::hintsPath) + "?clientApplication=Software&term=pho");
    // Japan's storefront is paired with the iPhone suffix 29, as hints() takes no device.
    EXPECT_EQ(request.header("X-Apple-Store-Front"), "143462,29");
    EXPECT_EQ(request.header("Accept"), "application/x-plist, application/xml");
    EXPECT_FALSE(request.header("User-Agent"));
}

TEST(PublicStoreReadHints, ReadsTermsOfTheHintsListAndRefusesWhatIsNoPropertyList) {
    const auto plist = [](const std::string& root) {
        return "<?xml version=\"1.0\"?><plist>" + root + "</plist>";
    };
    // Entries without a string under "term" are skipped one by one: five go in and three come out.
    // Order and duplicates are kept, and "&amp;" is decoded.
    EXPECT_EQ(PublicStore::readHints(plist("<dict><key>hints</key><array>"
                                           "<dict><key>term</key><string>a &amp; b</string></dict>"
                                           "<dict><key>term</key><integer>4</integer></dict>"
                                           "<dict><key>url</key><string>x</string></dict>"
                                           "<dict><key>term</key><string>a</string></dict>"
                                           "<dict><key>term</key><string>a</string></dict>"
                                           "</array></dict>")),
              (std::vector<std::string>{"a & b", "a", "a"}));
    // A dictionary without a usable "hints" list means no suggestions and gives an empty result. A
    // root that is no dictionary, as tested next, is treated as a wrong answer and throws.
    EXPECT_TRUE(PublicStore::readHints(plist("<dict><key>other</key><array/></dict>")).empty());
    EXPECT_TRUE(PublicStore::readHints(plist("<dict><key>hints</key><string>x</string></dict>")).empty());
    EXPECT_TRUE(
        PublicStore::readHints(plist("<dict><key>hints</key><array><dict/><string>x</string></array></dict>"))
            .empty());

    try {
        PublicStore::readHints(plist("<array><string>a</string></array>"));
        ADD_FAILURE() << "an array is no hints answer";
    } catch (const LumoError& error) {
        EXPECT_EQ(error, LumoError::badData("hints"));
    }
    // EXPECT_THROW also accepts derived types, so this pins just the base class: a caller catching
    // std::runtime_error handles an empty body, JSON, cut-off XML and a foreign root alike.
    for (const std::string body : {"", "{\"hints\":[]}", "<plist><dict>", "<html><dict/></html>"})
        EXPECT_THROW(PublicStore::readHints(body), std::runtime_error) << body;
}

// Arrays nested `depth` deep as a binary property list, each holding the next once, or twice.
std::string nestedBinaryList(std::size_t depth, bool twice) {
    std::string bytes = "bplist00";
    // Writes the highest byte first, as binary property lists store their numbers, whatever the
    // byte order of the machine.
    const auto put = [&](uint64_t value, int width) {
        for (int i = width - 1; i >= 0; --i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < depth; ++i) {
        // Remembers where each object starts, because the table after the objects must list these
        // positions in object order.
        offsets.push_back(bytes.size());
        if (i + 1 == depth) {
            // The innermost array is empty and ends the chain. Without it the last level would
            // refer to an object that does not exist.
            bytes.push_back('\xa0');
            continue;
        }
        // The upper half of this byte marks an array and the lower half holds its length, one or
        // two. The references follow directly, four bytes each, so that 50,000 objects can be
        // numbered.
        bytes.push_back(twice ? '\xa2' : '\xa1');
        for (int copy = 0; copy < (twice ? 2 : 1); ++copy)
            put(i + 1, 4);
    }
    const std::size_t table = bytes.size();
    for (const auto offset : offsets)
        put(offset, 4);
    // The trailer has a fixed size of 32 bytes: 6 of filler, 2 single-byte widths and 3 numbers of
    // 8 bytes. Readers find it by counting back from the end, so nothing may be added after it.
    bytes.append(6, '\0');
    // The two widths, first for table offsets and then for references. They must agree with the 4
    // passed to put() above.
    put(4, 1);
    put(4, 1);
    // The number of objects, the index of the root, which is the outermost array, and the position
    // of the offset table.
    put(depth, 8);
    put(0, 8);
    put(table, 8);
    return bytes;
}

// The same dictionary in both property-list forms.
TEST(PublicStoreReadHints, ReadsBinaryPropertyListsAsItReadsXMLOnes) {
    const auto fixture = [](const char* name) {
        // Binary mode keeps the bytes as they are; a newline translation would shift the offsets
        // inside the binary fixture.
        std::ifstream file(std::string(LUMO_SOURCE_DIR "/tests/fixtures/hints/") + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const std::vector<std::string> terms{"photo & video", "fotos <früh>", "写真"};
    EXPECT_EQ(PublicStore::readHints(fixture("hints.plist")), terms);
    const std::string binary = fixture("hints.bplist");
    // Stops the test if the file is missing or in the wrong form. An unreadable file would give an
    // empty string, and the cut taken from its end below would make no sense.
    ASSERT_TRUE(binary.starts_with("bplist00"));
    EXPECT_EQ(PublicStore::readHints(binary), terms);

    // The length is given because the bytes contain zeros; built from the pointer alone, the
    // string would end at the first one.
    const std::string binaryArray("bplist00\xa1\x01\x51\x61\x08\x0a\0\0\0\0\0\0\x01\x01\0\0\0\0\0\0\0\x02"
                                  "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x0c",
                                  46);
    try {
        PublicStore::readHints(binaryArray);
        ADD_FAILURE() << "an array is no hints answer";
    } catch (const LumoError& error) {
        EXPECT_EQ(error, LumoError::badData("hints"));
    }
    try {
        // Depth 3 is well formed and gets read, then is refused as the wrong kind of root. That
        // separates a wrong answer from the lists below, which fail for their depth or size.
        PublicStore::readHints(nestedBinaryList(3, false));
        ADD_FAILURE() << "nested arrays are no hints answer";
    } catch (const LumoError& error) {
        EXPECT_EQ(error, LumoError::badData("hints"));
    }
    // Damaged, nested deeper than the reader's stack allows, or exponentially large once read out.
    for (const std::string& refused : {binary.substr(0, binary.size() - 9), std::string("bplist00"),
                                       std::string("bplist00") + std::string(40, '\xff'),
                                       nestedBinaryList(50'000, false), nestedBinaryList(60, true)})
        EXPECT_THROW(PublicStore::readHints(refused), std::runtime_error) << refused.size();
}

TEST(PublicStoreReadHints, IgnoresDoctypesAndExpandsNoEntitiesOfItsOwn) {
    // The entity points to a local file, whose text a parser that resolves it would put into the
    // term.
    const std::string body =
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>"
        "<plist><dict><key>hints</key><array><dict><key>term</key><string>x&secret;y</string>"
        "</dict></array></dict></plist>";
    const auto hints = PublicStore::readHints(body);
    ASSERT_EQ(hints.size(), 1u);
    // "root:" is text found in that file on Unix systems. What takes the entity's place is left
    // open; the file's content must not appear.
    EXPECT_EQ(hints[0].find("root:"), std::string::npos);
}

TEST_F(PublicStoreTest, LookupSendsBatchesOfFiftyOneSlotApartAndKeepsTheOrderOfTheIds) {
    // 120 ids at 50 per request give batches of 50, 50 and 20, so both a full and a partial last
    // batch are covered.
    std::vector<int64_t> ids = idRange(1000, 120);
    for (const int64_t id : ids)
        appStore.addApp(FakeAppStore::app(id, "App " + std::to_string(id), id));

    const auto apps = store.lookup(ids, "US");
    ASSERT_EQ(apps.size(), 120u);
    for (std::size_t i = 0; i < apps.size(); ++i)
        EXPECT_EQ(apps[i].id, ids[i]);

    const auto requests = appStore.requests(FakeAppStore::lookupPath);
    ASSERT_EQ(requests.size(), 3u);
    std::vector<std::size_t> sizes;
    for (const auto& request : requests) {
        const std::string list = request.queryValue("id").value_or("");
        // Counts the ids as commas plus one, which holds because a batch has at least one id.
        sizes.push_back(std::size_t(std::count(list.begin(), list.end(), ',')) + 1);
        EXPECT_EQ(request.queryValue("country"), "us");
        // Lookups name the country in the query, so they must not carry the storefront header that
        // search uses.
        EXPECT_TRUE(request.headers.end() ==
                    std::find_if(request.headers.begin(), request.headers.end(),
                                 [](const auto& header) { return header.first == "X-Apple-Store-Front"; }));
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{50, 50, 20}));
    // The comma between ids is percent-encoded as %2C in the raw target, although queryValue above
    // shows it decoded.
    EXPECT_TRUE(requests[0].target.starts_with("/lookup?id=1000%2C1001%2C")) << requests[0].target;
    EXPECT_TRUE(requests[2].target.starts_with("/lookup?id=1100%2C1101%2C")) << requests[2].target;
    EXPECT_TRUE(requests[2].target.ends_with("1119&country=us")) << requests[2].target;
    // Three requests give two waits: the first goes out at once and the others follow a slot of 60
    // / 18 s apart.
    ASSERT_EQ(sleeper.waits().size(), 2u);
    for (const double wait : sleeper.waits())
        EXPECT_NEAR(wait, 60.0 / 18, 1e-6);
}

TEST_F(PublicStoreTest, LookupAsksForRepeatedIdsOnceAndSkipsUnknownOnes) {
    for (const int64_t id : {1, 2, 3})
        appStore.addApp(FakeAppStore::app(id, "App", 0));
    // 56 ids in total, more than one batch holds, but just four distinct ones. If the list were
    // cut into batches before repeats are dropped, a second request would go out.
    std::vector<int64_t> ids = {3, 9, 1, 3, 2, 1};
    for (const int64_t id : idRange(100, 50))
        ids.push_back(id % 3 + 1);

    const auto apps = store.lookup(ids, "us");
    std::vector<int64_t> found;
    for (const auto& app : apps)
        found.push_back(app.id);
    // Apps come in the order their ids first appear. The unknown 9 leaves no gap, so a result's
    // position does not match the position in the id list.
    EXPECT_EQ(found, (std::vector<int64_t>{3, 1, 2}));
    const auto requests = appStore.requests(FakeAppStore::lookupPath);
    ASSERT_EQ(requests.size(), 1u) << "four distinct ids fit one batch";
    EXPECT_EQ(requests[0].queryValue("id"), "3,9,1,2");

    EXPECT_TRUE(store.lookup({}, "us").empty());
    // An empty list is answered before the country is looked at, so even a bad country raises no
    // error here.
    EXPECT_TRUE(store.lookup({}, "no such country").empty());
    EXPECT_EQ(appStore.requests(FakeAppStore::lookupPath).size(), 1u);
}

TEST_F(PublicStoreTest, ALookupFailsWholeWhenALaterBatchFails) {
    int served = 0;
    // 60 ids make two batches. The first is answered and the second refused, which puts the
    // failure after some apps have already arrived.
    appStore.server().on("GET", FakeAppStore::lookupPath, [&](const RecordedRequest&) {
        return ++served == 1 ? FakeResponse::json({{"results", {FakeAppStore::app(1, "One", 5)}}})
                             : FakeResponse{503, {}, "busy"};
    });
    // The app from the first batch is lost with the exception. A partial list would look to the
    // caller as if the other apps did not exist.
    EXPECT_EQ(failure([&] { store.lookup(idRange(1, 60), "us"); }),
              LumoError::http(503, "App lookup failed."));
    // Exactly two requests, so a failed batch is not tried again.
    EXPECT_EQ(served, 2);
}

TEST(StoreAppFromLookup, FillsEachFieldOrItsDefault) {
    const auto full = StoreApp::fromLookup(nlohmann::json::parse(R"({
        "wrapperType": "software", "trackId": 284882215, "trackName": "Chess Pro", "sellerName": "Maker Ltd",
        "artistName": "Maker", "userRatingCount": 1200, "averageUserRating": 4.5, "version": "2.1",
        "currentVersionReleaseDate": "2024-05-01T07:00:00Z", "artworkUrl100": "https://is1.example/icon.png",
        "bundleId": "com.maker.chess", "price": 0.99, "currency": "USD", "genres": ["Games", "Board"],
        "screenshotUrls": ["https://is1.example/1.png", "not a url", "file:///etc/passwd", "https://is1.example/2.png"],
        "ipadScreenshotUrls": [], "primaryGenreId": 6014, "supportedDevices": ["iPadPro-iPadPro", "iPhone15-iPhone15"]
    })"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->id, 284882215);
    EXPECT_EQ(full->name, "Chess Pro");
    // sellerName is preferred; the entry further down without one falls back to artistName, and
    // with neither the seller is empty.
    EXPECT_EQ(full->seller, "Maker Ltd");
    EXPECT_EQ(full->ratings, 1200);
    EXPECT_EQ(full->rating, 4.5);
    EXPECT_EQ(full->version, "2.1");
    // Seconds since 1970 in UTC: 1714521600 for the start of that day plus 7 × 3600.
    EXPECT_EQ(full->currentVersionReleaseDate, 1714546800.0);
    EXPECT_EQ(full->iconURL, "https://is1.example/icon.png");
    EXPECT_EQ(full->bundleID, "com.maker.chess");
    EXPECT_EQ(full->price, 0.99);
    EXPECT_EQ(full->currency, "USD");
    EXPECT_EQ(full->genres, (std::vector<std::string>{"Games", "Board"}));
    // Entries are dropped one by one: plain text and the file: address go, and the two https
    // addresses keep their order.
    EXPECT_EQ(full->screenshots,
              (std::vector<std::string>{"https://is1.example/1.png", "https://is1.example/2.png"}));
    // An empty list in the answer stays an empty list. That differs from the missing field tested
    // below, which leaves the optional unset.
    EXPECT_EQ(full->ipadScreenshots, std::vector<std::string>{});
    EXPECT_EQ(full->primaryGenreID, 6014);
    EXPECT_EQ(full->searchDevice(), SearchDevice::iphone);
    EXPECT_EQ(StoreApp::fromJSON(full->toJSON()), *full);

    // Values of the wrong type or form count as missing instead of failing the app: a rating count
    // given as text becomes 0, a date with fractions of a second stays unset, and so does an icon
    // address without a scheme.
    const auto bare = StoreApp::fromLookup(nlohmann::json::parse(R"({
        "wrapperType": "software", "trackId": 5, "artistName": "Maker", "currentVersionReleaseDate": "2024-05-01T07:00:00.000Z",
        "artworkUrl100": "icon.png", "genres": ["Games", 3], "userRatingCount": "12"
    })"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->name, "");
    EXPECT_EQ(bare->seller, "Maker");
    EXPECT_EQ(bare->ratings, 0);
    EXPECT_FALSE(bare->currentVersionReleaseDate);
    EXPECT_FALSE(bare->iconURL);
    // One number among the genres drops the whole list, unlike the screenshots, where bad entries
    // are removed singly.
    EXPECT_FALSE(bare->genres);
    EXPECT_FALSE(bare->screenshots);
    const nlohmann::json written = bare->toJSON();
    // Unset fields are left out of the JSON and not written as null, while name, seller and
    // ratings are written even when empty or 0.
    EXPECT_EQ(written, nlohmann::json::parse(R"({"id":5,"name":"","seller":"Maker","ratings":0})"));
    EXPECT_EQ(StoreApp::fromJSON(written), *bare);
    EXPECT_EQ(StoreApp::fromLookup({{"wrapperType", "software"}, {"trackId", 6}})->seller, "");

    // Two things are required: wrapperType must be "software" and trackId a number. Without them
    // there is no app at all, since other records can appear in the same answer.
    for (const char* dropped : {R"({"wrapperType":"artist","trackId":1})", R"({"wrapperType":"software"})",
                                R"({"wrapperType":"software","trackId":"1"})", R"({"trackId":1})"})
        EXPECT_FALSE(StoreApp::fromLookup(nlohmann::json::parse(dropped))) << dropped;
    // Reading back stored JSON is stricter: the missing ratings raise an error here, while
    // fromLookup would have used 0.
    EXPECT_THROW(StoreApp::fromJSON({{"id", 1}, {"name", "x"}, {"seller", "y"}}), LumoError);
}

TEST(SearchDevice, FollowsTheSupportedDevices) {
    using Devices = std::optional<std::vector<std::string>>;
    // An iPhone entry anywhere in the list decides for iPhone, even after an iPad. iPad is chosen
    // when the list has an iPad and no iPhone, and a missing, empty or unrelated list falls back
    // to iPhone. Matching respects case, so "ipad7" is not taken for an iPad.
    const struct {
        Devices devices;
        SearchDevice device;
    } cases[] = {
        {std::nullopt, SearchDevice::iphone},
        {Devices{std::vector<std::string>{}}, SearchDevice::iphone},
        {Devices{{"AppleTV4", "Watch"}}, SearchDevice::iphone},
        {Devices{{"iPadPro-iPadPro", "iPhone15-iPhone15"}}, SearchDevice::iphone},
        {Devices{{"iPhone15-iPhone15", "iPad7"}}, SearchDevice::iphone},
        {Devices{{"Mac", "iPad7"}}, SearchDevice::ipad},
        {Devices{{"iPad7", "iPadPro"}}, SearchDevice::ipad},
        {Devices{{"ipad7", "xiPhone"}}, SearchDevice::iphone},
    };
    for (const auto& test : cases)
        EXPECT_EQ(lumo::searchDeviceFor(test.devices), test.device);
    EXPECT_EQ(lumo::searchDeviceNamed("ipad"), SearchDevice::ipad);
    // Names are matched exactly, so "iPad" gives no device instead of a guess.
    EXPECT_EQ(lumo::searchDeviceNamed("iPad"), std::nullopt);
    EXPECT_EQ(lumo::searchDeviceName(SearchDevice::iphone), "iphone");
}

TEST_F(PublicStoreTest, DeveloperAppsFollowTheArtistAndDropItsRecord) {
    nlohmann::json chess = FakeAppStore::app(11, "Chess", 10);
    // The artist id links the two requests: the app's record supplies 77, and the second lookup
    // asks for that id.
    chess["artistId"] = 77;
    appStore.addApp(chess);
    appStore.addApp(FakeAppStore::app(12, "Go", 20));
    appStore.setDeveloper(77, {12, 11});

    // The apps come in the order of the developer's answer, Go before Chess, and the app asked
    // about is among them.
    const auto apps = store.developerApps(11, "GB");
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_EQ(apps[0].name, "Go");
    EXPECT_EQ(apps[1].name, "Chess");

    const auto requests = appStore.requests(FakeAppStore::lookupPath);
    ASSERT_EQ(requests.size(), 2u);
    // The country goes out in upper case here, while lookup() above sends "us" for "US".
    EXPECT_EQ(requests[0].target, "/lookup?id=11&entity=software&country=GB");
    EXPECT_EQ(requests[1].target, "/lookup?id=77&entity=software&limit=200&country=GB");
    EXPECT_EQ(sleeper.waits().size(), 1u) << "both requests take a lookup slot";

    // Without a record for the app there is no artist id to follow, so the call ends after one
    // request with an empty list.
    EXPECT_TRUE(store.developerApps(404, "gb").empty());
    EXPECT_EQ(appStore.requests(FakeAppStore::lookupPath).size(), 3u)
        << "an unknown app needs no second request";
}

TEST_F(PublicStoreTest, DeveloperAppsReportAFailedAnswerInsteadOfNoApps) {
    // The body is a well-formed empty result, so a call that ignored the 503 would report a
    // developer without apps.
    appStore.server().on("GET", FakeAppStore::lookupPath,
                         FakeResponse::json({{"results", nlohmann::json::array()}}, 503));
    EXPECT_EQ(failure([&] { store.developerApps(1, "us"); }), LumoError::http(503, "App lookup failed."));
}

TEST_F(PublicStoreTest, AppPagesAreFetchedLikeABrowserOnTheLookupBudget) {
    appStore.setPage("de", 42, FakeAppStore::page("Schach", "Spiele &amp; Rätsel"));
    // Uses up the first lookup slot. The wait measured below then shows that pages draw on the
    // same budget.
    store.lookup({1}, "us");
    EXPECT_EQ(store.appPage(42, "DE"), "Spiele & Rätsel");
    const RecordedRequest request = appStore.server().lastRequest();
    // The country is put into the path in lower case, although "DE" was passed.
    EXPECT_EQ(request.path, "/de/app/id42");
    EXPECT_EQ(request.header("User-Agent"),
              "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 "
              "(KHTML, like Gecko) Version/18.0 Safari/605.1.15");
    ASSERT_EQ(sleeper.waits().size(), 1u);
    EXPECT_NEAR(sleeper.waits()[0], 60.0 / 18, 1e-6);

    EXPECT_EQ(store.appPage(43, "de"), std::nullopt) << "a missing page is no subtitle, not a failure";
    // The short address answers with a redirect and an empty body, so the subtitle can be found
    // only by following it.
    appStore.server().on("GET", "/de/app/id45", FakeResponse{301, {{"Location", "/de/app/schach/id45"}}, ""});
    appStore.server().on("GET", "/de/app/schach/id45",
                         FakeResponse{200, {}, FakeAppStore::page("Schach", "Figuren &#39;n&#39; Zug")});
    EXPECT_EQ(store.appPage(45, "de"), "Figuren 'n' Zug") << "the short address leads on to the named page";
    // The byte \xff cannot occur in UTF-8. It is replaced by U+FFFD, the three bytes expected
    // below, so the text stays valid UTF-8 and the rest of the subtitle is kept.
    appStore.setPage("de", 44, "<h1>x</h1><p class=\"subtitle\">\xff broken</p>", 200);
    EXPECT_EQ(store.appPage(44, "de"), "\xEF\xBF\xBD broken");
}

TEST_F(PublicStoreTest, SearchAndHintsShareOneLimiterAndLookupsAnother) {
    store.search("a", "us", SearchDevice::iphone);
    store.lookup({1}, "us");
    store.hints("a", "us");
    store.appPage(1, "us");
    store.search("b", "us", SearchDevice::iphone);
    // Hints wait for search's slot; the page waits for the lookup's; the second search's slot has
    // passed by then.
    const auto waits = sleeper.waits();
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_NEAR(waits[0], 1.5, 1e-6);
    // The hints' wait has moved the clock to 1.5 s and the next lookup slot opens at about 3.33 s,
    // which leaves about 1.83 s. The second search could go from 3.0 s on, so it adds no third
    // wait.
    EXPECT_NEAR(waits[1], 60.0 / 18 - 1.5, 1e-6);
}
