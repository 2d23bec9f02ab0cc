/*
 * Tests VideoWriter end to end by writing real videos in a temporary folder and reading them back
 * with tools outside the writer. ffprobe reports stream facts, ffmpeg decodes pixels, and
 * GStreamer's gst-launch-1.0 is a second player. A writer is opened, given frames with writeFrame
 * and closed with finish; framesWritten counts accepted frames and isOpen is false after finish or
 * a failure. Frames first go to a hidden .part temporary beside the target, which replaces the
 * target only at finish. The tests check that refusals, failures, drops and killed runs leave the
 * old file and no stray temporary.
 */
#include "media/video_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <set>

#include "child_process.h"
#include "media/bitmap_image.h"
#include "media/compressors.h"
#include "media/media_error.h"
#include "media_fixtures.h"

namespace reelcraft {
namespace {

using test::patternImage;

// Builds an AVI format from the four fields the older tests vary; the later fields of VideoFormat
// are left out.
VideoFormat avi(QSize size, int rate, const QString& compressor) {
  return {Container::Avi, compressor, size, rate};
}

// When ffprobe prints nothing for a field, it keeps its initial value: frames stays -1 and the
// strings stay empty, so an unreadable file fails every comparison.
struct StreamFacts {
  QString codec;
  QSize size;
  int frames = -1;
  QString rate;
  QString colorSpace, colorRange, pixelFormat;
};

// What ffprobe finds in the file's video stream, counting the frames by
// decoding them.
StreamFacts probe(const QString& file) {
  // -count_frames makes ffprobe decode the whole stream to fill nb_read_frames rather than read a
  // header count. default=nw=1 prints bare key=value lines.
  const test::ProcessResult result = test::run(
      QStringLiteral("/usr/bin/ffprobe"),
      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
       QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
       QStringLiteral("stream=codec_name,width,height,nb_read_frames,r_frame_rate,color_space,"
                      "color_range,pix_fmt"),
       QStringLiteral("-of"), QStringLiteral("default=nw=1"), file});
  StreamFacts facts;
  for (const QByteArray& line : result.out.split('\n')) {
    const QString text = QString::fromUtf8(line);
    // section(u'=', 1) keeps everything after the first '=', so a rate such as 12/1 arrives whole.
    const QString value = text.section(u'=', 1);
    if (text.startsWith(QStringLiteral("codec_name="))) facts.codec = value;
    if (text.startsWith(QStringLiteral("width="))) facts.size.setWidth(value.toInt());
    if (text.startsWith(QStringLiteral("height="))) facts.size.setHeight(value.toInt());
    if (text.startsWith(QStringLiteral("nb_read_frames="))) facts.frames = value.toInt();
    if (text.startsWith(QStringLiteral("r_frame_rate="))) facts.rate = value;
    if (text.startsWith(QStringLiteral("color_space="))) facts.colorSpace = value;
    if (text.startsWith(QStringLiteral("color_range="))) facts.colorRange = value;
    if (text.startsWith(QStringLiteral("pix_fmt="))) facts.pixelFormat = value;
  }
  return facts;
}

// Every frame as ffmpeg decodes it, in 24-bit blue-green-red bytes.
QByteArray decodeToBgr(const QString& file) {
  // Raw bgr24 output has no header and no row padding: frame after frame, width × 3 bytes per row.
  // bgrBytes builds the same layout from the source images.
  const test::ProcessResult result =
      test::ffmpeg({QStringLiteral("-i"), file, QStringLiteral("-f"), QStringLiteral("rawvideo"),
                    QStringLiteral("-pix_fmt"), QStringLiteral("bgr24"), QStringLiteral("-")});
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  // ffmpeg runs at error verbosity, so any text on stderr is a decoding error, even when the exit
  // code is 0.
  EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
  return result.out;
}

QByteArray bgrBytes(const QImage& image) {
  QByteArray bytes;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      bytes.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p)));
    }
  }
  return bytes;
}

