// What ThreadSanitizer is told to leave alone in a program that plays videos: FFmpeg's frame
// threads hand pictures between its own threads with synchronisation that lives in the
// uninstrumented libraries, so a buffer made on one of them and freed on the player's thread
// looks like a race. Our own hand-offs (the picture and sound queues) stay checked: their stacks
// hold no FFmpeg frame. A program returns this from its __tsan_default_suppressions().
#pragma once

inline const char* ffmpegTsanSuppressions() {
  return "race:libavcodec.so\n"
         "race:libavutil.so\n";
}
