#include "app/shared_state.h"

namespace vemto {

ProgramState Program;

}  // namespace vemto
