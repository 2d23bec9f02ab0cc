#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <stop_token>

#include "media/resample.h"

namespace reelcraft {

// Reading photos. The kind of file is decided by its content, never by its
// name: Qt's image reader first (JPEG, PNG, GIF, BMP, TIFF, icons, cursors,
// TGA, PNM, WBMP, WebP), LibRaw for camera raw files (even those that look
// like TIFF), FFmpeg for the rest (PCX, PSD, JPEG 2000, SGI and other still
// formats, and the first frame of AVI, MPEG and Windows Media files).
//
// Every read follows the orientation recorded in the photo, and returns an
// RGB32 image. The file is opened without blocking and read only when the
// open descriptor is a regular file; it is read as a stream, up to the end of
// its format's data, so memory never holds more of it than the decoders need.
// A photo that cannot be read throws MediaError with the operation "read the
// photo", the path, and the reason: the file does not exist, is a folder or
// not a regular file, cannot be opened (permission), is not an image, is
// damaged (a file of any format cut short included), is larger than 268
// megapixels ("it is too large: W x H pixels", refused before anything is
// allocated for it), or needs more memory than there is ("not enough memory
// for its W x H pixels"). Once `stop` is asked for, a read ends soon with the
// reason "the reading was stopped".

// The most pixels a photo may have: what Qt's reader may allocate (1024 MB)
// at four bytes a pixel, 268 megapixels. A photo whose header claims more is
// refused before anything is allocated for it.
inline constexpr qint64 kMaxPhotoPixels = qint64(1024) * 1024 * 1024 / 4;

// The photo at its full size.
QImage readPhoto(const QString& path, std::stop_token stop = {});

// FitToOutput of the photo: scaled to fit the frame keeping its aspect ratio
// and centred on a canvas of exactly the frame's size, the bands in the
// background colour. The scaled size is worked out from the photo's full size,
// so it is the same whichever way it is decoded; when it is at most half the
// photo's size, a JPEG is decoded straight at that size (libjpeg's 1/8 to 8/8
// scaling and Qt's smooth scaling, see QImageReader::setScaledSize) and a
// camera raw at half size, instead of decoding everything and resampling.
//
// The video uses the triangle filter and a black background; the slide
// list's 64 by 64 thumbnails use readFittedPhoto(path, {64, 64}, window colour,
// ResampleFilter::FastLinear).
QImage readFittedPhoto(const QString& path, QSize frame, QRgb background,
                       ResampleFilter filter = ResampleFilter::Triangle, std::stop_token stop = {});

// The photo scaled to fit within `bound` keeping its aspect ratio (as
// fitSize() does), or at its own size when that is no larger; decoded at a
// reduced size where readFittedPhoto() would. `fullSize` gets the photo's
// full size, from which its place on a frame follows.
QImage readPhotoWithin(const QString& path, QSize bound, QSize* fullSize,
                       std::stop_token stop = {});

// The content test of the folder scan: empty when the file's content is an
// image this reader recognises, else why it is not taken ("it is empty", "it
// cannot be opened (Permission denied)", ...). It looks inside the file
// without decoding the picture, except for TGA files, which have no
// signature: a TGA header that checks out must also decode.
QString imageContentProblem(const QString& path);
bool isReadableImage(const QString& path);  // imageContentProblem() is empty

}  // namespace reelcraft