class VideoWriterTest : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir_.filePath(name); }

  // Writes `count` pattern frames and returns what they were, as BGR bytes.
  QByteArray writeVideo(const QString& file, QSize size, int rate, const QString& compressor,
                        int count) {
    return writeVideo(file, avi(size, rate, compressor), count);
  }
  // Frame n uses seed n, so every frame differs. A dropped, repeated or reordered frame then
  // changes the decoded bytes.
  QByteArray writeVideo(const QString& file, const VideoFormat& format, int count) {
    const QSize size = format.size;
    VideoWriter writer;
    writer.open(file, format);
    QByteArray written;
    for (int n = 0; n < count; ++n) {
      const QImage frame = patternImage(size.width(), size.height(), n);
      writer.writeFrame(bitmapView(frame));
      written += bgrBytes(frame);
    }
    EXPECT_EQ(writer.framesWritten(), count);
    writer.finish();
    EXPECT_FALSE(writer.isOpen());
    return written;
  }

  // The reason open() gives, or "" when it succeeds.
  static QString openFailure(const QString& file, QSize size, int rate, const QString& compressor) {
    return openFailure(file, avi(size, rate, compressor));
  }
  static QString openFailure(const QString& file, const VideoFormat& format) {
    VideoWriter writer;
    try {
      writer.open(file, format);
    } catch (const MediaError& error) {
      // Every refusal must name the path passed to open.
      EXPECT_EQ(error.file(), file);
      return error.reason();
    }
    // When open succeeds, the writer is destroyed here unfinished, which must leave no file at the
    // path.
    return {};
  }

  QTemporaryDir dir_;
};

TEST_F(VideoWriterTest, LosslessFramesComeBackByteForByte) {
  // Odd widths make the uncompressed rows need padding; frames under 8 pixels
  // wide are copied before conversion.
  const QSize sizes[] = {{32, 16}, {33, 17}, {35, 9}, {3, 2}};
  for (const char* code : {"dib ", "hfyu"}) {
    for (const QSize size : sizes) {
      const QString file = path(QStringLiteral("lossless.avi"));
      const QByteArray written = writeVideo(file, size, 25, QLatin1String(code), 5);
      const QByteArray decoded = decodeToBgr(file);
      EXPECT_EQ(decoded.size(), written.size()) << code << " " << size.width();
      // Comparing with == rather than EXPECT_EQ keeps a failure from printing both byte arrays.
      EXPECT_TRUE(decoded == written) << code << " " << size.width() << "x" << size.height();
    }
  }
}

TEST_F(VideoWriterTest, EveryListedCompressorWritesAPlayableVideo) {
  const std::vector<CompressorInfo> compressors = availableCompressors();
  for (const CompressorInfo& compressor : compressors) {
    const QString file = path(QStringLiteral("video.avi"));
    writeVideo(file, {64, 48}, 12, compressor.code, 30);
    const StreamFacts facts = probe(file);
    EXPECT_EQ(facts.size, QSize(64, 48)) << compressor.code.toStdString();
    EXPECT_EQ(facts.frames, 30) << compressor.code.toStdString();
    // r_frame_rate is a fraction, so a rate of 12 must read exactly 12/1.
    EXPECT_EQ(facts.rate, QStringLiteral("12/1")) << compressor.code.toStdString();
    const test::ProcessResult decoded =
        test::ffmpeg({QStringLiteral("-i"), file, QStringLiteral("-f"), QStringLiteral("null"),
                      QStringLiteral("-")});
    EXPECT_EQ(decoded.exitCode, 0) << compressor.code.toStdString();
    EXPECT_TRUE(decoded.err.isEmpty())
        << compressor.code.toStdString() << decoded.err.toStdString();
  }
}

