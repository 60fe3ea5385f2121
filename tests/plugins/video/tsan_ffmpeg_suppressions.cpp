// The plugin tests play videos: FFmpeg's own hand-offs are not races (see the header).
#include "plugins/video/ffmpeg_tsan_suppressions.h"

#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions() { return ffmpegTsanSuppressions(); }
#endif
