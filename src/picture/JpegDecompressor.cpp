#include "picture/JpegDecompressor.h"

#include "files/PictureError.h"
#include "picture/JpegCodec.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <jerror.h>
#include <utility>
#include <vector>

namespace morvel {
namespace {

// The libjpeg output colour space whose 4-byte pixels are QRgb values in memory (alpha 0xFF).
constexpr J_COLOR_SPACE kQRgbColourSpace =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Progressive files are decoded scan by scan; a crafted file can hold so many tiny scans that
// decoding never seems to end.
void RefuseEndlessScans(j_decompress_ptr cinfo) {
    if (cinfo->input_scan_number > kJpegMaxScans) {
        char text[96];
        std::snprintf(text, sizeof text, "The file holds more than %d scans.", kJpegMaxScans);
        FailJpeg(reinterpret_cast<j_common_ptr>(cinfo), text);
    }
}

int64_t PictureBlocks(j_decompress_ptr cinfo) {
    int64_t blocks = 0;
    for (int i = 0; i < cinfo->num_components; ++i) {
        const jpeg_component_info& component = cinfo->comp_info[i];
        blocks += int64_t(component.width_in_blocks) * component.height_in_blocks;
    }
    return blocks;
}

// Blocks of 8 x 8 coefficients libjpeg keeps when all scans are read before the first row: each
// component rounded up to whole MCUs, as libjpeg's coefficient buffer is.
int64_t BufferedBlocks(j_decompress_ptr cinfo) {
    int64_t blocks = 0;
    for (int i = 0; i < cinfo->num_components; ++i) {
        const jpeg_component_info& component = cinfo->comp_info[i];
        const auto roundUp = [](int64_t value, int64_t step) {
            return (value + step - 1) / step * step;
        };
        blocks += roundUp(component.width_in_blocks, component.h_samp_factor) *
                  roundUp(component.height_in_blocks, component.v_samp_factor);
    }
    return blocks;
}

int64_t CoefficientBytes(j_decompress_ptr cinfo) {
    if (!jpeg_has_multiple_scans(cinfo)) {
        return 0;
    }
    return BufferedBlocks(cinfo) * int64_t(sizeof(JBLOCK));
}

// A Huffman-coded scan spends at least one bit on every block it codes, and the first scans
// together code every block of the picture, so a file with fewer bytes than blocks / 8 ends
// before its first scans do. Arithmetic coding can spend less than a bit on a block, so no such
// bound holds for it.
bool TooShortForItsScans(j_decompress_ptr cinfo, int64_t inputBytes) {
    return inputBytes >= 0 && !cinfo->arith_code && jpeg_has_multiple_scans(cinfo) &&
           inputBytes * 8 < PictureBlocks(cinfo);
}

int64_t WholeMegabytes(int64_t bytes) {
    constexpr int64_t kMegabyte = 1024 * 1024;
    return (bytes + kMegabyte - 1) / kMegabyte;
}

// Adds the blocks of a scan not counted yet and refuses the picture once they pass its budget.
void CountScanWork(j_decompress_ptr cinfo, JpegWorkMeter& meter) {
    if (cinfo->input_scan_number == meter.countedScan || cinfo->comps_in_scan < 1) {
        return;
    }
    meter.countedScan = cinfo->input_scan_number;
    for (int i = 0; i < cinfo->comps_in_scan; ++i) {
        const jpeg_component_info* component = cinfo->cur_comp_info[i];
        meter.blockVisits += int64_t(component->width_in_blocks) * component->height_in_blocks;
    }
    const int64_t budget =
        std::max(kJpegMinWorkBlocks, kJpegMaxScansPerBlock * PictureBlocks(cinfo));
    if (meter.blockVisits > budget) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Its scans ask for more decoding work than a picture of its size needs "
                      "(%d scans so far).",
                      cinfo->input_scan_number);
        FailJpeg(reinterpret_cast<j_common_ptr>(cinfo), text);
    }
}

// libjpeg calls this at least once a scan, and every few rows.
void MeterDecoding(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) {
        return;
    }
    auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    RefuseEndlessScans(decompress);
    CountScanWork(decompress, *reinterpret_cast<JpegWorkMeter*>(cinfo->progress));
}

} // namespace

JpegDecompressor::JpegDecompressor(const std::string& path)
    : m_name(path), m_file(OpenRegularFile(path)), m_inputBytes(m_file->bytes) {
    m_source.emplace(m_file->file.get());
    create([this] { m_source->attach(&m_cinfo); });
}

JpegDecompressor::JpegDecompressor(const uint8_t* data, size_t size, std::string name)
    : m_name(std::move(name)), m_inputBytes(int64_t(size)) {
    create([this, data, size] { jpeg_mem_src(&m_cinfo, data, static_cast<unsigned long>(size)); });
}

JpegDecompressor::~JpegDecompressor() {
    jpeg_destroy_decompress(&m_cinfo);
}

template <typename AttachSource> void JpegDecompressor::create(AttachSource&& attachSource) {
    m_cinfo.err = InstallErrorManager(m_errors);
    m_progress.base.progress_monitor = MeterDecoding;
    try {
        run([this, &attachSource] {
            jpeg_create_decompress(&m_cinfo);
            m_cinfo.mem->max_memory_to_use = kJpegMaxMemoryBytes;
            m_cinfo.progress = &m_progress.base;
            attachSource();
        });
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        jpeg_destroy_decompress(&m_cinfo);
        throw;
    }
}

