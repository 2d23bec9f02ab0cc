#include "app/photo_reader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "app/slide_pictures.h"
#include "media/bitmap_image.h"
#include "media/media_error.h"
#include "media/media_fixtures.h"

namespace reelcraft {
namespace {

const QSize kFrame(64, 48);

// The reason a picture's read failed with, or "" when it was read.
QString failureOf(const ShowPicture& picture) {
  try {
    picture.get();
  } catch (const MediaError& e) {
    return e.reason();
  }
  return {};
}

TEST(PhotoReader, ReadsFittedPhotosAndTellsEachFailureAsAMediaError) {
  QTemporaryDir dir;
  const QString photo = dir.filePath("a.png");
  ASSERT_TRUE(test::patternImage(128, 96, 1).save(photo));
  std::atomic<int> ready = 0;
  std::shared_ptr<ShowPicture> read, missing, plain;
  {
    PhotoReader reader(kFrame, 2);
    read = reader.photo(photo, {}, [&] { ++ready; });
    missing = reader.photo(dir.filePath("missing.jpg"), {}, [&] { ++ready; });
    plain = reader.plain([&] { ++ready; });
    while (ready < 3) std::this_thread::yield();
    EXPECT_TRUE(read->ready() && missing->ready() && plain->ready());
  }
  Bitmap scratch;
  EXPECT_EQ(read->get().frameAt({}, scratch), toBitmap(fittedSlidePhoto(photo, kFrame)));
  EXPECT_EQ(failureOf(*missing), "the file does not exist");
  EXPECT_EQ(plain->get().frameAt({}, scratch), toBitmap(plainFrame(kFrame)));

  // Memory that cannot hold the frames: a MediaError too, not std::bad_alloc.
  PhotoReader reader({100000, 100000}, 1);
  EXPECT_EQ(failureOf(*reader.plain()), "not enough memory for frames of 100000 x 100000");
  EXPECT_TRUE(failureOf(*reader.photo(photo)).startsWith("not enough memory"));
}

// Destroyed with reads still asked for: the one running stops, those not
// started are dropped, and every picture ends with its reason.
TEST(PhotoReader, ClosingStopsTheReadsAndFailsThoseNotDone) {
  QTemporaryDir dir;
  const QString big = dir.filePath("big.png");
  ASSERT_TRUE(test::solidImage(6000, 4000, qRgb(1, 2, 3)).save(big));
  std::vector<std::shared_ptr<ShowPicture>> pictures;
  {
    PhotoReader reader(kFrame, 1);
    for (int i = 0; i < 4; ++i) pictures.push_back(reader.photo(big));
  }
  for (const auto& picture : pictures) ASSERT_TRUE(picture->ready());
  EXPECT_EQ(failureOf(*pictures.back()), "the reading was stopped");
}

}  // namespace
}  // namespace reelcraft
