#include "app/show_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "full_disk.h"

namespace reelcraft {
namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a comparison against it
// reports the mismatch instead of stopping the test here.
QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folders first, so nested names such as photos/sub/ü.png work; ASSERT_TRUE
// inside a void helper returns only from this helper, not from the calling test.
void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

class ShowFileTest : public ::testing::Test {
 protected:
  // Absolute name inside the per-test temporary folder; shows, photos and outputs all live there,
  // so the relative forms in the file resolve against it.
  QString path(const QString& name) const { return dir.filePath(name); }
  // A photo file (its content does not matter to the show file).
  QString photo(const QString& name) {
    write(path(name), "photo");
    return path(name);
  }
  // Passed to every read; the bad-values test shows that a show without an output file takes this
  // file name.
  Settings fallback() const {
    Settings s = SettingsStore::defaults();
    s.fileName = "/videos/fallback.avi";
    return s;
  }
  // Parses as if the text were the file show.reelshow in the temporary folder, so a slide's a.jpg
  // resolves to the file made with photo("a.jpg").
  LoadedShow read(const QByteArray& json) const {
    return showFromJson(json, path("show.reelshow"), fallback());
  }
  // Turns a ShowFileError into its message and a successful read into "no error", so the error
  // cases compare as plain strings in one table; other exceptions still propagate.
  QString readError(const QByteArray& json) const {
    try {
      read(json);
    } catch (const ShowFileError& e) {
      return e.message();
    }
    return "no error";
  }

