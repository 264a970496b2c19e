#include "circuit/pictures/device_sounds.h"

#include <cmath>
#include <numbers>

#include "platform/io/files.h"

namespace circuit {

namespace {

constexpr int kRate = 11025;

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

// A RIFF WAVE file around 8-bit unsigned mono samples.
std::vector<uint8_t> Wav(const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> out;
  const auto tag = [&out](const char* t) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(t[k]));
  };
  tag("RIFF");
  PutLE(out, static_cast<uint32_t>(36 + samples.size()), 4);
  tag("WAVE");
  tag("fmt ");
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);  // PCM
  PutLE(out, 1, 2);  // mono
  PutLE(out, kRate, 4);
  PutLE(out, kRate, 4);  // bytes a second
  PutLE(out, 1, 2);      // bytes a frame
  PutLE(out, 8, 2);      // bits a sample
  tag("data");
  PutLE(out, static_cast<uint32_t>(samples.size()), 4);
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

uint8_t Sample(double v) {
  const double clamped = std::max(-1.0, std::min(1.0, v));
  return static_cast<uint8_t>(std::lround(128 + 127 * clamped));
}

std::string& Folder() {
  static std::string folder;
  return folder;
}

}  // namespace

std::vector<uint8_t> FuseSoundWav() {
  // A quarter second of noise that dies away fast, with a low thump under it.
  std::vector<uint8_t> samples;
  uint32_t seed = 0x2545F491u;
  const int n = kRate / 4;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    const double noise = static_cast<double>((seed >> 16) & 0x7FFF) / 16384.0 - 1.0;
    const double t = static_cast<double>(i) / kRate;
    const double thump = std::sin(2 * std::numbers::pi * 90 * t);
    samples.push_back(Sample(std::exp(-t * 18) * (0.8 * noise + 0.4 * thump)));
  }
  return Wav(samples);
}

std::vector<uint8_t> BellSoundWav() {
  // Half a second of a struck bell: two close partials beating, each stroke
  // of the hammer (twelve a second) starting them again.
  std::vector<uint8_t> samples;
  const int n = kRate / 2;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double since_stroke = std::fmod(t, 1.0 / 12);
    const double ring =
        0.6 * std::sin(2 * std::numbers::pi * 1180 * t) + 0.4 * std::sin(2 * std::numbers::pi * 1420 * t);
    samples.push_back(Sample(ring * (0.35 + 0.65 * std::exp(-since_stroke * 30))));
  }
  return Wav(samples);
}

void SetDeviceSoundFolder(const std::string& folder) { Folder() = folder; }

const std::string& DeviceSoundFolder() { return Folder(); }

std::string DeviceSoundPath(const char* name) {
  if (Folder().empty() || name == nullptr) return "";
  return io::JoinPath(Folder(), name);
}

bool WriteDeviceSounds(const std::string& folder) {
  const std::vector<uint8_t> fuse = FuseSoundWav();
  const std::vector<uint8_t> bell = BellSoundWav();
  return io::WriteFileAtomic(io::JoinPath(folder, kFuseSoundName), fuse) &&
         io::WriteFileAtomic(io::JoinPath(folder, kBellSoundName), bell);
}

}  // namespace circuit
