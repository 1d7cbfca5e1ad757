/*
 * Writes audio fixture files for the tests. Ogg Vorbis sines are encoded in process through
 * libvorbis and libogg. MP3, Ogg FLAC and AAC/ALAC sines are made by running an external encoder
 * on a temporary WAV from WriteSineSndfile. Modules and silent MPEG layer 1/2 streams are built
 * byte by byte. The external-encoder writers share one pattern: write the WAV beside the target,
 * run a shell command with its output discarded, delete the WAV and report whether the command
 * exited with 0. The byte builders return vectors that WriteBytes puts on disk.
 */
#include "audiolib/Fixtures.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace tonaro::testsupport {

bool WriteSineOgg(const std::string& path, const SineSpec& sine) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    return false;
  }
  vorbis_info info;
  vorbis_info_init(&info);
  // VBR quality 0.4; the return value is not checked.
  vorbis_encode_init_vbr(&info, sine.channels, sine.rate, 0.4f);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // Being static, the serial goes up on every call, so two files written one after another and
  // joined still get distinct stream serials.
  static int serial = 1;  // links of a chained file need serials of their own
  ogg_stream_init(&stream, serial++);
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  ogg_page page;
  // Flushing forces the three header packets out as pages before any audio packet, so the audio
  // starts on a page of its own.
  while (ogg_stream_flush(&stream, &page) != 0) {
    std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), out);
    std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), out);
  }
  const auto samples = SineSamples(sine);
  std::int64_t at = 0;
  bool eos = false;
  while (!eos) {
    // At most 1024 frames go in per pass; once all frames are in, count is zero or negative and
    // the else branch tells the encoder the input has ended.
    const std::int64_t count = std::min<std::int64_t>(1024, sine.frames - at);
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (std::int64_t i = 0; i < count; ++i) {
        for (int c = 0; c < sine.channels; ++c) {
          // The samples are interleaved by frame, so with 2 channels, frame 1024 and channel 1
          // read index 1024 * 2 + 1 = 2049.
          buffer[c][i] = samples[static_cast<std::size_t>((at + i) * sine.channels + c)];
        }
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      at += count;
    } else {
      vorbis_analysis_wrote(&dsp, 0);
    }
    // Encoding goes on after the end-of-input call until a page carrying the end-of-stream flag
    // has been written; that flag is what ends the outer loop.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), out);
          std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), out);
          if (ogg_page_eos(&page)) {
            eos = true;
          }
        }
      }
    }
  }
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  // The file's result is the fclose status; the earlier writes are not checked one by one.
  return std::fclose(out) == 0;
}

bool HaveLame() { return std::system("lame --version >/dev/null 2>&1") == 0; }

bool WriteSineMp3(const std::string& path, const SineSpec& sine, const std::string& lameOptions) {
  const std::string wav = path + ".source.wav";
  if (!WriteSineSndfile(wav, sine, SF_FORMAT_WAV | SF_FORMAT_PCM_16)) {
    return false;
  }
  // The paths are wrapped in single quotes for the shell, while lameOptions goes in as it stands,
  // so it may hold several flags.
  const std::string command =
      "lame --quiet " + lameOptions + " '" + wav + "' '" + path + "' >/dev/null 2>&1";
  const bool ok = std::system(command.c_str()) == 0;
  // The temporary WAV is removed whether or not the encoder succeeded.
  std::remove(wav.c_str());
  return ok;
}

bool WriteSineOggFlac(const std::string& path, const SineSpec& sine) {
  const std::string wav = path + ".source.wav";
  if (!WriteSineSndfile(wav, sine, SF_FORMAT_WAV | SF_FORMAT_PCM_16)) {
    return false;
  }
  // -f lets flac overwrite an existing target, and -s keeps it quiet.
  const std::string command = "flac -s -f --ogg -o '" + path + "' '" + wav + "' >/dev/null 2>&1";
  const bool ok = std::system(command.c_str()) == 0;
  std::remove(wav.c_str());
  return ok;
}

bool WriteSineAac(const std::string& path, const SineSpec& sine, AacKind kind) {
  const std::string wav = path + ".source.wav";
  if (!WriteSineSndfile(wav, sine, SF_FORMAT_WAV | SF_FORMAT_PCM_16)) {
    return false;
  }
  // The Mp4 kind keeps this default; each later line replaces it for one other kind. The container
  // comes from -f, not from the file name.
  const char* codec = "-c:a aac -b:a 128k -f ipod";
  if (kind == AacKind::Alac) codec = "-c:a alac -f ipod";
  if (kind == AacKind::Adts) codec = "-c:a aac -b:a 128k -f adts";
  if (kind == AacKind::Streamable) codec = "-c:a aac -b:a 128k -movflags +faststart -f ipod";
  const std::string command = "ffmpeg -nostdin -loglevel error -y -i '" + wav + "' " + codec +
                              " '" + path + "' >/dev/null 2>&1";
  const bool ok = std::system(command.c_str()) == 0;
  std::remove(wav.c_str());
  return ok;
}

