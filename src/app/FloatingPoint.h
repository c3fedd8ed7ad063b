// The x87 control word of the process: every floating-point exception masked, 64-bit precision,
// rounding to nearest. The SSE control register is left alone.
#pragma once

namespace shell {

constexpr unsigned kShellFpuControlWord = 0x133F;

void SetFpuControlWord(unsigned word);
// The current x87 control word; 0 where the processor has no x87 unit.
unsigned FpuControlWord();

}  // namespace shell
