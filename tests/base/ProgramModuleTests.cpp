#include "base/CryptoLayer.h"
#include "base/ProgramModule.h"

#include <gtest/gtest.h>

using namespace lumo;

TEST(ProgramModule, GivesAModulesEntryOrSaysWhyNot) {
    std::string error;
    EXPECT_NE(programModuleEntry(CryptoLayer::moduleFile, "lumo_crypto_layer", error), nullptr);
    EXPECT_EQ(error, "");

    EXPECT_EQ(programModuleEntry(CryptoLayer::moduleFile, "lumo_no_such_entry", error), nullptr);
    EXPECT_EQ(error, std::string(CryptoLayer::moduleFile) + " has no entry point lumo_no_such_entry.");

    error.clear();
    EXPECT_EQ(programModuleEntry("libvantor-lumo-missing.so", "lumo_crypto_layer", error), nullptr);
    // Both places were tried: beside the executable, then by name.
    EXPECT_NE(error.find(executableFolder() + "/libvantor-lumo-missing.so"), std::string::npos) << error;
    EXPECT_NE(error.find("; libvantor-lumo-missing.so"), std::string::npos) << error;
}