  // Removed together with the fixture, so each test starts with an empty folder.
  QTemporaryDir dir;
};

TEST_F(ShowFileTest, SavedAndOpenedKeepsEveryValueAndUnknownFields) {
  Show show;
  // One music track lies under the show's folder and one outside it, so the written file must hold
  // one relative and one absolute path.
  show.output = {path("out/show.mkv"),
                 "ffv1",
                 30,
                 {640, 360},
                 Quality::Small,
                 900,
                 {{path("music/a.flac"), "/elsewhere/b.mp3"}, true, 1.5, 0, true, true}};
  // A space and a non-ASCII character in photo names check that paths survive the relative round
  // trip.
  show.slides.push_back({{8.0f, 4.0f, 5}, photo("photos/a b.jpg")});
  show.slides.push_back({{0.01f, 0.0f, 0}, photo("photos/sub/ü.png")});
  // Effect 172 is the top of its 0 to 172 range and must come back unchanged; /elsewhere/c.jpg
  // does not exist, so the slide is kept but its photo is listed as missing.
  show.slides.push_back({{2.25f, 1.1f, 172}, "/elsewhere/c.jpg"});
  show.slides.back().unknownFields.insert("rating", 5);
  show.slides[0].motion = {MotionKind::PanUp, 0.3f, MotionEasing::Smooth};
  // A line break and a right-to-left script in the caption must survive JSON escaping and come
  // back equal.
  show.slides[1].caption = {"Tag eins\nשלום",
                            CaptionVertical::Top,
                            CaptionHorizontal::Right,
                            0.1f,
                            0x80FF0000u,
                            CaptionEdge::Shadow,
                            true};
  // These unknown entries reuse names the format writes itself (caption, music), and they must
  // still come back equal next to the known objects of the same name.
  show.slides[1].unknownFields.insert("caption", QJsonObject{{"font", "Serif"}});
  show.unknownFields.insert("music", QJsonObject{{"track", "song.flac"}});
  show.unknownOutputFields.insert("preset", "phone");
  show.unknownOutputFields.insert("music", QJsonObject{{"duck", true}});

  const QString file = path("show.reelshow");
  writeShowFile(file, show);
  const LoadedShow loaded = readShowFile(file, fallback());
  EXPECT_EQ(loaded.show.slides, show.slides);
  EXPECT_EQ(loaded.show.unknownFields, show.unknownFields);
  EXPECT_EQ(loaded.show.unknownOutputFields, show.unknownOutputFields);
  const OutputOptions& output = loaded.show.output;
  EXPECT_EQ(output.fileName, show.output.fileName);
  EXPECT_EQ(output.compressor, show.output.compressor);
  EXPECT_EQ(output.frameRate, show.output.frameRate);
  EXPECT_EQ(output.resolution, show.output.resolution);
  EXPECT_EQ(output.quality, show.output.quality);
  EXPECT_EQ(output.bitRate, show.output.bitRate);
  EXPECT_EQ(output.soundtrack, show.output.soundtrack);
  // A valid round trip gives no warnings; if any appear they are printed one per line.
  EXPECT_TRUE(loaded.warnings.isEmpty()) << loaded.warnings.join('\n').toStdString();
  EXPECT_EQ(loaded.missingPhotos, QStringList{"/elsewhere/c.jpg"});

  // Human-readable: paths under the show's folder are relative, durations
  // have the decimals the list shows.
  const QJsonObject root = QJsonDocument::fromJson(contents(file)).object();
  // The version is written as a string; the error test shows that a number there cannot be read.
  EXPECT_EQ(root["version"].toString(), "1.0");
  EXPECT_EQ(root["output"].toObject()["file"].toString(), "out/show.mkv");
  EXPECT_EQ(root["output"].toObject()["music"].toObject()["tracks"].toArray(),
            (QJsonArray{"music/a.flac", "/elsewhere/b.mp3"}));
  const QJsonArray slides = root["slides"].toArray();
  EXPECT_EQ(slides[0].toObject()["photo"].toString(), "photos/a b.jpg");
  EXPECT_EQ(slides[2].toObject()["photo"].toString(), "/elsewhere/c.jpg");
  // A float 1.1f printed at full precision would show many more digits; matching the trailing
  // newline also depends on the indented layout.
  EXPECT_TRUE(contents(file).contains("\"transitionTime\": 1.1\n")) << contents(file).constData();
}

// Paths are stored relative to the show's folder, so renaming the whole folder still finds the
// photos and the output file.
TEST_F(ShowFileTest, AMovedShowFolderStillFindsItsPhotos) {
  Show show;
  show.output = {path("trip/trip.avi"), "mp42", 25, {800, 600}};
  show.slides.push_back({{8.0f, 4.0f, 5}, photo("trip/a.jpg")});
  show.slides.push_back({{8.0f, 4.0f, 5}, photo("trip/days/b.jpg")});
  writeShowFile(path("trip/trip.reelshow"), show);
  // The rename comes after the write, so the reader only ever sees the new location.
  ASSERT_TRUE(QDir().rename(path("trip"), path("moved")));

  const LoadedShow loaded = readShowFile(path("moved/trip.reelshow"), fallback());
  ASSERT_EQ(loaded.show.slides.size(), 2u);
  EXPECT_EQ(loaded.show.slides[0].path, path("moved/a.jpg"));
  EXPECT_EQ(loaded.show.slides[1].path, path("moved/days/b.jpg"));
  EXPECT_EQ(loaded.show.output.fileName, path("moved/trip.avi"));
  EXPECT_TRUE(loaded.missingPhotos.isEmpty());
}

TEST_F(ShowFileTest, ATextThatCannotBeOpenedSaysWhereAndWhy) {
  struct Case {
    QByteArray json;
    QString message;
  };
  const QString file = path("show.reelshow");
  const Case cases[] = {
      {"{\n  \"format\": \"Reelcraft show\",\n  \"version\": \"1.0\"\n  \"slides\": []\n}",
       "The show file " + file + " is damaged at line 4, column 4: unterminated object."},
      {"{\"format\": \"Reelcraft show\", \"versión\": \"1.0\",",
       "The show file " + file + " is damaged at line 1, column 47: unterminated object."},
      {"", "The show file " + file + " is damaged at line 1, column 1: illegal value."},
      {"[1, 2]", file + " is not a Reelcraft show."},
      {"{\"format\": \"Other\", \"version\": \"1.0\"}", file + " is not a Reelcraft show."},
      {"{\"format\": \"Reelcraft show\", \"version\": 1}",
       "The show file " + file + " has no version that can be read."},
      {"{\"format\": \"Reelcraft show\", \"version\": \"2.3\", \"slides\": []}",
       "The show file " + file +
           " is of version 2.3, written by a later Reelcraft; this one reads versions up to "
           "1.x."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(readError(c.json).toStdString(), c.message.toStdString()) << c.json.constData();
  // A later minor version is read.
  EXPECT_EQ(read("{\"format\": \"Reelcraft show\", \"version\": \"1.7\"}").show.slides.size(), 0u);
}

TEST_F(ShowFileTest, ValuesOutsideTheirBoundsTakeTheirDefaultsWithAWarning) {
  const QString a = photo("a.jpg");
  // The compressor "dib " keeps its trailing space exactly; only values out of range or of the
  // wrong type are replaced.
  const LoadedShow loaded = read(R"({"format": "Reelcraft show", "version": "1.0",
    "output": {"frameRate": 5000, "width": "wide", "height": 240.5, "compressor": "dib "},
    "slides": [
      {"photo": "a.jpg", "photoTime": -1, "effect": 173, "transitionTime": 2},
      {"photoTime": 3},
      {"photo": "a.jpg", "effect": 7.5},
      {"photo": "a.jpg"},
      {"photo": "a.jpg", "motion": {"kind": "random", "amount": 0.6},
       "caption": {"text": "x", "vertical": "up", "colour": "white", "fade": 1}}
    ]})");
  // Warnings follow document order, output first, then slides numbered from 1 as in the file.
  // Slide 2 is dropped, yet later slides keep their file numbers (3 and 5). Non-integers such as
  // 240.5 and 7.5, strings and a number given for fade all count as unreadable.
  EXPECT_EQ(loaded.warnings, (QStringList{
                                 "output: \"frameRate\" is 5000, not within 1 to 1000; 25 is used",
                                 "output: \"width\" cannot be read; 800 is used",
                                 "output: \"height\" cannot be read; 600 is used",
                                 "slide 1: \"photoTime\" is -1, not within 0 to 10000; 8 is used",
                                 "slide 1: \"effect\" is 173, not within 0 to 172; 5 is used",
                                 "slide 2: it has no photo and is left out",
                                 "slide 3: \"effect\" cannot be read; 5 is used",
                                 "slide 5: motion: \"kind\" is not one of none, zoomin, zoomout, "
                                 "panleft, panright, panup, pandown; none is used",
                                 "slide 5: motion: \"amount\" is 0.6, not within 0 to 0.5; 0.15 "
                                 "is used",
                                 "slide 5: caption: \"vertical\" is not one of top, middle, "
                                 "bottom; bottom is used",
                                 "slide 5: caption: \"colour\" is not a colour such as #ffffff; "
                                 "#ffffff is used",
                                 "slide 5: caption: \"fade\" cannot be read; false is used",
                             }));
  const Show& show = loaded.show;
  EXPECT_EQ(show.output.compressor, "dib ");
  EXPECT_EQ(show.output.frameRate, 25);
  EXPECT_EQ(show.output.resolution, QSize(800, 600));
  EXPECT_EQ(show.output.fileName, "/videos/fallback.avi");
  ASSERT_EQ(show.slides.size(), 4u);
  // Index 3 is the fifth slide of the JSON; the values named in its warnings equal a default
  // SlideMotion and a Caption holding only the text.
  EXPECT_EQ(show.slides[3].motion, SlideMotion{});
  EXPECT_EQ(show.slides[3].caption, Caption{"x"});
  // The first slide keeps its valid transitionTime of 2, while photoTime -1 and effect 173 become
  // 8 and 5.
  EXPECT_EQ(SlideValues(show.slides[0]), (SlideValues{8.0f, 2.0f, 5}));
  // What a slide lacks comes from the new-slide defaults.
  EXPECT_EQ(SlideValues(show.slides[2]), (SlideValues{8.0f, 4.0f, 5}));
  EXPECT_EQ(show.slides[2].path, a);
}

TEST_F(ShowFileTest, MissingPhotosAreKeptAndListedOnce) {
  const QString a = photo("a.jpg");
  const LoadedShow loaded = read(R"({"format": "Reelcraft show", "version": "1.0", "slides": [
      {"photo": "gone.jpg"}, {"photo": "a.jpg"}, {"photo": "/no/where.png"}, {"photo": "gone.jpg"}
    ]})");
  EXPECT_EQ(loaded.show.slides.size(), 4u);
  EXPECT_EQ(loaded.missingPhotos, (QStringList{path("gone.jpg"), "/no/where.png"}));
}