// Every container with every compressor it lists: the streams ffprobe finds,
// the colour tags, the index in front of MP4 and MOV, and a second reader
// (GStreamer's demuxers) that plays the file to its end.
TEST_F(VideoWriterTest, EachContainerWritesFilesThatPlayEverywhere) {
  struct Case {
    Container container;
    QSize size;
    const char* colorSpace;  // of the 4:2:0 compressors
  };
  const Case cases[] = {
      {Container::Mp4, {160, 120}, "smpte170m"}, {Container::Mov, {160, 120}, "smpte170m"},
      {Container::Mkv, {160, 120}, "smpte170m"}, {Container::Webm, {160, 120}, "smpte170m"},
      {Container::Mp4, {1280, 720}, "bt709"},    {Container::Webm, {1280, 720}, "bt709"},
  };
  for (const Case& c : cases) {
    const ContainerInfo& info = containerInfo(c.container);
    for (const CompressorInfo& compressor : availableCompressors(c.container)) {
      // At 720 lines only each container's default compressor is written; the full list is tried
      // at 160 × 120.
      if (c.size.height() >= 720 && compressor.code != defaultCompressor(c.container)) continue;
      const std::string what =
          compressor.code.toStdString() + info.extension + " " + std::to_string(c.size.height());
      const QString file = path(QStringLiteral("video") + info.extension);
      writeVideo(file, {c.container, compressor.code, c.size, 12}, 5);
      const StreamFacts facts = probe(file);
      EXPECT_EQ(facts.size, c.size) << what;
      EXPECT_EQ(facts.frames, 5) << what;
      EXPECT_EQ(facts.rate, QStringLiteral("12/1")) << what;
      // Colour tags are checked only for 4:2:0 output: 160 × 120 must be tagged smpte170m and 1280
      // × 720 bt709, both in limited (tv) range.
      if (facts.pixelFormat == QStringLiteral("yuv420p")) {
        EXPECT_EQ(facts.colorSpace, QLatin1String(c.colorSpace)) << what;
        EXPECT_EQ(facts.colorRange, QStringLiteral("tv")) << what;
      }
      QFile written(file);
      ASSERT_TRUE(written.open(QIODevice::ReadOnly));
      const QByteArray bytes = written.readAll();
      if (c.container == Container::Mp4 || c.container == Container::Mov) {
        // The moov index must come before the mdat media data, so a player can start before it has
        // the whole file.
        EXPECT_LT(bytes.indexOf("moov"), bytes.indexOf("mdat")) << what << ": no fast start";
      }
      // decodebin chooses a demuxer and decoder itself, and fakesink discards the frames. Exit
      // code 0 means GStreamer played the file to its end.
      const test::ProcessResult played =
          test::run(QStringLiteral("/usr/bin/gst-launch-1.0"),
                    {QStringLiteral("-q"), QStringLiteral("filesrc"),
                     QStringLiteral("location=") + file, QStringLiteral("!"),
                     QStringLiteral("decodebin"), QStringLiteral("!"), QStringLiteral("fakesink")});
      EXPECT_EQ(played.exitCode, 0) << what << played.err.toStdString();
    }
  }
}

TEST_F(VideoWriterTest, TheQualityLevelsAndTheBitRateReachTheEncoder) {
  for (const auto& [container, code] :
       {std::pair{Container::Avi, defaultCompressor(Container::Avi)},
        std::pair{Container::Mp4, defaultCompressor(Container::Mp4)},
        std::pair{Container::Webm, defaultCompressor(Container::Webm)},
        std::pair{Container::Mkv, QStringLiteral("av01")}}) {
    const std::string what = code.toStdString();
    const QString file = path(QStringLiteral("q") + containerInfo(container).extension);
    std::map<int, qint64> sizes;
    for (const Quality quality : {Quality::High, Quality::Standard, Quality::Small}) {
      // The same path is rewritten for each level, and its size is recorded after each write.
      writeVideo(file, {container, code, {160, 120}, 12, quality}, 6);
      sizes[int(quality)] = QFileInfo(file).size();
    }
    // File sizes must fall strictly from High to Standard to Small, so each level reaches the
    // encoder.
    EXPECT_GT(sizes[int(Quality::High)], sizes[int(Quality::Standard)]) << what;
    EXPECT_GT(sizes[int(Quality::Standard)], sizes[int(Quality::Small)]) << what;
    // A low bit rate wins over the quality level.
    writeVideo(file, {container, code, {160, 120}, 12, Quality::High, 20}, 6);
    EXPECT_LT(QFileInfo(file).size(), sizes[int(Quality::High)]) << what;
  }
}