namespace {
std::vector<std::uint8_t> BuildMod(int rows, int orders, bool busy) {
  std::vector<std::uint8_t> mod;
  auto put = [&](std::initializer_list<int> bytes) {
    for (int b : bytes) {
      mod.push_back(static_cast<std::uint8_t>(b));
    }
  };
  // Copies text and pads with zero bytes up to width. Text longer than width is cut off.
  auto putText = [&](const char* text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
      mod.push_back(static_cast<std::uint8_t>(*text != 0 ? *text++ : 0));
    }
  };
  constexpr int kSampleBytes = 64;
  putText("tonaro test", 20);
  // Each of the 31 sample entries takes 30 bytes. Only the first holds data: 64 bytes, stored as
  // 32 words, looped over its whole length. The empty ones get a loop length of 1.
  for (int sample = 0; sample < 31; ++sample) {
    putText(sample == 0 ? "square" : "", 22);
    const int words = sample == 0 ? kSampleBytes / 2 : 0;
    put({words >> 8, words & 0xFF, 0, sample == 0 ? 64 : 0});  // length, finetune, volume
    put({0, 0, 0, sample == 0 ? words : 1});                   // loop start, loop length (words)
  }
  put({orders, 127});  // song length, restart byte
  // Every one of the 128 order entries is 0, so each of the `orders` positions plays the single
  // pattern written below.
  for (int order = 0; order < 128; ++order) {
    put({0});
  }
  putText("M.K.", 4);
  // A single 64-row by 4-channel pattern of 4-byte cells, 1024 bytes in all.
  for (int row = 0; row < 64; ++row) {
    for (int channel = 0; channel < 4; ++channel) {
      if (busy) {
        static constexpr int kPeriods[] = {428, 381, 339, 320, 285, 254, 226, 214};
        // Odd channels halve the period. For row 0 on channel 1 the index is (0 + 3) % 8 = 3, so
        // 320 / 2 = 160. Every busy cell carries the same sample byte as the first-row note.
        const int period = kPeriods[(row + 3 * channel) % 8] / (1 + channel % 2);
        put({0x00 | (period >> 8), period & 0xFF, 0x10, 0x00});
      } else if (row == 0 && channel == 0) {
        put({0x01, 0xAC, 0x10, 0x00});  // sample 1, period 428
      } else if (row == rows - 1 && channel == 1 && rows < 64) {
        put({0x00, 0x00, 0x0D, 0x00});  // pattern break: the song ends here
      } else {
        put({0, 0, 0, 0});
      }
    }
  }
  // The 64 sample bytes follow the pattern: the first 32 hold one value and the last 32 another,
  // giving the two levels of the square.
  for (int i = 0; i < kSampleBytes; ++i) {
    put({i < kSampleBytes / 2 ? 0x60 : 0xA0});
  }
  return mod;
}
}  // namespace

std::vector<std::uint8_t> MakeMod(int rows) { return BuildMod(rows, 1, false); }

std::vector<std::uint8_t> MakeBusyMod(int orders) { return BuildMod(64, orders, true); }

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // True only if the file opened and every byte was written.
  return static_cast<bool>(out);
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

}  // namespace tonaro::testsupport

namespace tonaro::testsupport {
std::vector<std::uint8_t> MakeSilentMpeg(int layer, int frames) {
  const std::uint8_t second = layer == 1 ? 0xFF : 0xFD;  // MPEG-1, layer, no CRC
  const std::uint8_t third = layer == 1 ? 0x40 : 0x80;   // 128 kbit/s, 44100 Hz, no padding
  const std::size_t frameBytes = layer == 1 ? 136 : 417;
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < frames; ++i) {
    bytes.push_back(0xFF);
    bytes.push_back(second);
    bytes.push_back(third);
    bytes.push_back(0x00);
    // Each frame is its 4 header bytes followed by zeros up to frameBytes. For example, layer 2
    // with 3 frames gives 3 * 417 = 1251 bytes.
    bytes.resize(bytes.size() + frameBytes - 4, 0);
  }
  return bytes;
}
}  // namespace tonaro::testsupport
