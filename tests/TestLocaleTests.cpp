// A locale run under a locale this machine lacks would pass in the C locale: it fails instead.
#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

TEST(TestLocale, ARunUnderALocaleThisMachineLacksFailsAndSaysSo) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "env LC_ALL=xx_XX.UTF-8 '" + self + "' --gtest_filter=NoSuchTest 2>&1";
    FILE* run = popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    std::string output;
    std::array<char, 4096> buffer{};
    while (const size_t read = std::fread(buffer.data(), 1, buffer.size(), run))
        output.append(buffer.data(), read);
    const int status = pclose(run);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("The locale xx_XX.UTF-8 isn't installed on this machine"), std::string::npos)
        << output;
}

} // namespace
