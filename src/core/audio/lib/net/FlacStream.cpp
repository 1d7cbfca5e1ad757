/*
 * Feeds a network byte stream, native FLAC or FLAC in Ogg, to libFLAC and passes each decoded
 * frame to the sink as interleaved floats. DecodeFlac drives the decoder one step at a time, and
 * the callbacks below share one FlacStreamState through the client pointer. STREAMINFO fixes the
 * format that frames must match, and a Vorbis comment block becomes a song name. A refused
 * delivery or an exception in metadata sets stopped, which ends the loop and makes the next Read
 * abort.
 */
#include <FLAC/stream_decoder.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "audio/lib/Boundary.h"
#include "audio/lib/decoders/DecoderLimits.h"
#include "audio/lib/net/StreamCodec.h"
#include "text/AsciiText.h"

namespace tonaro::audiolib {

namespace {

// One per decode; lengthFrames stays -1 and format empty until a usable STREAMINFO arrives.
struct FlacStreamState {
  FlacStreamState(ByteStream& bytes, PcmSink& sink, std::int64_t length)
      : in(bytes), out(sink), byteLength(length) {}
  ByteStream& in;
  PcmSink& out;
  std::int64_t byteLength;
  SourceFormat format;
  unsigned bitsPerSample = 0;
  std::int64_t lengthFrames = -1;
  std::vector<float> interleaved;
  bool stopped = false;
};

FlacStreamState& StateOf(void* client) { return *static_cast<FlacStreamState*>(client); }

// libFLAC calls the functions below: what throws under them stops the stream.
constexpr const char* kWhere = "network stream decoder";

FLAC__StreamDecoderReadStatus Read(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                   void* client) {
  FlacStreamState& state = StateOf(client);
  // Once stopped, input is refused, so libFLAC gives up instead of reading on.
  if (*bytes == 0 || state.stopped) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  return GuardBoundary(kWhere, FLAC__STREAM_DECODER_READ_STATUS_ABORT, [&] {
    *bytes = state.in.read(reinterpret_cast<char*>(buffer), *bytes);
    // A read of 0 bytes means the byte stream has ended.
    return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                       : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
  });
}

FLAC__StreamDecoderWriteStatus DeliverFrame(const FLAC__Frame* frame,
                                            const FLAC__int32* const buffer[], void* client) {
  FlacStreamState& state = StateOf(client);
  const auto channels = static_cast<std::size_t>(state.format.channels);
  // Frames are dropped before a usable STREAMINFO (channels still 0), or when their channel count
  // or sample width differs.
  if (channels == 0 || frame->header.channels != channels ||
      frame->header.bits_per_sample != state.bitsPerSample) {
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;  // damage: the next frame may do
  }
  // Maps samples to about -1..1: at 16 bits the scale is 1/32768, so 32767 becomes just under 1.0.
  const float scale = 1.0f / static_cast<float>(1u << (state.bitsPerSample - 1));
  const std::size_t frames = frame->header.blocksize;
  state.interleaved.resize(frames * channels);
  for (std::size_t f = 0; f < frames; ++f) {
    for (std::size_t c = 0; c < channels; ++c) {
      state.interleaved[f * channels + c] = static_cast<float>(buffer[c][f]) * scale;
    }
  }
  StreamFacts facts;
  facts.lengthFrames = state.lengthFrames;
  if (state.lengthFrames > 0 && state.byteLength > 0) {
    // Average rate from size and duration: 30,000,000 bytes at 44,100 Hz over 13,230,000 frames
    // (300 s) give 240,000,000 bits / 300 s = 800 kbit/s.
    facts.nominalKbps = static_cast<std::uint32_t>(state.byteLength * 8 * state.format.rate /
                                                   state.lengthFrames / 1000);
  }
  // A sink that wants no more ends the decode, both through the status and through the stopped
  // flag.
  if (!state.out.deliver(state.format, state.interleaved.data(), frames, facts)) {
    state.stopped = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// The value of `name` ("TITLE") in a comment "NAME=value", letter case ignored.
const char* CommentValue(const FLAC__StreamMetadata_VorbisComment& comments, const char* name) {
  const std::size_t length = std::strlen(name);
  for (FLAC__uint32 i = 0; i < comments.num_comments; ++i) {
    const FLAC__StreamMetadata_VorbisComment_Entry& entry = comments.comments[i];
    // The length test keeps text[length] within the entry; an entry holding only the name is
    // skipped.
    if (entry.entry == nullptr || entry.length <= length) continue;
    const auto* text = reinterpret_cast<const char*>(entry.entry);
    if (text[length] == '=' && ascii::EqualsNoCase(std::string_view(text, length), name)) {
      return text + length + 1;
    }
  }
  return nullptr;
}

void TakeMetadata(const FLAC__StreamMetadata* metadata, void* client) {
  FlacStreamState& state = StateOf(client);
  if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO) {
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    // A stream with an unsupported rate or channel count, or under 4 bits, leaves format empty, so
    // its frames are dropped.
    if (IsSupportedFormat(info.sample_rate, info.channels) && info.bits_per_sample >= 4) {
      state.format =
          SourceFormat{static_cast<int>(info.sample_rate), static_cast<int>(info.channels)};
      state.bitsPerSample = info.bits_per_sample;
      // A total_samples of 0 means an unknown length, which keeps lengthFrames at -1.
      if (info.total_samples > 0)
        state.lengthFrames = static_cast<std::int64_t>(info.total_samples);
    }
  } else if (metadata->type == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
    // libFLAC ends each entry it read with a NUL.
    const auto& comments = metadata->data.vorbis_comment;
    const char* artist = CommentValue(comments, "ARTIST");
    const char* title = CommentValue(comments, "TITLE");
    std::string song;
    if (artist != nullptr && title != nullptr) {
      // Both give "artist - title", and either one alone is used as it is; with neither, song
      // stays empty and nothing is reported.
      song = std::string(artist) + " - " + title;
    } else if (title != nullptr || artist != nullptr) {
      song = title != nullptr ? title : artist;
    }
    if (!song.empty()) state.out.songChanged(song);
  }
}

FLAC__StreamDecoderWriteStatus Write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                     const FLAC__int32* const buffer[], void* client) {
  return GuardBoundary(kWhere, FLAC__STREAM_DECODER_WRITE_STATUS_ABORT,
                       [&] { return DeliverFrame(frame, buffer, client); });
}

void Metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client) {
  // An exception here stops the stream through the flag, since this callback returns no status.
  if (!GuardBoundary(kWhere, [&] { TakeMetadata(metadata, client); }))
    StateOf(client).stopped = true;
}

void Error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {
  // libFLAC finds the next frame by itself.
}

void DecodeFlac(ByteStream& in, std::int64_t byteLength, PcmSink& out, bool inOgg) {
  FLAC__StreamDecoder* flac = FLAC__stream_decoder_new();
  if (flac == nullptr) return;
  FlacStreamState state(in, out, byteLength);
  // libFLAC passes on only STREAMINFO by default, so comments are asked for as well, for the song
  // name.
  FLAC__stream_decoder_set_metadata_respond(flac, FLAC__METADATA_TYPE_VORBIS_COMMENT);
  const auto init = inOgg ? FLAC__stream_decoder_init_ogg_stream : FLAC__stream_decoder_init_stream;
  if (init(flac, Read, nullptr, nullptr, nullptr, nullptr, Write, Metadata, Error, &state) ==
      FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    // Each turn handles one frame or metadata block, so a stop set by a callback is seen right
    // after it. The loop also ends when libFLAC fails or reaches the end.
    while (!state.stopped && FLAC__stream_decoder_process_single(flac) &&
           FLAC__stream_decoder_get_state(flac) != FLAC__STREAM_DECODER_END_OF_STREAM) {
    }
    FLAC__stream_decoder_finish(flac);
  }
  FLAC__stream_decoder_delete(flac);
}

}  // namespace

void DecodeFlacStream(ByteStream& in, std::int64_t byteLength, PcmSink& out) {
  DecodeFlac(in, byteLength, out, true);
}

void DecodeNativeFlacStream(ByteStream& in, std::int64_t byteLength, PcmSink& out) {
  DecodeFlac(in, byteLength, out, false);
}

}  // namespace tonaro::audiolib
