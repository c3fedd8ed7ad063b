// The x87 control word through the FPU's own instructions, on x86 and x86-64 alike: _controlfp
// reaches only the SSE unit on x86-64, and on x86 it writes the SSE control register as well and
// leaves the denormal mask as it finds it. The SSE control register stays untouched here.
#include "platform/FloatingPoint.h"

#if !defined(__i386__) && !defined(__x86_64__)
#error "The Win32 layer sets the x87 control word of x86 and x86-64 processors only"
#endif
#if !defined(__GNUC__)
#error "Needs GCC's or Clang's inline assembly (an MSVC build would need an assembly routine)"
#endif

namespace shell {

void SetFpuControlWord(unsigned word) {
  const unsigned short cw = static_cast<unsigned short>(word);
  // The exception flags that earlier masked operations left are cleared first: a word that
  // unmasks one of them would otherwise raise it at the next floating-point instruction.
  __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(cw));
}

unsigned FpuControlWord() {
  unsigned short cw = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  return cw;
}

void MaskFloatingPointExceptions() {
  constexpr unsigned kAllExceptionMasks = 0x3F;
  SetFpuControlWord(FpuControlWord() | kAllExceptionMasks);
}

}  // namespace shell
