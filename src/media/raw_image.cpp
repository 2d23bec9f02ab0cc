#include <libraw/libraw.h>

#include <memory>

#include "media/image_decoders_p.h"

namespace reelcraft::decoders {

namespace {

using ProcessedImagePtr =
    std::unique_ptr<libraw_processed_image_t,
                    decltype([](libraw_processed_image_t* p) { LibRaw::dcraw_clear_mem(p); })>;

// LibRaw reports damaged or missing data through this callback and goes on
// with zeros; the photo is then treated as damaged.
void noteDataError(void* damaged, const char*, const int) {
  *static_cast<bool*>(damaged) = true;
}

// LibRaw asks at each stage of its work whether to go on.
int goOn(void* file, LibRaw_progress, int, int) {
  return static_cast<const PhotoFile*>(file)->stop.stop_requested() ? 1 : 0;
}

// The file opened by LibRaw, or nullptr when it is not a camera raw file.
std::unique_ptr<LibRaw> openRaw(const PhotoFile& file, bool* damaged) {
  auto raw = std::make_unique<LibRaw>();  // large: never on the stack
  raw->set_dataerror_handler(noteDataError, damaged);
  raw->set_progress_handler(goOn, const_cast<PhotoFile*>(&file));
  if (raw->open_file(file.opened.constData()) != LIBRAW_SUCCESS) return nullptr;
  return raw;
}

QString rawErrorText(int code) {
  return QString::fromUtf8(libraw_strerror(code));
}

QImage toImage(const libraw_processed_image_t& processed, const QString& path) {
  const QSize size(processed.width, processed.height);
  QImage image = allocated(QImage(size, QImage::Format_RGB32), path, size);
  const int colors = processed.colors;
  const unsigned char* in = processed.data;
  for (int y = 0; y < image.height(); ++y) {
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x, in += colors) {
      out[x] = colors == 3 ? qRgb(in[0], in[1], in[2]) : qRgb(in[0], in[0], in[0]);
    }
  }
  return image;
}

}  // namespace

bool rawRecognises(const PhotoFile& file) {
  bool damaged = false;
  return openRaw(file, &damaged) != nullptr;
}

std::optional<QImage> readRaw(const PhotoFile& file, const TargetSize& target) {
  const QString& path = file.path;
  bool damaged = false;
  const std::unique_ptr<LibRaw> raw = openRaw(file, &damaged);
  if (!raw) return std::nullopt;

  libraw_output_params_t& params = raw->imgdata.params;
  params.use_camera_wb = 1;
  params.output_bps = 8;
  const libraw_image_sizes_t& sizes = raw->imgdata.sizes;
  const QSize stored(sizes.width, sizes.height);
  const QSize full = sizes.flip & 4 ? stored.transposed() : stored;
  checkPhotoSize(path, full);
  if (target && worthReducing(target(full), full)) params.half_size = 1;

  int code = raw->unpack();
  if (code == LIBRAW_SUCCESS) code = raw->dcraw_process();
  if (code == LIBRAW_UNSUFFICIENT_MEMORY) failMemory(path, full);
  checkStop(file);
  if (code != LIBRAW_SUCCESS) failRead(path, rawErrorText(code));
  if (damaged) failRead(path, QStringLiteral("the raw data is damaged or incomplete"));
  // The processed image is already turned by the recorded orientation.
  const ProcessedImagePtr processed(raw->dcraw_make_mem_image(&code));
  if (!processed) failRead(path, rawErrorText(code));
  if (processed->type != LIBRAW_IMAGE_BITMAP || processed->bits != 8 ||
      (processed->colors != 3 && processed->colors != 1)) {
    failRead(path, QStringLiteral("the raw data gives no 8-bit picture"));
  }
  return toImage(*processed, path);
}

}  // namespace reelcraft::decoders