TEST_F(VideoWriterTest, EachContainerListsOnlyWhatItCanHold) {
  struct Case {
    Container container;
    QStringList codes;  // the default first
  };
  const Case cases[] = {
      {Container::Mp4, {"x264", "x265", "av01"}},
      {Container::Mov, {"x264", "x265"}},
      {Container::Webm, {"vp09", "av01"}},
      {Container::Mkv, {"x264", "mp42", "mjpg", "xvid", "hfyu", "x265", "vp09", "av01"}},
  };
  for (const Case& c : cases) {
    QStringList codes;
    for (const CompressorInfo& compressor : availableCompressors(c.container))
      codes += compressor.code;
    // Order matters: the list must match exactly, and its first entry must be the default.
    EXPECT_EQ(codes, c.codes) << containerInfo(c.container).name;
    EXPECT_EQ(defaultCompressor(c.container), c.codes.front());
  }
  // One that the container cannot hold, and an odd size for a 4:2:0 one, are
  // refused before any file exists.
  const QString file = path(QStringLiteral("refused.mp4"));
  // A compressor the container cannot hold is refused by name of the format, both for MP4 and for
  // WebM.
  EXPECT_TRUE(openFailure(file, {Container::Mp4, "vp09", {160, 120}, 25})
                  .contains(QStringLiteral("cannot be written in the MP4 format")));
  EXPECT_TRUE(openFailure(file, {Container::Webm, "mp42", {160, 120}, 25})
                  .contains(QStringLiteral("cannot be written in the WebM format")));
  // An odd width is refused for x264, which writes 4:2:0.
  EXPECT_TRUE(openFailure(file, {Container::Mp4, "x264", {161, 120}, 25})
                  .contains(QStringLiteral("even frame width and height")));
  // av01 and x265 have minimum frame sizes; the reason states the minimum and then the size that
  // was asked for.
  EXPECT_TRUE(openFailure(file, {Container::Mp4, "av01", {160, 48}, 25})
                  .contains(QStringLiteral("needs frames of at least 64 x 64, and 160 x 48")));
  EXPECT_TRUE(openFailure(file, {Container::Mp4, "x265", {64, 128}, 25})
                  .contains(QStringLiteral("needs frames of at least 96 x 96, and 64 x 128")));
  // After all five refusals no file exists, so each was refused before anything was created.
  EXPECT_FALSE(QFileInfo::exists(file));
}

// A writer dropped before its first frame or after it, as a stopped
// conversion drops it, closes every encoder without waiting on it.
TEST_F(VideoWriterTest, AWriterDroppedUnfinishedClosesEveryEncoder) {
  for (const CompressorInfo& compressor : availableCompressors(Container::Mkv)) {
    for (const int frames : {0, 1}) {
      // Each writer is destroyed unfinished at the end of its iteration; the test passes only if
      // that destruction returns for every compressor, with 0 and 1 frames written.
      VideoWriter writer;
      writer.open(path(QStringLiteral("dropped.mkv")),
                  {Container::Mkv, compressor.code, {96, 96}, 12});
      for (int n = 0; n < frames; ++n) writer.writeFrame(bitmapView(patternImage(96, 96)));
      EXPECT_EQ(writer.framesWritten(), frames) << compressor.code.toStdString();
    }
  }
}

TEST_F(VideoWriterTest, TheDefaultCompressorIsMsMpeg4Version2) {
  const QString file = path(QStringLiteral("default.avi"));
  writeVideo(file, {800, 600}, 25, QLatin1String(kDefaultCompressor), 3);
  // ffprobe names the codec behind the default compressor code.
  EXPECT_EQ(probe(file).codec, QStringLiteral("msmpeg4v2"));
}

