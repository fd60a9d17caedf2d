#pragma once

namespace lumo::testing {
class FakeAppStoreConnect;
class FakeWorldBank;
} // namespace lumo::testing

namespace lumo::sample {

// The busiest app's lifetime purchase priced in eighteen countries on the fake App Store Connect (its
// price schedule, the United States' price points and each point's prices elsewhere), with those
// countries' World Bank price levels: all the pricing step reads to suggest fairer prices; and the
// new schedule an upload of a saved plan sends.
struct SamplePricing {
    SamplePricing() = delete;

    static void serve(testing::FakeAppStoreConnect& api, testing::FakeWorldBank& bank);
};

} // namespace lumo::sample
