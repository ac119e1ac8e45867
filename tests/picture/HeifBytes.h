#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <string>

namespace morvel::test {

enum class HeifCodec { Hevc, Av1 };

// Writes the picture as a HEIC (HEVC) or AVIF (AV1) file through libheif's encoders at a high
// quality, with the ICC profile embedded when one is given and the thumbnail given (any picture
// of the primary's shape, so that tests can tell which one was drawn) as the primary picture's
// thumbnail item; throws std::runtime_error on failure.
// x265's encoder keeps memory to the process's end: tests that run under LeakSanitizer read HEIC
// fixtures instead.
void WriteTestHeif(const std::string& path, const QImage& picture, HeifCodec codec,
                   const QByteArray& iccProfile = {}, const QImage& thumbnail = {});

} // namespace morvel::test

namespace morvel::test {

// ISO base media boxes, of which HEIF files are made: a number in that many big-endian bytes, a
// box of the type around its payload, and a full box (its version and flags first).
std::string BigEndian(uint64_t value, int bytes);
std::string Box(const std::string& type, const std::string& payload);
std::string FullBox(const std::string& type, const std::string& payload, int version = 0,
                    uint32_t flags = 0);

// A flat grey width x height AVIF whose "ispe" box claims ispeWidth x ispeHeight instead: the
// coded picture is larger than its boxes say.
std::string AvifWithFalseIspe(int width, int height, int ispeWidth, int ispeHeight);

// A HEIC whose primary picture is a grid of tilesASide x tilesASide tiles, each the coded picture
// of tileHeic (a HEIC of one picture): a few kilobytes whatever the grid's size.
std::string HeicGridOfTile(const std::string& tileHeic, int tilesASide);

// A flat grey 16 x 16 AVIF carrying an ICC profile of profileBytes bytes.
std::string AvifWithProfile(int profileBytes);

} // namespace morvel::test
