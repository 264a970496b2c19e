#include "circuit/app/own_payload.h"

#include "platform/io/program_image.h"

namespace circuit {

bool NothingBound(const io::FileReader& program) { return io::NothingAppended(program); }

}  // namespace circuit
