// FFmpeg's frame threads hand pictures between its own threads with synchronisation that lives
// in the uninstrumented libraries, so ThreadSanitizer sees a buffer made on one of them and
// freed on the player's thread as a race. Our own hand-offs (the picture and sound queues) stay
// checked: their stacks hold no FFmpeg frame.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions() {
  return "race:libavcodec.so\n"
         "race:libavutil.so\n";
}
#endif
