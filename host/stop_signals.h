// SIGTERM and SIGINT for a headless run: the first of either asks the run to end as a closed
// window does (the same shutdown, exit status 0); a second one ends the process at once, as the
// signal's default would. install() and requested() on the main thread; the handler only sets
// a lock-free flag.
#pragma once

class StopSignals {
public:
  // Takes over both signals from here on.
  static void install();
  // Whether one of them has come.
  static bool requested();
  // The signal that came (SIGTERM or SIGINT), 0 when none.
  static int signal();
};
