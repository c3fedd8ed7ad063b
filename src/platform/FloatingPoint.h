// The x87 floating-point control word of the calling thread. The SSE control register is left
// alone. Where the processor has no x87 unit, nothing is set and the word reads 0.
#pragma once

namespace shell {

void SetFpuControlWord(unsigned word);
unsigned FpuControlWord();
// Masks every floating-point exception; the precision and rounding bits stay as they are.
void MaskFloatingPointExceptions();

}  // namespace shell
