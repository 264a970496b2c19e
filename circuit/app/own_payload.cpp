#include "circuit/app/own_payload.h"

#include "platform/io/program_image.h"

namespace circuit {

// A program shorter than its image was cut, whatever it carried: said so
// as it is unpacked (io::NothingAppended is false for it).
bool NothingBound(const io::FileReader& program) { return io::NothingAppended(program); }

}  // namespace circuit
