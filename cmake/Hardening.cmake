# Debian's hardening flags (dpkg-buildflags with hardening=+all, plus the stack clash and control
# flow protections that GCC 12 has) for every ELF file the project builds, whatever the build
# type: a stack protector in each function with an array or an address taken, FORTIFY's checked
# variants of the C library's copies and formats, stack clash probes, CET's landing pads, a
# read-only GOT bound at start, PIE. Not in the sanitizer and fuzz builds, where AddressSanitizer
# intercepts the same functions itself and FORTIFY's variants would hide them from it, and not in
# the MinGW build: a PE file has no RELRO or BIND_NOW, and the stack protector and FORTIFY there
# would need MinGW's libssp in each statically linked program (its linker gives PE's own
# ASLR and DEP by default).
#   shell_hardening_flags()   before the targets are defined
include_guard(GLOBAL)
include(CheckPIESupported)

macro(shell_hardening_flags)
  if(NOT WIN32 AND NOT SHELL_SANITIZE AND NOT SHELL_FUZZ)
    check_pie_supported(LANGUAGES C CXX)
    add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection
                        -Wformat -Werror=format-security)
    # FORTIFY works from the optimiser's knowledge of object sizes: without optimisation glibc
    # warns (an error with SHELL_WERROR) and checks nothing, so only the optimised build types
    # have it. A compiler that defines it already (Ubuntu's) would see it redefined.
    set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    add_compile_options("$<${optimised}:-U_FORTIFY_SOURCE>" "$<${optimised}:-D_FORTIFY_SOURCE=2>")
    add_link_options(-Wl,-z,relro -Wl,-z,now)
  endif()
endmacro()
