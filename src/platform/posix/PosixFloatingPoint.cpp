/*
 * On x86 and x86-64, reads and writes the x87 control word through glibc's fpu_control macros. On
 * other processors, setting it does nothing and reading it gives 0.
 */
#include "platform/FloatingPoint.h"

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#define SHELL_HAS_X87 1
#else
#define SHELL_HAS_X87 0
#endif

namespace shell {

void SetFpuControlWord(unsigned word) {
#if SHELL_HAS_X87
  fpu_control_t cw = static_cast<fpu_control_t>(word);
  _FPU_SETCW(cw);
#else
  (void)word;
#endif
}

unsigned FpuControlWord() {
#if SHELL_HAS_X87
  fpu_control_t cw = 0;
  _FPU_GETCW(cw);
  return cw;
#else
  return 0;
#endif
}

void MaskFloatingPointExceptions() {
#if SHELL_HAS_X87
  // ORs every exception mask bit into the current word, so all six x87 exceptions are masked,
  // while the rounding and precision bits stay as they were.
  SetFpuControlWord(FpuControlWord() | _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM | _FPU_MASK_OM |
                    _FPU_MASK_UM | _FPU_MASK_PM);
#endif
}

}  // namespace shell
