#include "core/compile_time.h"

namespace velafon {

// Alone in its file, since a compiler cache can keep nothing that names the time.
CompileTime GetCompileTime() {
  return {__DATE__, __TIME__};
}

}  // namespace velafon
