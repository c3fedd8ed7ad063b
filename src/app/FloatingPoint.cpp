/*
 * Sets and reads the x87 control word on x86 builds only; on other processors setting does nothing
 * and reading returns 0.
 */
#include "app/FloatingPoint.h"

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

namespace shell {

void SetFpuControlWord(unsigned word) {
#if defined(__i386__) || defined(__x86_64__)
  fpu_control_t cw = static_cast<fpu_control_t>(word);
  _FPU_SETCW(cw);
#else
  (void)word;
#endif
}

unsigned FpuControlWord() {
#if defined(__i386__) || defined(__x86_64__)
  fpu_control_t cw = 0;
  _FPU_GETCW(cw);
  return cw;
#else
  return 0;
#endif
}

}  // namespace shell
