// Filled in by the POSIX platform layer.
