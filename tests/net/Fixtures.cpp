/*
 * Builds the tests' audio by writing a 440 Hz sine as a WAV file in a scratch folder, running a
 * command-line encoder on it and reading the encoded file back as bytes. Each public maker keeps
 * its bytes in a function-local static, so its encoder runs at most once per process and later
 * calls return the same string. All files go to the folder from ScratchDir, whose static
 * TempFolder lives until the process ends. WithIcyMetadata puts station-style ICY metadata blocks
 * between runs of audio bytes. Drain pulls from a Decoder in a loop and sums what a test checks.
 */
#include "net/Fixtures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/TempFolder.h"
#include "support/Tone.h"

namespace tonaro::nettest {

namespace {

// Reads the whole file as binary. A file that cannot be opened throws instead of giving empty
// bytes, so an encoder that wrote nothing fails the fixture at once.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Any nonzero status from the shell throws, including a tool that is not installed, so no maker
// goes on to read an output file that may not exist.
void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// A 440 Hz sine at half of full scale, 16-bit WAV.
std::string Sine(const std::string& name, double seconds, int rate, int channels) {
  const std::string path = ScratchDir() + "/" + name + ".wav";
  testsupport::SineSpec sine;
  sine.rate = rate;
  sine.channels = channels;
  // Rounded to whole frames, e.g. 2.0 s at 22050 Hz gives 44100 frames.
  sine.frames = std::llround(seconds * rate);
  sine.frequency = 440.0;
  sine.amplitude = 0.5;
  if (!testsupport::WriteSineSndfile(path, sine, SF_FORMAT_WAV | SF_FORMAT_PCM_16)) {
    throw std::runtime_error("cannot write " + path);
  }
  return path;
}

// `tags`: more oggenc arguments (artist, title), already quoted.
std::string MakeOgg(const std::string& name, double seconds, int rate, int channels,
                    const std::string& tags = "") {
  // The WAV and the output file are both named after `name`, so the two links of a chained stream
  // use separate files and do not overwrite each other.
  const std::string wav = Sine(name, seconds, rate, channels);
  const std::string ogg = ScratchDir() + "/" + name + ".ogg";
  Run("oggenc -Q -q 2 " + tags + " -o " + ogg + " " + wav);
  return ReadFile(ogg);
}

// `tags`: more opusenc arguments (artist, title), already quoted. A given
// serial number keeps the bytes the same from run to run; the links of a
// chained stream each need one of their own.
std::string MakeOpus(const std::string& name, double seconds, int rate, int channels, int serial,
                     const std::string& tags = "") {
  const std::string wav = Sine(name, seconds, rate, channels);
  const std::string opus = ScratchDir() + "/" + name + ".opus";
  // opusenc takes the input file first and the output file second.
  Run("opusenc --quiet --serial " + std::to_string(serial) + " " + tags + " " + wav + " " + opus);
  return ReadFile(opus);
}

}  // namespace

// The TempFolder is created on the first call. Its path is stored once as a string, so the
// returned reference stays valid for the whole process.
const std::string& ScratchDir() {
  static const testsupport::TempFolder folder;
  static const std::string path = folder.path().string();
  return path;
}

// Only joins the name onto TONARO_NET_TEST_DIR. Nothing is read here, and the file is not checked
// to exist.
std::string SourceFile(const std::string& name) {
  return std::string(TONARO_NET_TEST_DIR) + "/" + name;
}

// The lambda runs once, during the static's initialisation. lame encodes at a constant 128 kbit/s.
const std::string& Mp3Sine() {
  static const std::string bytes = [] {
    const std::string wav = Sine("mp3sine", kMp3Seconds, 44100, 2);
    const std::string mp3 = ScratchDir() + "/sine.mp3";
    Run("lame --quiet --cbr -b 128 " + wav + " " + mp3);
    return ReadFile(mp3);
  }();
  return bytes;
}

const std::string& OggSine() {
  static const std::string bytes = MakeOgg("oggsine", 4.0, 44100, 2);
  return bytes;
}

// Two complete Ogg files placed end to end form a chained stream. The second link has another rate
// and channel count, so a reader meets a change of format partway through.
const std::string& ChainedOgg() {
  static const std::string bytes =
      MakeOgg("chain1", 2.0, 44100, 2, "-a 'Artist A' -t 'First Song'") +
      MakeOgg("chain2", 2.0, 22050, 1, "-t \"Second's Song\"");
  return bytes;
}

const std::string& OpusSine() {
  // A fixed serial (7) keeps these bytes the same on every run.
  static const std::string bytes = MakeOpus("opussine", 4.0, 48000, 2, 7);
  return bytes;
}

const std::string& OggFlacSine() {
  static const std::string bytes = [] {
    const std::string wav = Sine("oggflacsine", 2.0, 44100, 2);
    const std::string oga = ScratchDir() + "/oggflacsine.oga";
    // -f overwrites an output left from an earlier run, and the fixed serial number keeps the
    // bytes reproducible.
    Run("flac -s -f --ogg --serial-number=5 -T 'ARTIST=Flac Artist' -T 'TITLE=Flac Song' -o " +
        oga + " " + wav);
    return ReadFile(oga);
  }();
  return bytes;
}

const std::string& FlacSine() {
  static const std::string bytes = [] {
    const std::string wav = Sine("flacsine", 2.0, 44100, 2);
    const std::string flac = ScratchDir() + "/flacsine.flac";
    Run("flac -s -f -T 'ARTIST=Flac Artist' -T 'TITLE=Flac Song' -o " + flac + " " + wav);
    return ReadFile(flac);
  }();
  return bytes;
}

const std::string& AacSine() {
  static const std::string bytes = [] {
    const std::string wav = Sine("aacsine", kAacSeconds, 44100, 2);
    const std::string aac = ScratchDir() + "/aacsine.aac";
    // -nostdin stops ffmpeg from reading the terminal, and -y overwrites an existing output. -f
    // adts writes bare ADTS frames with no container.
    Run("ffmpeg -nostdin -loglevel error -y -i " + wav + " -c:a aac -b:a 128k -f adts " + aac);
    return ReadFile(aac);
  }();
  return bytes;
}

const std::string& ChainedOpus() {
  // Serials 8 and 9 give each link of the chain its own serial number.
  static const std::string bytes =
      MakeOpus("opus1", 2.0, 48000, 2, 8, "--artist 'Artist O' --title 'Opus One'") +
      MakeOpus("opus2", 2.0, 24000, 1, 9, "--title 'Opus Two'");
  return bytes;
}

// Each full run of `metaInt` bytes is followed by one block. For example, 250 bytes with metaInt
// 100 give runs at 0 and 100, each followed by a block, then 50 bytes with no block. 300 bytes
// give three blocks, the last one right after the end of the audio.
std::string WithIcyMetadata(const std::string& audio, std::size_t metaInt,
                            const std::function<std::string(std::size_t)>& blockFor) {
  std::string out;
  std::size_t index = 0;
  for (std::size_t pos = 0; pos < audio.size(); pos += metaInt, ++index) {
    out.append(audio, pos, metaInt);
    if (pos + metaInt > audio.size()) break;  // no block after a partial run
    std::string text = blockFor(index);
    // The length byte counts 16-byte units. An 18-byte text gives (18+15)/16 = 2, so it is padded
    // with NULs to 32 bytes. An empty text gives a 0 byte and no text after it.
    const std::size_t blocks = (text.size() + 15) / 16;
    text.resize(blocks * 16, '\0');
    out.push_back(static_cast<char>(blocks));
    out += text;
  }
  return out;
}

// The timeout is checked only at the top of each loop, so one read that blocks can run past it.
Drained Drain(audiolib::Decoder& decoder, double timeoutSeconds,
              const std::function<bool()>& stopWhen) {
  Drained d;
  std::vector<float> buffer;
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (std::chrono::steady_clock::now() < until) {
    if (stopWhen && stopWhen()) break;
    const audiolib::SourceFormat format = decoder.format();
    // A format is recorded on the first pass and then only when the rate or channel count differs
    // from the last one recorded.
    if (d.formats.empty() || d.formats.back().rate != format.rate ||
        d.formats.back().channels != format.channels) {
      d.formats.push_back(format);
    }
    constexpr std::size_t kFrames = 1024;
    // max(channels, 1) keeps the buffer from being empty when a format reports zero channels.
    buffer.assign(kFrames * static_cast<std::size_t>(std::max(format.channels, 1)), 0.0f);
    const audiolib::ReadResult r = decoder.read(buffer.data(), kFrames);
    d.frames += r.frames;
    // The peak covers only the samples this read filled, frames × channels. It skips the zeroed
    // rest of the buffer.
    for (std::size_t i = 0; i < r.frames * static_cast<std::size_t>(format.channels); ++i) {
      d.peak = std::max(d.peak, std::fabs(buffer[i]));
    }
    if (r.ended) {
      d.ended = true;
      break;
    }
    // When there is no data yet but the stream has not ended, a 2 ms sleep stops the loop from
    // spinning.
    if (r.frames == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return d;
}

}  // namespace tonaro::nettest
