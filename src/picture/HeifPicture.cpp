#include "picture/HeifPicture.h"

#include "files/FileHandle.h"
#include "files/PictureError.h"
#include "picture/DecodeMemory.h"
#include "picture/HeifBoxes.h"
#include "picture/PictureSignature.h"
#include "picture/SampledPicture.h"

#include <QByteArray>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <libheif/heif.h>
#include <memory>
#include <vector>

namespace morvel {
namespace {

struct HeifDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
    void operator()(heif_image* image) const { heif_image_release(image); }
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

template <typename T> using HeifPointer = std::unique_ptr<T, HeifDeleter>;

// libheif reads the file through the program's own stdio handle, so that only regular files are
// read and names that are not valid UTF-8 open.
std::FILE* FileOf(void* userdata) {
    return static_cast<std::FILE*>(userdata);
}

const heif_reader kFileReader{
    1,
    [](void* userdata) -> int64_t { return ftello(FileOf(userdata)); },
    [](void* data, size_t size, void* userdata) -> int {
        return std::fread(data, 1, size, FileOf(userdata)) == size ? 0 : 1;
    },
    [](int64_t position, void* userdata) -> int {
        return fseeko(FileOf(userdata), off_t(position), SEEK_SET);
    },
    [](int64_t targetSize, void* userdata) -> heif_reader_grow_status {
        return targetSize <= FileBytes(FileOf(userdata)) ? heif_reader_grow_status_size_reached
                                                         : heif_reader_grow_status_size_beyond_eof;
    },
};

// What decoding holds at most a pixel: libheif's planes (up to 16 bits a sample, chroma at
// full resolution), the interleaved RGBA picture made from them, and a margin for the codec.
constexpr int64_t kDecodeBytesPerPixel = 6 + 4 + 4;

int64_t DecodeBytes(int64_t pixels) {
    return pixels * kDecodeBytesPerPixel;
}

// libheif's own limit on the sizes its "ispe" boxes give, each side: none larger than the decode
// memory limit could hold as a single row.
int IspeLimit() {
    return int(std::clamp<int64_t>(DecodeMemoryLimit() / kDecodeBytesPerPixel, 1, INT_MAX));
}

// A HEIF file opened by libheif with its primary picture's handle.
class HeifFile {
public:
    explicit HeifFile(const std::string& path)
        : m_path(path), m_file(OpenForReading(path)), m_context(heif_context_alloc()) {
        QByteArray head(kSignatureBytes, '\0');
        head.resize(qsizetype(std::fread(head.data(), 1, size_t(head.size()), m_file.get())));
        if (!HasSignatureOf(PictureType::Heif, head)) {
            fail("It does not hold a HEIF or AVIF picture.");
        }
        m_layout = ReadHeifLayout(m_file.get(), FileBytes(m_file.get()));
        if (m_layout && !m_layout->refusal.empty()) {
            fail(m_layout->refusal);
        }
        std::rewind(m_file.get());
        heif_context_set_maximum_image_size_limit(m_context.get(), IspeLimit());
        check(heif_context_read_from_reader(m_context.get(), &kFileReader, m_file.get(), nullptr));
        heif_image_handle* handle = nullptr;
        check(heif_context_get_primary_image_handle(m_context.get(), &handle));
        m_handle.reset(handle);
        m_size = QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
        if (m_size.isEmpty()) {
            fail("Its picture has no pixels.");
        }
        if (m_layout) {
            m_codedPixels = m_layout->codedPixels;
        }
        if (codedFarLarger(m_codedPixels, m_size)) {
            fail("Its coded picture of " + std::to_string(m_codedPixels) +
                 " pixels is far larger than the " + std::to_string(m_size.width()) + " x " +
                 std::to_string(m_size.height()) + " its boxes give.");
        }
    }

    QSize size() const { return m_size; }

    // Bytes decoding holds besides the picture made from libheif's: its planes for the largest
    // of the size the boxes give and the coded size (a grid's canvas and tiles), and the picture
    // data libheif reads into memory.
    int64_t decodeBytes() const {
        int64_t pixels = int64_t(m_size.width()) * m_size.height();
        int64_t dataBytes = 0;
        if (m_layout) {
            pixels = std::max(pixels, m_codedPixels);
            dataBytes = m_layout->dataBytes;
        }
        return DecodeBytes(pixels) + dataBytes;
    }

    // Draws from the smallest thumbnail item at least the cell's size (as shown) instead of the
    // primary picture, when the file holds one whose coded size the boxes were read for and agree
    // with; the picture's ICC profile stays the primary's.
    void chooseThumbnailFor(QSize cell) {
        const int count = heif_image_handle_get_number_of_thumbnails(m_handle.get());
        if (count <= 0 || !m_layout) {
            return;
        }
        std::vector<heif_item_id> ids(static_cast<size_t>(count));
        heif_image_handle_get_list_of_thumbnail_IDs(m_handle.get(), ids.data(), count);
        HeifPointer<heif_image_handle> chosen;
        QSize chosenSize;
        int64_t chosenCodedPixels = 0;
        for (const heif_item_id id : ids) {
            const auto coded = m_layout->thumbnailPixels.find(id);
            if (coded == m_layout->thumbnailPixels.end()) {
                continue;
            }
            heif_image_handle* thumbnail = nullptr;
            if (heif_image_handle_get_thumbnail(m_handle.get(), id, &thumbnail).code !=
                heif_error_Ok) {
                continue;
            }
            HeifPointer<heif_image_handle> handle(thumbnail);
            const QSize size(heif_image_handle_get_width(thumbnail),
                             heif_image_handle_get_height(thumbnail));
            const bool largeEnough = size.width() >= cell.width() && size.height() >= cell.height();
            if (largeEnough && !codedFarLarger(coded->second, size) &&
                (chosenSize.isEmpty() || int64_t(size.width()) * size.height() <
                                             int64_t(chosenSize.width()) * chosenSize.height())) {
                chosen = std::move(handle);
                chosenSize = size;
                chosenCodedPixels = coded->second;
            }
        }
        if (chosen) {
            m_primary = std::move(m_handle);
            m_handle = std::move(chosen);
            m_size = chosenSize;
            m_codedPixels = chosenCodedPixels;
        }
    }