TEST_F(VideoWriterTest, TheCompressorListHasTheUsualCodes) {
  const std::vector<CompressorInfo> compressors = availableCompressors();
  ASSERT_FALSE(compressors.empty());
  EXPECT_EQ(compressors.front().code, QStringLiteral("mp42"));
  QStringList codes;
  for (const CompressorInfo& compressor : compressors) {
    // Codes are four-character lowercase tags; "dib " is padded with a space to reach four.
    EXPECT_EQ(compressor.code.size(), 4);
    EXPECT_EQ(compressor.code, compressor.code.toLower());
    EXPECT_FALSE(compressor.description.isEmpty());
    codes += compressor.code;
  }
  // The platform's FFmpeg has every encoder of the list.
  EXPECT_EQ(codes, (QStringList{"mp42", "dib ", "mjpg", "xvid", "x264", "hfyu"}));
}

TEST_F(VideoWriterTest, RefusesBadSettingsBeforeCreatingTheFile) {
  const QString file = path(QStringLiteral("refused.avi"));
  struct Case {
    QSize size;
    int rate;
    QString compressor;
    QString reason;
  };
  const Case cases[] = {
      {{801, 600}, 25, QStringLiteral("mp42"), QStringLiteral("even frame width and height")},
      {{800, 601}, 25, QStringLiteral("x264"), QStringLiteral("even frame width and height")},
      {{801, 600}, 25, QStringLiteral("mjpg"), QStringLiteral("even frame width")},
      {{800, 600}, 25, QStringLiteral("abcd"), QStringLiteral("unknown")},
      {{800, 600}, 25, QStringLiteral("MP42"), QStringLiteral("unknown")},
      {{800, 600}, 0, QStringLiteral("mp42"), QStringLiteral("frame rate")},
      {{0, 600}, 25, QStringLiteral("dib "), QStringLiteral("frame size")},
  };
  for (const Case& c : cases) {
    const QString reason = openFailure(file, c.size, c.rate, c.compressor);
    EXPECT_TRUE(reason.contains(c.reason))
        << c.compressor.toStdString() << ": " << reason.toStdString();
    // No case may leave a file, so validation happens before anything is created.
    EXPECT_FALSE(QFileInfo::exists(file)) << c.compressor.toStdString();
  }
  // Odd sizes are fine where nothing is subsampled.
  EXPECT_EQ(openFailure(file, {801, 601}, 25, QStringLiteral("dib ")), QString());
  EXPECT_FALSE(QFileInfo::exists(file)) << "an unfinished writer leaves no file";
}

TEST_F(VideoWriterTest, AFileThatCannotBeCreatedIsReported) {
  const QString plainFile = path(QStringLiteral("not-a-folder"));
  QFile(plainFile).open(QIODevice::WriteOnly);
  QDir(dir_.path()).mkdir(QStringLiteral("folder.avi"));
  // Three paths that cannot be created: a missing parent folder, a parent that is a plain file,
  // and a target that is a folder.
  const QString cases[] = {
      path(QStringLiteral("missing/video.avi")),
      plainFile + QStringLiteral("/video.avi"),
      path(QStringLiteral("folder.avi")),
  };
  for (const QString& file : cases) {
    const QString reason = openFailure(file, {64, 48}, 25, QStringLiteral("mp42"));
    EXPECT_FALSE(reason.isEmpty()) << file.toStdString();
  }
  // The existing folder at the target path must survive the failed open.
  EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.avi"))).isDir());

  const QString locked = path(QStringLiteral("locked"));
  QDir(dir_.path()).mkdir(QStringLiteral("locked"));
  ::chmod(QFile::encodeName(locked).constData(), 0555);
  test::openToOthers(dir_.path());
  const QByteArray reason = test::asUnprivilegedUser([&] {
    return openFailure(locked + QStringLiteral("/video.avi"), {64, 48}, 25, QStringLiteral("mp42"))
        .toUtf8();
  });
  EXPECT_TRUE(reason.contains("Permission denied")) << reason.toStdString();
}