TEST_F(ShowFileTest, AFileThatIsNoShowFileIsRefused) {
  // A folder with a show's name checks that the reader looks at the file type, not only at
  // existence.
  ASSERT_TRUE(QDir().mkpath(path("folder.reelshow")));
  const auto error = [&](const QString& file) {
    try {
      readShowFile(file, fallback());
    } catch (const ShowFileError& e) {
      return e.message();
    }
    return QString("no error");
  };
  EXPECT_EQ(error(path("none.reelshow")),
            "Cannot open the show " + path("none.reelshow") + ": it does not exist.");
  EXPECT_EQ(error(path("folder.reelshow")),
            "Cannot open the show " + path("folder.reelshow") + ": it is not a regular file.");
}

TEST(ShowFileOnAFullDisk, TheOldFileStaysAsItWas) {
  const test::FullDisk disk;
  if (!disk.skipReason().empty()) GTEST_SKIP() << disk.skipReason();
  const QString file = disk.filePath("show.reelshow");
  Show show;
  show.output = {"/v/a.avi", "mp42", 25, {800, 600}};
  // Written before the disk is filled, giving the contents the failed save must leave alone.
  writeShowFile(file, show);
  const QByteArray before = contents(file);
  ASSERT_TRUE(disk.fill());
  // 2000 slides make the new text much larger than the saved one, so writing it needs space the
  // filled disk lacks.
  for (int i = 0; i < 2000; ++i) show.slides.push_back({{8.0f, 4.0f, 5}, "/p/photo.jpg"});
  try {
    writeShowFile(file, show);
    ADD_FAILURE() << "saved on a full disk";
  } catch (const ShowFileError& e) {
    EXPECT_TRUE(e.message().contains("No space left on device")) << e.what();
  }
  EXPECT_EQ(contents(file), before);
}

}  // namespace
}  // namespace reelcraft
