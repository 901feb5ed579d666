#pragma once
// OGG Vorbis encoding with libvorbisenc and libogg.
//
// libvorbis is driven directly rather than through libsndfile because libsndfile picks the
// stream's serial number from the clock, which would make every run's bytes differ; here the
// serial is a fixed value derived from the caller's seed.

#include <cstdint>
#include <vector>

#include "Renderer.h"

namespace contentgen {

/// Encodes a stereo recording at Vorbis quality `quality` (-0.1..1, as vorbis_encode_init_vbr).
std::vector<std::uint8_t> EncodeOgg(const Recording& rec, float quality, std::uint32_t serial);

}  // namespace contentgen
