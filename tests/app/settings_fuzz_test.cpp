// The settings parser against random files: a seeded mutator turns a few
// well-formed files into a fixed number of damaged ones. Whatever a file
// holds, reading must not fail, and writing our values into it must give a
// file that reads them back and that a second write leaves as it is. A failing
// input is printed as a C string, to be kept as a test of its own.
#include <gtest/gtest.h>

#include <QString>
#include <random>

#include "app/settings.h"

namespace reelcraft {
namespace {

QByteArray utf16(const QString& text) {
  return QByteArray("\xFF\xFE") +
         QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

const QByteArray kOptions =
    "[HKEY_CURRENT_USER\\Software\\Quillbyte\\Reelcraft\\Options]\n"
    "\"TimePhoto\"=hex:00,00,00,00,00,00,20,40\n"
    "\"TimeTrans\"=dword:00000004\n"
    "\"RandomTrans\"=\"1\"\n"
    "\"TransEffect\"=dword:00000005\n"
    "\"ResX\"=\"800\"\n"
    "\"FileName\"=\"/home/me/Videos/\\\"a\\\\b\\\".avi\"\n"
    "\"AVICodec\"=\"mp42\"\n";

std::vector<QByteArray> seeds() {
  return {
      QByteArray(),
      "Windows Registry Editor Version 5.00\n\n" + kOptions + "\n",
      "; comment\nREGEDIT4\nstray\n\n[HKEY_CURRENT_USER\\Software\\Else]\n"
      "\"Blob\"=hex:01,02,\\\r\n  03,04\r\n@=\"caf\xe9\"\n\n" +
          kOptions + "\"Tail\"=hex:0a,\\",
      utf16(QString::fromUtf8("Windows Registry Editor Version 5.00\r\n\r\n" + kOptions) +
            QStringLiteral("\"Name\"=\"\u65e5\u672c\"\r\n\r\n")),
  };
}

// A random change of one of the kinds that break registry exports.
QByteArray mutate(QByteArray bytes, const std::vector<QByteArray>& corpus, std::mt19937& random) {
  static const char kSpecial[] = "\\\"[]=;@:,\r\n\0\xFF\xFE-";
  const auto pick = [&](qsizetype n) { return qsizetype(random() % std::uint32_t(n + 1)); };
  const int changes = 1 + int(random() % 4);
  for (int c = 0; c < changes; ++c) {
    const qsizetype at = pick(bytes.size());
    switch (random() % 6) {
      case 0:  // a special byte
        bytes.insert(at, kSpecial[random() % (sizeof kSpecial - 1)]);
        break;
      case 1:  // any byte
        bytes.insert(at, char(random()));
        break;
      case 2:  // a cut
        bytes.remove(at, pick(16));
        break;
      case 3:  // a piece of this file again
        bytes.insert(at, bytes.mid(pick(bytes.size()), pick(40)));
        break;
      case 4:  // a piece of another
      {
        const QByteArray& other = corpus[random() % corpus.size()];
        bytes.insert(at, other.mid(pick(other.size()), pick(80)));
        break;
      }
      default:  // the end cut off
        bytes.truncate(at);
    }
  }
  return bytes;
}

std::string cString(const QByteArray& bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u >= 0x20 && u < 0x7F) {
      out += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x\"\"", u);
      out += escape;
    }
  }
  return out + "\"";
}

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// Values other than the defaults, within every bound.
Settings ours() {
  Settings settings;
  settings.timePhoto = 5.5f;
  settings.timeTrans = 1.5f;
  settings.randomTrans = false;
  settings.transEffect = 17;
  settings.resX = 640;
  settings.resY = 480;
  settings.fileName = QStringLiteral("/v/\"x\"\\ y \u00e9.avi");
  settings.aviCodec = QStringLiteral("dib ");
  settings.frameRate = 30;
  settings.showThumb = false;
  return settings;
}

// Reads the file, writes our values into it, and checks that they read back
// and that a second write changes nothing.
::testing::AssertionResult takesOurValues(const QByteArray& input) {
  SettingsStore::readFrom(input, QStringLiteral("fuzz.reg"));
  const QByteArray written = SettingsStore::writeInto(input, ours());
  const bool readBack = SettingsStore::readFrom(written, QString()) == ours();
  const bool stable = SettingsStore::writeInto(written, ours()) == written;
  if (readBack && stable) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << (readBack ? "" : "not read back; ") << (stable ? "" : "a second write changes it; ")
         << "the input: " << cString(input);
}

class SettingsFuzz : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = qInstallMessageHandler(dropMessages); }
  void TearDown() override { qInstallMessageHandler(previous_); }
  QtMessageHandler previous_ = nullptr;
};

TEST_F(SettingsFuzz, AnyFileReadsAndTakesOurValues) {
  constexpr int kInputs = 20000;
  constexpr std::uint32_t kSeed = 20261213;
  const std::vector<QByteArray> corpus = seeds();
  std::mt19937 random(kSeed);
  int failures = 0;
  for (int i = 0; i < kInputs && failures < 5; ++i) {
    const QByteArray input = mutate(corpus[random() % corpus.size()], corpus, random);
    const ::testing::AssertionResult result = takesOurValues(input);
    if (!result) {
      ++failures;
      ADD_FAILURE() << "seed " << kSeed << ", input " << i << ": " << result.message();
    }
  }
}

// What the fuzzer found, kept.
TEST_F(SettingsFuzz, ItsFindingsStayMended) {
  const QByteArray found[] = {
      "\r",         // a lone CR taken for a CRLF file once it had a line end
      "\xdf\\\\",   // two backslashes: a blank line did not end the continuation
      "a\\\n\n\\",  // a line waiting for its continuation before a blank one
  };
  for (const QByteArray& input : found) EXPECT_TRUE(takesOurValues(input));
}

}  // namespace
}  // namespace reelcraft