template <typename Call> void JpegDecompressor::run(Call&& call) {
    if (RunGuarded(m_errors, std::forward<Call>(call))) {
        return;
    }
    // libjpeg asks for backing store when its memory cap is too small for the picture.
    const std::string reason = m_errors.base.msg_code == JERR_NO_BACKING_STORE
                                   ? "The picture needs more than " +
                                         std::to_string(kJpegMaxMemoryBytes / (1024 * 1024)) +
                                         " MB of memory to decode."
                                   : std::string(m_errors.message);
    fail(reason);
}

void JpegDecompressor::fail(const std::string& reason) const {
    throw PictureError("Cannot read JPEG file \"" + m_name + "\". " + reason);
}

QSize JpegDecompressor::readHeader() {
    run([this] { jpeg_read_header(&m_cinfo, TRUE); });
    return QSize(int(m_cinfo.image_width), int(m_cinfo.image_height));
}

int64_t JpegDecompressor::workingBytes() const {
    // libjpeg's row buffers and ours: a generous 32 rows of 4-byte pixels.
    constexpr int64_t kRowBufferRows = 32;
    auto* cinfo = const_cast<j_decompress_ptr>(&m_cinfo);
    return CoefficientBytes(cinfo) + kRowBufferRows * 4 * int64_t(m_cinfo.image_width);
}

void JpegDecompressor::refuseUndecodable() const {
    auto* cinfo = const_cast<j_decompress_ptr>(&m_cinfo);
    const std::string size =
        std::to_string(m_cinfo.image_width) + " x " + std::to_string(m_cinfo.image_height);
    if (int64_t(m_cinfo.image_width) * m_cinfo.image_height > kJpegMaxPixels) {
        fail("The picture is " + size + " pixels, more than this program decodes.");
    }
    if (CoefficientBytes(cinfo) > kJpegMaxCoefficientBytes) {
        fail("The picture needs more than " +
             std::to_string(WholeMegabytes(kJpegMaxCoefficientBytes)) + " MB of memory to decode.");
    }
    if (TooShortForItsScans(cinfo, m_inputBytes)) {
        fail("The file is too short to hold the " + size + " picture its header claims.");
    }
    refuseOverDecodeMemory(workingBytes());
}

void JpegDecompressor::refuseOverDecodeMemory(int64_t needed) const {
    if (!FitsDecodeMemory(needed)) {
        fail(DecodeMemoryRefusal(needed));
    }
}

void JpegDecompressor::start(int64_t outputBytes) {
    refuseUndecodable();
    const int64_t needed = workingBytes() + outputBytes;
    refuseOverDecodeMemory(needed);
    m_memory.emplace(needed);
    const bool cmyk = isCmyk();
    m_rowFormat = !cmyk              ? JpegRowFormat::Rgb32
                  : isInvertedCmyk() ? JpegRowFormat::InvertedCmyk
                                     : JpegRowFormat::Cmyk;
    m_cinfo.out_color_space = cmyk ? JCS_CMYK : kQRgbColourSpace;
    run([this] { jpeg_start_decompress(&m_cinfo); });
}

bool JpegDecompressor::isGreyscale() const {
    return m_cinfo.jpeg_color_space == JCS_GRAYSCALE;
}

bool JpegDecompressor::isCmyk() const {
    return m_cinfo.jpeg_color_space == JCS_CMYK || m_cinfo.jpeg_color_space == JCS_YCCK;
}

bool JpegDecompressor::isInvertedCmyk() const {
    // Adobe applications write CMYK inverted (0 = full ink) and say so with their marker.
    return isCmyk() && m_cinfo.saw_Adobe_marker;
}

void JpegDecompressor::keepMetadata(bool orientation, bool colourProfile) {
    run([this, orientation, colourProfile] {
        m_metadata.collect(&m_cinfo, orientation, colourProfile);
    });
}

int JpegDecompressor::orientation() const {
    return m_metadata.orientation();
}

QByteArray JpegDecompressor::iccProfile() const {
    return m_metadata.iccProfile();
}

void JpegDecompressor::scaleDown(int denominator) {
    m_cinfo.scale_num = 1;
    m_cinfo.scale_denom = unsigned(denominator);
}

QSize JpegDecompressor::outputSize() const {
    return QSize(int(m_cinfo.output_width), int(m_cinfo.output_height));
}

size_t JpegDecompressor::rowBytes() const {
    return size_t(m_cinfo.output_width) * 4;
}

void JpegDecompressor::readRow(uint8_t* row) {
    run([this, row] {
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&m_cinfo, rows, 1);
    });
}

void JpegDecompressor::skipRows(int count) {
    if (!jpeg_has_multiple_scans(&m_cinfo)) {
        run([this, count] { jpeg_skip_scanlines(&m_cinfo, JDIMENSION(count)); });
        return;
    }
    // Files read scan by scan hold every coefficient already, so skipping saves little; and
    // libjpeg-turbo's skip can go on without end on a damaged progressive file with unusual
    // sampling, which reading row by row does not.
    std::vector<uint8_t> row(rowBytes());
    for (int i = 0; i < count; ++i) {
        readRow(row.data());
    }
}

} // namespace morvel
