#include "config/DefaultPassword.h"

#include <gtest/gtest.h>

#include "support/TestHome.h"

namespace quorvane::config {
namespace {

TEST(DefaultPasswordTest, IsTheShippedOneWithoutARegistryValue) {
    test::TestHome home;
    EXPECT_EQ(DefaultPassword(), "1");
    test::WriteFile(home.RegistryPath(),
                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostvik\\Quorvane]\r\n\"Protocol\"=\"1\"\r\n");
    EXPECT_EQ(DefaultPassword(), "1");
}

TEST(DefaultPasswordTest, IsTheRegistryValueWhenThere) {
    test::TestHome home;
    test::WriteFile(home.RegistryPath(),
                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostvik\\Quorvane]\r\n"
                    "\"DefaultPassword\"=\"se\\\"cret\"\r\n");
    EXPECT_EQ(DefaultPassword(), "se\"cret");
    test::WriteFile(home.RegistryPath(),
                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostvik\\Quorvane]\r\n"
                    "\"DefaultPassword\"=dword:00000005\r\n");
    EXPECT_EQ(DefaultPassword(), "1");
    EXPECT_TRUE(home.LogTexts().empty());
}

}  // namespace
}  // namespace quorvane::config
