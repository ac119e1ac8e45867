#include "picture/HeifBytes.h"

#include <libheif/heif.h>
#include <memory>
#include <stdexcept>

namespace morvel::test {
namespace {

struct HeifDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
    void operator()(heif_image* image) const { heif_image_release(image); }
};

void Check(const heif_error& error, const std::string& path) {
    if (error.code != heif_error_Ok) {
        throw std::runtime_error("Cannot encode test HEIF " + path + ": " + error.message);
    }
}

} // namespace

void WriteTestHeif(const std::string& path, const QImage& picture, HeifCodec codec,
                   const QByteArray& iccProfile) {
    const std::unique_ptr<heif_context, HeifDeleter> context(heif_context_alloc());
    heif_encoder* encoder = nullptr;
    Check(heif_context_get_encoder_for_format(
              context.get(),
              codec == HeifCodec::Hevc ? heif_compression_HEVC : heif_compression_AV1, &encoder),
          path);
    const std::unique_ptr<heif_encoder, HeifDeleter> ownedEncoder(encoder);
    Check(heif_encoder_set_lossy_quality(encoder, 95), path);
    heif_image* image = nullptr;
    Check(heif_image_create(picture.width(), picture.height(), heif_colorspace_RGB,
                            heif_chroma_interleaved_RGB, &image),
          path);
    const std::unique_ptr<heif_image, HeifDeleter> ownedImage(image);
    Check(
        heif_image_add_plane(image, heif_channel_interleaved, picture.width(), picture.height(), 8),
        path);
    int stride = 0;
    uint8_t* pixels = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < rgb.height(); ++y) {
        std::copy_n(rgb.constScanLine(y), size_t(rgb.width()) * 3, pixels + y * stride);
    }
    if (!iccProfile.isEmpty()) {
        Check(heif_image_set_raw_color_profile(image, "prof", iccProfile.constData(),
                                               size_t(iccProfile.size())),
              path);
    }
    Check(heif_context_encode_image(context.get(), image, encoder, nullptr, nullptr), path);
    Check(heif_context_write_to_file(context.get(), path.c_str()), path);
}

} // namespace morvel::test