    [[noreturn]] void fail(const std::string& reason) const {
        throw PictureError("Cannot read HEIF file \"" + m_path + "\". " + reason);
    }

    void check(const heif_error& error) const {
        if (error.code != heif_error_Ok) {
            fail(error.message ? error.message : "libheif gives no reason.");
        }
    }

    // Refuses a decode that needs more than the decode memory limit; otherwise waits for room
    // and holds it until the file goes.
    // Memory a decode holds with outputBytes for the picture made from libheif's.
    int64_t neededFor(int64_t outputBytes) const { return decodeBytes() + outputBytes; }

    int64_t fileBytes() const { return FileBytes(m_file.get()); }

    void reserveMemory(int64_t outputBytes) {
        const int64_t needed = neededFor(outputBytes);
        if (!FitsDecodeMemory(needed)) {
            fail(DecodeMemoryRefusal(needed));
        }
        m_memory.emplace(needed);
    }

    // The primary picture as interleaved 8-bit RGB or RGBA, turned, mirrored and cropped as the
    // file says, with its ICC profile when withProfile is set; the image lives as long as this
    // file.
    DecodedPicture decode(bool withProfile) {
        const bool alpha = heif_image_handle_has_alpha_channel(m_handle.get()) != 0;
        const HeifPointer<heif_decoding_options> options(heif_decoding_options_alloc());
        options->ignore_transformations = 0;
        heif_image* image = nullptr;
        check(heif_decode_image(m_handle.get(), &image, heif_colorspace_RGB,
                                alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                options.get()));
        m_image.reset(image);
        const QSize decodedSize(heif_image_get_width(image, heif_channel_interleaved),
                                heif_image_get_height(image, heif_channel_interleaved));
        int stride = 0;
        const uint8_t* pixels =
            heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
        if (!pixels || decodedSize != m_size ||
            heif_image_get_bits_per_pixel_range(image, heif_channel_interleaved) != 8) {
            fail("Its decoded picture is not the size its boxes give.");
        }
        DecodedPicture decoded;
        decoded.picture = QImage(pixels, m_size.width(), m_size.height(), stride,
                                 alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        if (withProfile) {
            decoded.iccProfile = iccProfile();
        }
        return decoded;
    }

private:
    // Coding pads a picture to whole blocks and a crop may take off a little; a coded picture
    // many times the size the boxes give is decoded only to be refused, after seconds of work.
    static constexpr int64_t kCodedPixelsPerBoxPixel = 4;
    static constexpr int64_t kCodedPaddingPixels = 1 << 20;

    static bool codedFarLarger(int64_t codedPixels, QSize size) {
        const int64_t boxPixels = int64_t(size.width()) * size.height();
        return codedPixels > kCodedPixelsPerBoxPixel * boxPixels + kCodedPaddingPixels;
    }

    std::string m_path;
    FileHandle m_file;
    HeifPointer<heif_context> m_context;
    HeifPointer<heif_image_handle> m_handle;
    HeifPointer<heif_image_handle> m_primary; // when m_handle is a thumbnail
    HeifPointer<heif_image> m_image;
    QSize m_size;
    std::optional<HeifLayout> m_layout;
    int64_t m_codedPixels = 0; // of the picture drawn, as the boxes give it
    std::optional<DecodeMemoryReservation> m_memory;

    QByteArray iccProfile() const {
        const heif_image_handle* handle = m_primary ? m_primary.get() : m_handle.get();
        const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
        const size_t bytes = heif_image_handle_get_raw_color_profile_size(handle);
        if ((type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) ||
            bytes > size_t(kMaxHeifProfileBytes)) {
            return {};
        }
        QByteArray profile(qsizetype(bytes), '\0');
        if (profile.isEmpty() ||
            heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok) {
            return {};
        }
        return profile;
    }
};

} // namespace

std::optional<QSize> ReadHeifSize(const std::string& path) {
    try {
        return ReadHeifHeader(path).size;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

PictureHeader ReadHeifHeader(const std::string& path, const PhotoOptions& options) {
    const HeifFile file(path);
    if (!FitsDecodeMemory(file.decodeBytes())) {
        // Refused with the memory a decode of the smallest cell needs, as decoding refuses it.
        file.fail(DecodeMemoryRefusal(file.neededFor(FinishingBytes(file.size(), 1, 1, options))));
    }
    return {file.size(), file.fileBytes(), file.size(), 1}; // the reader turns it upright itself
}

QImage DecodeHeifSampled(const std::string& path, int width, int height,
                         const PhotoOptions& options) {
    HeifFile file(path);
    if (options.smoothShrink) {
        file.chooseThumbnailFor(QSize(width, height));
    }
    file.reserveMemory(FinishingBytes(file.size(), width, height, options));
    return FinishSampled(file.decode(options.convertToSrgb), width, height, options);
}

} // namespace morvel
