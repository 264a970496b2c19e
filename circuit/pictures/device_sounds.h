#pragma once
// The two sounds of the board's devices, made here as short tones rather
// than carried as files: the fuse's crack (also played when a bulb burns
// out) and the bell's ring. The player writes them into the folder it
// unpacks its experiment into, unless the experiment brings its own, and
// the pictures play them from there without waiting.
#include <cstdint>
#include <string>
#include <vector>

#include "circuit/documents/payload.h"  // the sounds' file names

namespace circuit {

// PCM WAV files (mono, 8 bits, 11025 samples a second).
std::vector<uint8_t> FuseSoundWav();
std::vector<uint8_t> BellSoundWav();

// The folder the sounds are played from; empty until the player sets it,
// and then the pictures' sound paths stay empty (nothing is played).
void SetDeviceSoundFolder(const std::string& folder);
const std::string& DeviceSoundFolder();
// The named sound in that folder; "" while no folder is set.
std::string DeviceSoundPath(const char* name);
// Writes both sounds into the folder; false when one cannot be written.
bool WriteDeviceSounds(const std::string& folder);

}  // namespace circuit
