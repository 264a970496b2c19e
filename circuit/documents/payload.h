#pragma once
// What a bound circuit player carries after its own bytes (the appended
// payload of io::PayloadReader): a block with the picture names, one per
// line, code page 936; a block per name with that picture; the fuse sound;
// the bell sound; the experiment text.
//
// Unpacking writes everything into folders of the player's own private
// temporary folder: the name list and the text beside the pictures' folder,
// the pictures and sounds in it. A name from the payload is used only when
// it is one plain file name; anything else refuses the payload, and nothing
// is ever written outside those folders.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>


namespace io {
class FileReader;
}

namespace circuit {

inline constexpr const char* kFuseSoundName = "保险丝.wav";
inline constexpr const char* kBellSoundName = "电铃.wav";
inline constexpr const char* kPictureListFile = "qmkeleB.tmp";
inline constexpr const char* kExperimentFile = "qmkele.tmp";

// A bound player carries at most this many pictures (a scene's component
// types have far fewer frames), and a payload of at most this many bytes:
// a longer one is refused by its size before it is read.
inline constexpr size_t kMaxPictures = 100;
inline constexpr uint64_t kMaxPayloadBytes = uint64_t{64} << 20;

inline constexpr const char* kMsgCannotOpenProgram = "不能打开这个程序文件 ,请检查您的文件系统。";
inline constexpr const char* kMsgPayloadOpenError = "打开时出错";
inline constexpr const char* kMsgTempFile1 = "创建临时文件1失败，请检查您的文件系统。";
inline constexpr const char* kMsgTempFolder2 = "创建临时文件夹2失败，请检查您的文件系统。";

struct UnpackedExperiment {
  bool ok = false;
  // What the player refuses the payload with when something went wrong
  // ("" when nothing is shown: a payload cut short ends the loading
  // without one).
  std::string message;

  std::string text;                   // the experiment's bytes
  std::string text_path;              // where they were written
  std::vector<std::string> pictures;  // picture names, in block order
  std::string folder;                 // where the pictures and sounds went
  // Why a file of the private folders could not be written ("" when none
  // failed).
  std::string unwritten;
  // The program lost its end, a copy cut short (io::ProgramCutShort): the
  // message names it and says so; a tool says it in its own words.
  bool ends_early = false;
};

// Unpacks the payload of a program's bytes: the name list and the text into
// `temp_folder`, the pictures and sounds into `folder` (emptied of files
// first, made when it is not there).
UnpackedExperiment UnpackCircuitPayload(std::span<const uint8_t> program, const std::string& temp_folder,
                                        const std::string& folder);
// The same from a program file, reading only its payload; one that cannot
// be read says so, one past kMaxPayloadBytes is refused by its length,
// naming the program (`program_path`) and the bound, and one cut short by
// its size, naming it.
UnpackedExperiment UnpackCircuitProgram(const std::string& program_path, const std::string& temp_folder,
                                        const std::string& folder);
UnpackedExperiment UnpackCircuitProgram(const io::FileReader& program, const std::string& temp_folder,
                                        const std::string& folder, const std::string& program_path);

// True for the bytes of an ELF program (a bound player) rather than a text.
bool IsBoundPlayer(std::span<const uint8_t> bytes);

struct NamedPicture {
  std::string name;  // without ".bmp"
  std::vector<uint8_t> bmp;
};

// The player's bytes followed by the payload. Empty when a picture name is
// not a plain file name, there are more than kMaxPictures, or the result
// would not fit the 32-bit offset.
std::vector<uint8_t> BindCircuitPayload(std::span<const uint8_t> player, const std::vector<NamedPicture>& pictures,
                                        std::span<const uint8_t> fuse_sound, std::span<const uint8_t> bell_sound,
                                        std::string_view text);

}  // namespace circuit
