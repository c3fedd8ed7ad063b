// The requests that the process end: SIGTERM (the session manager at log-off, or the system going
// down), SIGHUP (the terminal went away) and SIGINT (Ctrl+C in that terminal). The signal handler
// only writes a byte to a pipe, so that the request is handled in the event loop: the GUI watches
// Descriptor() and calls Take() when it turns readable. One object per process; when it goes, the
// signals get their default handling back.
#pragma once

namespace shell {

class TEndSignals {
 public:
  TEndSignals();
  ~TEndSignals();
  TEndSignals(const TEndSignals&) = delete;
  TEndSignals& operator=(const TEndSignals&) = delete;

  // Readable while a request waits; -1 when no pipe could be made (the signals then keep their
  // default handling: they end the process at once).
  int Descriptor() const;
  // Takes every request that has come so far, so that one signal is handled once.
  void Take();
};

}  // namespace shell
