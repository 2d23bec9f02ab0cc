#pragma once

// Small fixtures the media tests make at run time: pictures with a pattern
// that shows where every pixel went, files in a temporary folder, and the
// ffmpeg and ffprobe programs as an independent reader of what we write.

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace reelcraft::test {

// A picture whose pixels all differ from their neighbours; `seed` varies it.
inline QImage patternImage(int width, int height, int seed = 0) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.setPixel(
          x, y,
          qRgb((x * 7 + seed * 13) & 255, (y * 11 + seed * 5) & 255, (x * y + seed * 3) & 255));
    }
  }
  return image;
}

inline QImage solidImage(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

struct ProcessResult {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

// Runs the program to its end with the arguments, keeping what it printed.
// A plain fork and exec rather than QProcess, whose way of starting a child
// keeps ThreadSanitizer from following the locks of the tests' threads after
// it.
inline ProcessResult run(const QString& program, const QStringList& arguments) {
  std::vector<QByteArray> words{QFile::encodeName(program)};
  for (const QString& argument : arguments) words.push_back(argument.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  ProcessResult result;
  // Both pipes at once, so that a child filling one never waits for us.
  pollfd pipes[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  QByteArray* texts[2] = {&result.out, &result.err};
  char buffer[65536];
  for (int open = 2; open > 0 && ::poll(pipes, 2, -1) > 0;) {
    for (int i = 0; i < 2; ++i) {
      if (pipes[i].fd < 0 || !pipes[i].revents) continue;
      const ssize_t n = ::read(pipes[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, n);
      } else {
        ::close(pipes[i].fd);
        pipes[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline ProcessResult ffmpeg(QStringList arguments) {
  arguments.prepend(QStringLiteral("error"));
  arguments.prepend(QStringLiteral("-v"));
  arguments.prepend(QStringLiteral("-nostdin"));
  return run(QStringLiteral("/usr/bin/ffmpeg"), arguments);
}

// Average absolute difference per channel between two images of one size.
inline double meanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  }
  return sum / (3.0 * a.width() * a.height());
}

}  // namespace reelcraft::test