TEST_F(VideoWriterTest, AFullDiskLeavesTheOldFileAndNoHalfWrittenOne) {
  // A file size limit stands in for the full disk: writes beyond it fail.
  const QString file = path(QStringLiteral("full.avi"));
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old video");
  }
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ is ignored, so a write past the limit fails with an error instead of the signal ending
  // the test process; the error's text is "File too large".
  const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // The limit is 256 KiB, far below the 5.6 MB the frames need, so writing fails partway through.
  limited.rlim_cur = 256 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

  QString reason;
  {
    VideoWriter writer;
    try {
      writer.open(file, avi({160, 120}, 25, QStringLiteral("dib ")));
      const QImage frame = patternImage(160, 120);
      for (int n = 0; n < 100; ++n) writer.writeFrame(bitmapView(frame));  // 5.6 MB
      writer.finish();
    } catch (const MediaError& error) {
      reason = error.reason();
      // A failure while writing must leave the writer closed.
      EXPECT_FALSE(writer.isOpen());
    }
  }
  // The limit and handler are restored before any of the checks below, so a failed assertion
  // cannot leave them in place for later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previousHandler);

  EXPECT_TRUE(reason.contains(QStringLiteral("File too large"))) << reason.toStdString();
  QFile old(file);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "the old video");
  // Hidden files are listed too, so a leftover .part temporary would show beside full.avi.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"full.avi"});
}

// Until finish() the frames go to a hidden temporary beside the path; the
// path changes only then, and a writer dropped unfinished leaves it alone.
TEST_F(VideoWriterTest, ThePathChangesOnlyWhenTheVideoIsFinished) {
  const QString file = path(QStringLiteral("video.avi"));
  // Temporaries are named after the target: a leading dot, the target's name, a varying part and
  // .part.
  const auto temporaries = [&] {
    return QDir(dir_.path())
        .entryList({QStringLiteral(".video.avi.*.part")}, QDir::Files | QDir::Hidden);
  };
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old video");
  }
  {
    VideoWriter writer;
    writer.open(file, avi({64, 48}, 25, QStringLiteral("mp42")));
    writer.writeFrame(bitmapView(patternImage(64, 48)));
    // While the writer is open, exactly one temporary exists and the old file is untouched.
    EXPECT_EQ(temporaries().size(), 1);
  }
  // The writer dropped unfinished at the end of the block removes its temporary.
  EXPECT_EQ(temporaries(), QStringList());
  QFile old(file);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "the old video");
  old.close();

  // A finished write replaces the old file and leaves no temporary.
  writeVideo(file, {64, 48}, 25, QStringLiteral("mp42"), 3);
  EXPECT_EQ(probe(file).frames, 3);
  EXPECT_EQ(temporaries(), QStringList());
}

TEST_F(VideoWriterTest, AFrameOfTheWrongSizeIsRefusedAndTheVideoGoesOn) {
  const QString file = path(QStringLiteral("sizes.avi"));
  VideoWriter writer;
  writer.open(file, avi({64, 48}, 25, QStringLiteral("mp42")));
  writer.writeFrame(bitmapView(patternImage(64, 48)));
  EXPECT_THROW(writer.writeFrame(bitmapView(patternImage(48, 64))), MediaError);
  writer.writeFrame(bitmapView(patternImage(64, 48, 1)));
  writer.finish();
  EXPECT_EQ(probe(file).frames, 2);
}

TEST_F(VideoWriterTest, WritesFromABitmapWithARowStride) {
  // A view into a wider bitmap: only the viewed columns are frame pixels.
  Bitmap wide(40, 10, 0xFF102030u);
  // The view has the bitmap's 40-pixel stride but is 30 wide, so only the first 30 columns of each
  // row are frame pixels.
  const ConstBitmapView view{wide.data(), wide.width(), 30, 10};
  const QString file = path(QStringLiteral("stride.avi"));
  VideoWriter writer;
  writer.open(file, avi({30, 10}, 25, QStringLiteral("dib ")));
  writer.writeFrame(view);
  writer.finish();
  EXPECT_EQ(decodeToBgr(file), bgrBytes(test::solidImage(30, 10, 0xFF102030u)));
}

