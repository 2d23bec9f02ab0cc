/*
 * Tests the slide list helpers: the transition names, the rounding of durations to the decimals
 * the list shows, and how new rows take or draw their transition. It also covers the photo name
 * masks and scanFolder's walk through a folder tree. The FolderScan fixture supplies a content
 * test plus a callback that records each skipped file with its reason. It returns found paths
 * relative to the temporary folder. Some cases use POSIX calls (fifos, raw byte names, chmod) and
 * run as an unprivileged user, because a privileged process could still read a folder of mode 0.
 */
#include "app/slide_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "child_process.h"

namespace reelcraft {
namespace {

// Every duration is formatted in both locales to check that only the decimal separator differs.
const QLocale kC(QLocale::C);
const QLocale kGerman(QLocale::German, QLocale::Germany);

TEST(TransitionList, NamesEveryEffectByItsNumber) {
  const QStringList& list = transitionList();
  ASSERT_EQ(list.size(), 173);
  EXPECT_EQ(list[0], "0 - None");
  EXPECT_EQ(list[5], "5 - Reveal from left");
  EXPECT_EQ(list[172], "172 - Channel Mix");
}

// The list holds each duration as it shows it, so that the video is made of
// the values on screen.
TEST(SlideRow, HoldsDurationsAsTheLocaleShowsThem) {
  struct Case {
    double value;
    int decimals;
    QString c, german;
  };
  // 2.25 is exact in binary and rounds up to 2.3, the double nearest 1.15 lies just below it and
  // gives 1.1, and the one nearest 0.05 lies just above it and gives 0.1.
  const Case cases[] = {
      {8.0, 2, "8.00", "8,00"}, {4.0, 1, "4.0", "4,0"},   {2.25, 1, "2.3", "2,3"},
      {1.15, 1, "1.1", "1,1"},  {5.3, 2, "5.30", "5,30"}, {12345.5, 1, "12345.5", "12345,5"},
      {0.05, 1, "0.1", "0,1"},  {0.0, 2, "0.00", "0,00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatDuration(c.value, c.decimals, kC), c.c) << c.value;
    EXPECT_EQ(formatDuration(c.value, c.decimals, kGerman), c.german) << c.value;
    const SlideValues listed = listedValues({float(c.value), float(c.value), 7});
    // Photo times keep two decimals and transition times one, and each stored float equals the
    // shown C-locale text parsed back.
    EXPECT_EQ(c.decimals == 2 ? listed.photoTime : listed.transitionTime, kC.toFloat(c.c))
        << c.value;
    EXPECT_EQ(listed.effect, 7);
  }

  // The transition time 2.25 appears in the row as 2.3, since new rows hold listed values; with
  // random off, the draw's 0 is ignored and effect 5 is taken.
  const NewSlideDefaults defaults{5.3f, 2.25f, false, 5};
  const SlideRow row = newSlideRow("/photos/2024/beach.jpg", defaults, [] { return 0; });
  EXPECT_EQ(row.path, "/photos/2024/beach.jpg");
  EXPECT_EQ(row.fileName(), "beach.jpg");
  EXPECT_EQ(SlideValues(row), (SlideValues{5.3f, 2.3f, 5}));
  EXPECT_EQ(row.imageIndex, -1);
}

TEST(SlideRow, DrawsRandomTransitionsOverAllEntries) {
  const NewSlideDefaults random{8.0f, 4.0f, true, 5};
  int next = 0;
  // Draws are reduced modulo 173, the number of entries: 191 gives 18, and even the largest int
  // stays in range.
  const int draws[] = {0, 172, 173 + 18, 2147483647};
  const TransitionDraw draw = [&] { return draws[next++]; };
  EXPECT_EQ(newSlideRow("a.jpg", random, draw).effect, 0);
  EXPECT_EQ(newSlideRow("a.jpg", random, draw).effect, 172);
  EXPECT_EQ(newSlideRow("a.jpg", random, draw).effect, 18);
  EXPECT_EQ(newSlideRow("a.jpg", random, draw).effect, 2147483647 % 173);
  // An effect number out of range falls back to the default transition.
  EXPECT_EQ(newSlideRow("a.jpg", {8.0f, 4.0f, false, 500}, draw).effect, 5);
}

TEST(PhotoMask, MatchesWholeNamesIgnoringCase) {
  struct Case {
    const char* name;
    bool matches;
  };
  // The default mask is case-insensitive and matches whole names, so A.JPG and .png match, while
  // a.jpeg, a.tiff and a.jpg.txt do not.
  const Case cases[] = {
      {"A.JPG", true},     {"a.jpeg", false}, {"a.tiff", false}, {"x.tif", true},
      {"photo.png", true}, {".png", true},    {"png", false},    {"a.jpg.txt", false},
      {"movie.WMV", true}, {"a.j2k", true},
  };
  for (const Case& c : cases) EXPECT_EQ(matchesPhotoMask(c.name), c.matches) << c.name;
  EXPECT_TRUE(matchesPhotoMask("img_01.x", "*.y;img_??.x"));
  EXPECT_FALSE(matchesPhotoMask("img_1.x", "img_??.x"));
}

class FolderScan : public ::testing::Test {
 protected:
  // Parent folders are made first; names starting with w. get text content, so the content test
  // rejects them.
  void touch(const QString& relative) {
    const QString path = dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The content decides: a file whose text says "image" is one.
    f.write(relative.startsWith("w.") ? "just text" : "image");
  }
  // Content test handed to scanFolder: an empty string accepts the file, and any other string is
  // the reason reported when it is skipped.
  static QString looksLikeImage(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "cannot be opened";
    return f.readAll() == "image" ? QString() : QStringLiteral("not an image");
  }
  // Found paths are made relative to the temporary folder, as the skipped entries already are.
  QStringList scan() {
    QStringList found =
        scanFolder(dir.path(), looksLikeImage, [&](const QString& path, const QString& reason) {
          skipped << QDir(dir.path()).relativeFilePath(path) + ": " + reason;
        });
    for (QString& p : found) p = QDir(dir.path()).relativeFilePath(p);
    return found;
  }
  QStringList skipped;
  QTemporaryDir dir;
};

TEST_F(FolderScan, CollectsMatchingImagesDepthFirstByNameIgnoringCase) {
  touch("x.jpeg");
  touch("y.JPG");
  touch("sub/z.png");
  touch("w.jpg");  // text, not an image
  touch("B.png");
  touch(".hidden.png");
  touch("a/c.gif");
  // x.jpeg fails the mask and is never tested. The order ignores case (a, B, sub, y), recurses
  // into each folder where its name sorts, and includes hidden names.
  EXPECT_EQ(scan(), (QStringList{".hidden.png", "a/c.gif", "B.png", "sub/z.png", "y.JPG"}));
  // Only files the masks take are tested, and named when they fail.
  EXPECT_EQ(skipped, QStringList{"w.jpg: not an image"});
}

// A folder that cannot be read and a name in another encoding than UTF-8 are
// named with the reason, not dropped without a word.
TEST_F(FolderScan, NamesWhatItCannotOpen) {
  touch("a.png");
  touch("locked/b.png");
  touch("z.png");
  // The name is written as raw bytes, é as the single Latin-1 byte 0xe9, which is not valid UTF-8
  // on its own.
  const QByteArray latin1Name = QFile::encodeName(dir.path()) + "/caf\xe9.png";
  const int fd = ::open(latin1Name.constData(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "image", 5), 5);
  ::close(fd);
  ::chmod(QFile::encodeName(dir.filePath("locked")).constData(), 0);
  test::openToOthers(dir.path());

  // Both lists are flattened into one byte string, found and skipped separated by |, which is what
  // the lambda returns.
  const QByteArray seen = test::asUnprivilegedUser([&] {
    const QStringList found = scan();
    return (found.join(',') + "|" + skipped.join(',')).toUtf8();
  });
  const QList<QByteArray> parts = seen.split('|');
  ASSERT_EQ(parts.size(), 2) << seen.toStdString();
  EXPECT_EQ(parts[0], "a.png,z.png");
  EXPECT_TRUE(parts[1].contains("locked: the folder cannot be read (Permission denied)"))
      << parts[1].toStdString();
  EXPECT_TRUE(parts[1].contains("its name is not valid UTF-8")) << parts[1].toStdString();
}

TEST_F(FolderScan, VisitsALinkedFolderOnceAndSurvivesLoops) {
  touch("photos/p.png");
  // The link loop points at its own folder, and again points at photos; again sorts first, so the
  // one photo is found under that path and the loop ends the walk.
  ASSERT_TRUE(QFile::link(dir.filePath("photos"), dir.filePath("photos/loop")));
  ASSERT_TRUE(QFile::link(dir.filePath("photos"), dir.filePath("again")));
  EXPECT_EQ(scan(), (QStringList{"again/p.png"}));
}

// Entries named like photos that are no regular files are named, never
// opened (a pipe would wait for a writer).
TEST_F(FolderScan, NamesWhatIsNotARegularFile) {
  touch("b.png");
  // A fifo, a dangling link, a link to itself and a link to a device all match the masks; each is
  // reported as not a regular file.
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("a.jpg")).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath("c.jpg")));
  ASSERT_TRUE(QFile::link(dir.filePath("d.jpg"), dir.filePath("d.jpg")));
  ASSERT_TRUE(QFile::link("/dev/null", dir.filePath("e.png")));
  EXPECT_EQ(scan(), QStringList{"b.png"});
  EXPECT_EQ(skipped,
            (QStringList{"a.jpg: it is not a regular file", "c.jpg: it is not a regular file",
                         "d.jpg: it is not a regular file", "e.png: it is not a regular file"}));
}

TEST_F(FolderScan, AMissingFolderGivesNothing) {
  // With no callback given, a missing folder simply gives an empty list.
  EXPECT_TRUE(scanFolder(dir.filePath("nope"), looksLikeImage).isEmpty());
}

}  // namespace
}  // namespace reelcraft
