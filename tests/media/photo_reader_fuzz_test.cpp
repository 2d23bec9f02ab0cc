// The photo reader against damaged files: seed pictures of every kind the
// reader takes, mutated by a seeded random generator. Every input must end as
// a picture or a MediaError; a crash, a hang or any other exception is a
// fault. The run is fixed (seed and count), so a failure is reproduced by
// running it again; REELCRAFT_FUZZ_INPUTS=N runs N inputs instead, and
// REELCRAFT_FUZZ_KEEP=DIR keeps each input there before it is read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <exception>
#include <random>

#include "file_fixtures.h"
#include "media/image_reader.h"
#include "media/media_error.h"
#include "media_fixtures.h"

namespace reelcraft {
namespace {

constexpr std::uint32_t kSeed = 20261213;
constexpr int kInputs = 1500;

struct Seed {
  const char* name;
  QByteArray bytes;
};

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<Seed> makeSeeds(const QTemporaryDir& dir) {
  const QImage picture = test::patternImage(24, 16, 3);
  std::vector<Seed> seeds;
  for (const char* format : {"PNG", "JPEG", "BMP", "GIF", "TIFF", "PPM", "ICO", "WEBP"}) {
    const QString path =
        dir.filePath(QStringLiteral("seed.") + QString::fromLatin1(format).toLower());
    if (picture.save(path, format)) seeds.push_back({format, fileBytes(path)});
  }
  seeds.push_back({"TGA", test::tgaFile(picture)});
  seeds.push_back({"PSD", test::makePsd(picture)});
  seeds.push_back({"DNG", test::makeDng({4, 3, 8, 6}, 6)});
  // Formats only FFmpeg reads, written by the ffmpeg program.
  const QString png = dir.filePath(QStringLiteral("seed.png"));
  for (const char* extension : {"pcx", "sgi", "tga", "avi"}) {
    const QString out = dir.filePath(QStringLiteral("ffmpeg.") + QLatin1String(extension));
    const test::ProcessResult made =
        test::ffmpeg({QStringLiteral("-y"), QStringLiteral("-i"), png, QStringLiteral("-frames:v"),
                      QStringLiteral("1"), out});
    if (made.exitCode == 0) seeds.push_back({extension, fileBytes(out)});
  }
  return seeds;
}

// One to eight of the mutations that find faults in decoders: bits flipped,
// bytes set to edge values, sizes made huge, the file cut, parts repeated or
// inserted.
QByteArray mutate(QByteArray data, std::mt19937& random) {
  const auto below = [&](qsizetype n) {
    return qsizetype(random() % std::uint32_t(std::max<qsizetype>(n, 1)));
  };
  const int count = 1 + int(random() % 8);
  for (int i = 0; i < count && !data.isEmpty(); ++i) {
    const qsizetype at = below(data.size());
    switch (random() % 7) {
      case 0:
        data[at] = char(data[at] ^ (1 << (random() % 8)));
        break;
      case 1: {
        static const char edges[] = {0, 1, 0x7F, char(0x80), char(0xFF)};
        data[at] = edges[random() % sizeof edges];
        break;
      }
      case 2:  // a size or offset field made huge
        for (qsizetype k = at; k < std::min(data.size(), at + 4); ++k) data[k] = char(0xFF);
        break;
      case 3:
        data.truncate(at);
        break;
      case 4: {
        const qsizetype length = below(std::min<qsizetype>(64, data.size() - at)) + 1;
        data.insert(below(data.size()), data.mid(at, length));
        break;
      }
      case 5:
        data.remove(at, below(16) + 1);
        break;
      default:
        data[at] = char(random());
        break;
    }
  }
  return data;
}

TEST(PhotoReaderFuzz, DamagedPhotosEndAsAPictureOrAMediaError) {
  QTemporaryDir dir;
  const std::vector<Seed> seeds = makeSeeds(dir);
  ASSERT_GE(seeds.size(), 12u);
  const int inputs = qEnvironmentVariableIsSet("REELCRAFT_FUZZ_INPUTS")
                         ? qEnvironmentVariableIntValue("REELCRAFT_FUZZ_INPUTS")
                         : kInputs;
  const QString keep = qEnvironmentVariable("REELCRAFT_FUZZ_KEEP");
  std::mt19937 random(kSeed);
  const QString path = dir.filePath(QStringLiteral("input.jpg"));
  int pictures = 0;
  for (int n = 0; n < inputs; ++n) {
    const Seed& seed = seeds[random() % seeds.size()];
    const QByteArray input = mutate(seed.bytes, random);
    for (const QString& file :
         {path, keep.isEmpty()
                    ? QString()
                    : QStringLiteral("%1/%2-%3").arg(keep).arg(n).arg(QLatin1String(seed.name))}) {
      if (file.isEmpty()) continue;
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(input);
    }
    try {
      imageContentProblem(path);
      const QImage fitted = readFittedPhoto(path, {32, 24}, qRgb(0, 0, 0));
      ASSERT_EQ(fitted.size(), QSize(32, 24)) << "input " << n << " from " << seed.name;
      ++pictures;
    } catch (const MediaError& error) {
      EXPECT_FALSE(error.reason().isEmpty()) << "input " << n << " from " << seed.name;
    } catch (const std::exception& error) {
      ADD_FAILURE() << "input " << n << " from " << seed.name << ": " << error.what();
    }
  }
  // Not every mutation breaks a picture: the run reaches the decoders.
  EXPECT_GT(pictures, 0);
}

}  // namespace
}  // namespace reelcraft
