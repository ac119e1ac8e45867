#include "picture/HeifBytes.h"

#include <algorithm>
#include <libheif/heif.h>
#include <memory>
#include <stdexcept>

namespace morvel::test {
namespace {

struct HeifDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
    void operator()(heif_image* image) const { heif_image_release(image); }
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};

void Check(const heif_error& error, const std::string& path) {
    if (error.code != heif_error_Ok) {
        throw std::runtime_error("Cannot encode test HEIF " + path + ": " + error.message);
    }
}

// The picture as libheif's interleaved 8-bit RGB image.
std::unique_ptr<heif_image, HeifDeleter> HeifImageOf(const QImage& picture,
                                                     const std::string& path) {
    heif_image* image = nullptr;
    Check(heif_image_create(picture.width(), picture.height(), heif_colorspace_RGB,
                            heif_chroma_interleaved_RGB, &image),
          path);
    std::unique_ptr<heif_image, HeifDeleter> owned(image);
    Check(
        heif_image_add_plane(image, heif_channel_interleaved, picture.width(), picture.height(), 8),
        path);
    int stride = 0;
    uint8_t* pixels = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < rgb.height(); ++y) {
        std::copy_n(rgb.constScanLine(y), size_t(rgb.width()) * 3, pixels + y * stride);
    }
    return owned;
}

} // namespace

void WriteTestHeif(const std::string& path, const QImage& picture, HeifCodec codec,
                   const QByteArray& iccProfile, const QImage& thumbnail) {
    const std::unique_ptr<heif_context, HeifDeleter> context(heif_context_alloc());
    heif_encoder* encoder = nullptr;
    Check(heif_context_get_encoder_for_format(
              context.get(),
              codec == HeifCodec::Hevc ? heif_compression_HEVC : heif_compression_AV1, &encoder),
          path);
    const std::unique_ptr<heif_encoder, HeifDeleter> ownedEncoder(encoder);
    Check(heif_encoder_set_lossy_quality(encoder, 95), path);
    const std::unique_ptr<heif_image, HeifDeleter> image = HeifImageOf(picture, path);
    if (!iccProfile.isEmpty()) {
        Check(heif_image_set_raw_color_profile(image.get(), "prof", iccProfile.constData(),
                                               size_t(iccProfile.size())),
              path);
    }
    heif_image_handle* primary = nullptr;
    Check(heif_context_encode_image(context.get(), image.get(), encoder, nullptr, &primary), path);
    const std::unique_ptr<heif_image_handle, HeifDeleter> ownedPrimary(primary);
    if (!thumbnail.isNull()) {
        // libheif encodes a thumbnail scaled from the picture it is given to fit a square: given
        // the thumbnail enlarged to the primary's size, it scales it back, so that the thumbnail's
        // pixels may differ from the primary picture's.
        const int side = std::max(thumbnail.width(), thumbnail.height());
        const std::unique_ptr<heif_image, HeifDeleter> enlarged =
            HeifImageOf(thumbnail.scaled(picture.size()), path);
        heif_image_handle* thumbnailHandle = nullptr;
        Check(heif_context_encode_thumbnail(context.get(), enlarged.get(), primary, encoder,
                                            nullptr, side, &thumbnailHandle),
              path);
        const std::unique_ptr<heif_image_handle, HeifDeleter> ownedThumbnail(thumbnailHandle);
    }
    Check(heif_context_write_to_file(context.get(), path.c_str()), path);
}

} // namespace morvel::test
