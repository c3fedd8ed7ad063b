// The x87 control word that the shell runs with: every floating-point exception masked, 64-bit
// precision, rounding to nearest. The platform layer sets and reads it.
#pragma once

#include "platform/FloatingPoint.h"

namespace shell {

constexpr unsigned kShellFpuControlWord = 0x133F;

}  // namespace shell