QStringList temporariesIn(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
}

// A link to the video is followed: the file it points to is replaced, keeps
// its permissions, and the link stays a link.
TEST_F(VideoWriterTest, TheFileALinkPointsToIsReplacedAndKeepsItsPermissions) {
  QDir(dir_.path()).mkdir(QStringLiteral("videos"));
  const QString target = path(QStringLiteral("videos/show.avi"));
  {
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old video");
  }
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
  const QString link = path(QStringLiteral("link.avi"));
  // The link's target is relative, so it resolves against the link's own folder.
  ASSERT_TRUE(QFile::link(QStringLiteral("videos/show.avi"), link));

  writeVideo(link, {64, 48}, 25, QStringLiteral("mp42"), 2);
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(probe(target).frames, 2);
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
  // The mode bits of the replaced file must still be 0640.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(temporariesIn(dir_.path()), QStringList());
  // Neither the link's folder nor the target's folder may keep a temporary.
  EXPECT_EQ(temporariesIn(path(QStringLiteral("videos"))), QStringList());
}

// A name as long as a name may be: the temporary's name is shortened to fit.
TEST_F(VideoWriterTest, TheLongestNameIsWritten) {
  // 251 v's plus ".avi" make 255 characters, the usual upper limit for one file name, so the
  // temporary's longer name must be shortened.
  const QString file = path(QString(251, u'v') + QStringLiteral(".avi"));
  writeVideo(file, {64, 48}, 25, QStringLiteral("mp42"), 2);
  EXPECT_EQ(probe(file).frames, 2);
  EXPECT_EQ(temporariesIn(dir_.path()), QStringList());
}

// A writer in a child process that stops after its first frame until it is
// killed; its pid once the frame is written.
pid_t writerThatHangs(const QString& file) {
  int ready[2];
  // The pipe lets the parent wait until the child has written its frame, and so until its
  // temporary exists.
  if (::pipe(ready) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    VideoWriter writer;
    writer.open(file, avi({64, 48}, 25, QStringLiteral("mp42")));
    writer.writeFrame(bitmapView(patternImage(64, 48)));
    (void)!::write(ready[1], "w", 1);
    // The child never returns, so it never runs the rest of the test; only a signal ends it.
    for (;;) ::pause();
  }
  char byte = 0;
  (void)!::read(ready[0], &byte, 1);
  ::close(ready[0]);
  ::close(ready[1]);
  return child;
}

// The modification times of the temporaries in `folder`, by name.
std::map<QString, time_t> temporaryTimes(const QString& folder) {
  std::map<QString, time_t> times;
  for (const QString& name : temporariesIn(folder)) {
    struct stat status {};
    if (::stat(QFile::encodeName(folder + u'/' + name).constData(), &status) == 0)
      times[name] = status.st_mtime;
  }
  return times;
}

void setTime(const QString& file, time_t time) {
  // Both the access and modification times are set to `time`, with zero nanoseconds.
  const struct timespec times[2] = {{time, 0}, {time, 0}};
  ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0);
}

