#pragma once
// Sound files through libsndfile: OGG (Vorbis or Opus), FLAC, MP3 and the WAV variants the
// built-in reader does not handle (8-bit, 32-bit integer, 64-bit float, ADPCM, ...).
//
// Decoding works on bytes in memory. Sounds longer than two seconds come back after their
// first second is decoded and finish loading in the background (AudioClip::Progressive): a
// four-minute song takes about 400 ms to decode, far too long to stall a frame for. Clips keep
// their own sample rate; the mixer converts rates exactly as it plays (see Mixer.h), so clip
// positions stay in the file's own frames.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/storage/Result.h"

namespace engine {

/// Decodes a sound file held in memory; the format is found from the contents. Fails with a
/// message naming `name` for data libsndfile cannot read, more than two channels, or no sound.
ClipLoadResult DecodeSoundFile(std::span<const std::uint8_t> bytes, std::string_view name);

/// The length in seconds of a sound file held in memory, from its header, without decoding it.
Result<double> SoundFileSeconds(std::span<const std::uint8_t> bytes, std::string_view name);

/// Registers DecodeSoundFile for .ogg, .oga, .opus, .flac and .mp3, and behind the built-in
/// reader for .wav (tried when the built-in one fails). Safe to call more than once.
void RegisterSoundFileDecoders();

enum class SoundFileFormat { Wav16, Flac16, OggVorbis };

/// Encodes a clip (for tools, tests and benchmarks). `quality` is the Vorbis quality 0..1
/// (ignored by the lossless formats).
Result<std::vector<std::uint8_t>> EncodeSoundFile(const AudioClip& clip, SoundFileFormat format,
                                                  double quality = 0.5);

}  // namespace engine
