#include "platform/RegistryFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "data/Errors.h"
#include "support/TempDir.h"

namespace quorvane::platform {
namespace {

constexpr std::string_view kKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostvik\\Quorvane";

class RegistryFileTest : public testing::Test {
  protected:
    void SetUp() override { ::setenv("QUORVANE_REGISTRY", Path().c_str(), 1); }
    void TearDown() override { ::unsetenv("QUORVANE_REGISTRY"); }
    std::string Path() const { return dir_.File("etc/quorvane/registry.reg"); }
    test::TempDir dir_;
};

TEST_F(RegistryFileTest, OpenOrCreateMakesTheFolderFileAndKey) {
    EXPECT_EQ(RegistryKey::OpenForReading(kKey), nullptr);
    auto key = RegistryKey::OpenOrCreate(kKey);
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(key->ValueExists("Protocol"));
    key->WriteString("Protocol", "0");
    EXPECT_EQ(test::ReadFile(Path()),
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostvik\\Quorvane]\r\n\"Protocol\"=\"0\"\r\n");
    EXPECT_EQ(RegistryKey::OpenForReading(kKey)->ReadString("protocol"), "0");
}

TEST_F(RegistryFileTest, KeepsOtherKeysAndValues) {
    RegistryKey::OpenOrCreate("HKEY_LOCAL_MACHINE\\SOFTWARE\\Other");
    test::WriteFile(Path(),
                    "Windows Registry Editor Version 5.00\r\n\r\n"
                    "[hkey_local_machine\\software\\ostvik\\quorvane]\r\n"
                    "\"Path\"=\"C:\\\\x \\\"q\\\"\"\r\n\r\n"
                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"Protocol\"=\"other\"\r\n");
    auto key = RegistryKey::OpenOrCreate(kKey);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->ReadString("Path"), "C:\\x \"q\"");
    EXPECT_FALSE(key->ValueExists("Protocol"));
    key->WriteString("Protocol", "1");
    EXPECT_EQ(test::ReadFile(Path()),
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[hkey_local_machine\\software\\ostvik\\quorvane]\r\n"
              "\"Path\"=\"C:\\\\x \\\"q\\\"\"\r\n\"Protocol\"=\"1\"\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"Protocol\"=\"other\"\r\n");
}

TEST_F(RegistryFileTest, AValueStoredAsANumberIsNoString) {
    RegistryKey::OpenOrCreate(kKey);
    test::WriteFile(Path(),
                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostvik\\Quorvane]\r\n"
                    "\"Protocol\"=dword:00000001\r\n\"Blob\"=hex:01,02\r\n");
    const auto key = RegistryKey::OpenForReading(kKey);
    ASSERT_NE(key, nullptr);
    try {
        key->ReadString("Protocol");
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_NE(error.Message().find("stored as a number"), std::string::npos);
    }
    EXPECT_THROW(key->ReadString("Blob"), Exception);
    EXPECT_THROW(key->ReadString("Missing"), Exception);
}

TEST_F(RegistryFileTest, CannotBeOpenedWhereNoFileCanBeMade) {
    test::WriteFile(dir_.File("etc"), "a file, not a folder");
    EXPECT_EQ(RegistryKey::OpenOrCreate(kKey), nullptr);
    EXPECT_EQ(RegistryKey::OpenForReading(kKey), nullptr);
}

TEST(RegistryFilePathTest, DefaultsToEtc) {
    ::unsetenv("QUORVANE_REGISTRY");
    EXPECT_EQ(RegistryFilePath(), "/etc/quorvane/registry.reg");
}

}  // namespace
}  // namespace quorvane::platform
