#include "app/registry_file.h"

#include <gtest/gtest.h>

namespace reelcraft {
namespace {

// The document on its own, with a section that is not the settings': lines
// are found, rewritten, removed and added one at a time, names matched
// ignoring case and kept as written, in the file's line ends.
TEST(RegistryFile, ChangesOnlyTheLinesItIsAskedTo) {
  RegistryFile file(
      "REGEDIT4\r\n\r\n[Other]\r\n\"a\"=dword:0000000a\r\n; note\r\n\"B\"=\"x\"\r\nbroken\r\n");
  const std::vector<RegistryEntry> values = file.values("OTHER");
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].name, "a");
  EXPECT_EQ(values[0].line, 4);
  ASSERT_TRUE(values[0].value);
  EXPECT_EQ(values[0].value->kind, RegistryValue::Dword);
  EXPECT_EQ(values[0].value->dword, 10u);
  EXPECT_EQ(values[1].value->string, "x");

  file.setValue("other", "b", [](const std::optional<RegistryValue>& old) {
    EXPECT_EQ(old->string, "x");
    return RegistryValue{RegistryValue::Binary, {}, 0, QByteArray("\x01\xff", 2)};
  });
  EXPECT_TRUE(file.removeValues("Other", [](const RegistryEntry& e) { return e.name == "a"; }));
  EXPECT_FALSE(file.removeValues("Other", [](const RegistryEntry& e) { return e.name == "a"; }));
  EXPECT_FALSE(file.addSection("other"));
  file.setValue("New", "c", [](const std::optional<RegistryValue>& old) {
    EXPECT_FALSE(old);
    return RegistryValue{RegistryValue::String, "\"q\"", 0, {}};
  });
  EXPECT_EQ(file.bytes(),
            "REGEDIT4\r\n\r\n[Other]\r\n; note\r\n\"B\"=hex:01,ff\r\nbroken\r\n"
            "\r\n[New]\r\n\"c\"=\"\\\"q\\\"\"\r\n\r\n");
}

}  // namespace
}  // namespace reelcraft