// The temporary of a run killed outright is removed by the next run to the
// same output; that of a run still alive is not. (Their names and inodes may
// come again: the runs are told apart by the times the test gives them.)
TEST_F(VideoWriterTest, ANewRunRemovesTheTemporariesOfDeadRunsOnly) {
  // Two distinct fixed times mark which run a temporary belongs to.
  constexpr time_t kKilled = 946684800, kAlive = 978307200;
  const QString file = path(QStringLiteral("video.avi"));
  // Once this returns, the first run's temporary exists and is marked with kKilled.
  const pid_t killed = writerThatHangs(file);
  ASSERT_GT(killed, 0);
  ASSERT_EQ(temporariesIn(dir_.path()).size(), 1);
  setTime(path(temporariesIn(dir_.path()).front()), kKilled);
  const pid_t alive = writerThatHangs(file);
  ASSERT_GT(alive, 0);
  ::kill(killed, SIGKILL);
  ::waitpid(killed, nullptr, 0);
  for (const auto& [name, time] : temporaryTimes(dir_.path())) {
    // Every temporary not marked as the killed run's belongs to the live run.
    if (time != kKilled) setTime(path(name), kAlive);
  }

  VideoWriter writer;
  // Opening the same output must remove the dead run's temporary and keep the live run's, while
  // adding its own.
  writer.open(file, avi({64, 48}, 25, QStringLiteral("mp42")));
  std::multiset<time_t> during;
  for (const auto& [name, time] : temporaryTimes(dir_.path())) during.insert(time);
  EXPECT_EQ(during.size(), 2u);  // the live run's and this one's
  EXPECT_EQ(during.count(kKilled), 0u);
  EXPECT_EQ(during.count(kAlive), 1u);
  // discard abandons this writer's output, so only the live run's temporary is left.
  writer.discard();

  ::kill(alive, SIGKILL);
  ::waitpid(alive, nullptr, 0);
  // Once the second run is also dead, a full write removes its temporary as well, leaving none.
  writeVideo(file, {64, 48}, 25, QStringLiteral("mp42"), 1);
  EXPECT_EQ(temporariesIn(dir_.path()), QStringList());
}

// The folder renamed while the video is written: the finish fails, and the
// temporary is removed where the folder went. The folder made read-only:
// the temporary cannot be removed, and the error says so.
TEST_F(VideoWriterTest, AFailedFinishRemovesTheTemporaryOrSaysItStays) {
  QDir(dir_.path()).mkdir(QStringLiteral("before"));
  const QString file = path(QStringLiteral("before/video.avi"));
  QString reason;
  {
    VideoWriter writer;
    writer.open(file, avi({64, 48}, 25, QStringLiteral("mp42")));
    writer.writeFrame(bitmapView(patternImage(64, 48)));
    // The folder is renamed while the writer holds a temporary inside it, so replacing the target
    // at finish cannot find the path.
    ASSERT_TRUE(QDir(dir_.path()).rename(QStringLiteral("before"), QStringLiteral("after")));
    try {
      writer.finish();
    } catch (const MediaError& e) {
      reason = e.reason();
    }
  }
  // The reason is exactly the system's text for a missing path, and the temporary must be gone
  // from the renamed folder.
  EXPECT_EQ(reason, QStringLiteral("No such file or directory"));
  EXPECT_EQ(temporariesIn(path(QStringLiteral("after"))), QStringList());

  const QString shared = path(QStringLiteral("shared"));
  QDir(dir_.path()).mkdir(QStringLiteral("shared"));
  ::chmod(QFile::encodeName(shared).constData(), 0777);
  test::openToOthers(dir_.path());
  const QByteArray result = test::asUnprivilegedUser([&] {
    const QString folder = shared + QStringLiteral("/locked");
    QDir().mkdir(folder);
    VideoWriter writer;
    writer.open(folder + QStringLiteral("/video.avi"), avi({64, 48}, 25, QStringLiteral("mp42")));
    writer.writeFrame(bitmapView(patternImage(64, 48)));
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    try {
      writer.finish();
    } catch (const MediaError& e) {
      return (e.reason() + u'|' + temporariesIn(folder).join(u',')).toUtf8();
    }
    return QByteArray("finished");
  });
  // The reason gives the error, then the temporary's full path and the error that kept it. The
  // text after '|' shows the temporary is still in the folder.
  EXPECT_TRUE(result.startsWith("Permission denied; its temporary file " +
                                QFile::encodeName(shared) + "/locked/.video.avi."))
      << result.toStdString();
  EXPECT_TRUE(result.contains(".part stays: Permission denied|.video.avi."))
      << result.toStdString();
}

}  // namespace
}  // namespace reelcraft
