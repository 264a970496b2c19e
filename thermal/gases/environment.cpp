/*
 * Lends all callers one constant default, built on the first call.
 */
#include "thermal/gases/environment.h"

namespace thermal {

const Environment& DefaultEnvironment() {
  static const Environment environment;
  return environment;
}

}  // namespace thermal
