// Cost of signing an App Store Connect token (reading the .p8 key included, as every signing does)
// and of decoding one 200-resource JSON:API page.
#include "asc/ASCCredentials.h"
#include "asc/ASCDoc.h"
#include "asc/ES256Key.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <string>

namespace asc_bench {

// Times two App Store Connect costs on data made in memory: signing tokens and decoding one
// JSON:API page. Both signing benchmarks take a new P-256 key from freshP256KeyPEM; one hands the
// PEM text to the credentials, the other parses it once before its loop, so the gap between them
// shows what the rest of a token costs. The decoding benchmark builds its page once and parses the
// same bytes in each iteration.
std::string freshP256KeyPEM() {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    // No cipher and no passphrase are given, so the key is written as unencrypted PEM.
    PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    // BIO_get_mem_data only points into the BIO's own buffer, which has no terminating null. The
    // text is therefore copied by length before the BIO is freed on return.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

void SignToken(benchmark::State& state) {
    const lumo::ASCCredentials credentials{"69a6de70-03db-47e3-e053-5b8c7c11a4d1", "2X9R4HXF34",
                                           freshP256KeyPEM()};
    double now = 1'700'000'000;
    // The clock moves on one second per call, so no two tokens are asked for at the same time.
    for (auto _ : state)
        benchmark::DoNotOptimize(credentials.jwt(now += 1));
}
BENCHMARK(SignToken)->Unit(benchmark::kMicrosecond);

// The signature alone, without reading the PEM: how much of a token is the key parse.
void SignatureOnly(benchmark::State& state) {
    const auto key = lumo::ES256Key::fromPEM(freshP256KeyPEM());
    const std::string input(180, 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(key->sign(input));
}
BENCHMARK(SignatureOnly)->Unit(benchmark::kMicrosecond);

std::string pageOf200Localizations() {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < 200; ++i) {
        // The three long texts alone add 1,650 characters per resource, about 330,000 for the
        // page. The null attribute and the two relationship shapes, one with data and one with
        // only links, vary what the decoder meets.
        data.push_back(
            {{"type", "appStoreVersionLocalizations"},
             {"id", "a1b2c3d4-" + std::to_string(i)},
             {"attributes",
              {{"locale", "en-US"},
               {"description", std::string(1200, 'd')},
               {"keywords", "sleep,sounds,rain,white noise,focus,calm,relax,nap"},
               {"promotionalText", std::string(150, 'p')},
               {"whatsNew", std::string(300, 'w')},
               {"supportUrl", "https://example.com/support"},
               {"marketingUrl", nullptr}}},
             {"relationships",
              {{"appStoreVersion", {{"data", {{"type", "appStoreVersions"}, {"id", "v1"}}}}},
               {"appPreviewSets", {{"links", {{"related", "https://example.com/x"}}}}}}},
             {"links",
              {{"self", "https://example.com/v1/appStoreVersionLocalizations/" + std::to_string(i)}}}});
    }
    return nlohmann::json{
        {"data", data},
        {"links", {{"self", "https://example.com/v1/x"}, {"next", "https://example.com/v1/x?cursor=2"}}},
        {"meta", {{"paging", {{"total", 400}, {"limit", 200}}}}}}
        .dump();
}

void DecodePageOf200(benchmark::State& state) {
    const std::string body = pageOf200Localizations();
    for (auto _ : state) {
        // The document lives inside the loop, so freeing it is timed along with decoding.
        lumo::ASCDoc doc = lumo::ASCDoc::decode(body);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(DecodePageOf200)->Unit(benchmark::kMicrosecond);

} // namespace asc_bench
