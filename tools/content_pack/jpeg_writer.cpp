/*
 * Compresses the canvas in memory, then writes the bytes to a hidden temporary file in the
 * target's own folder and renames that over the target, so the rename stays within one file
 * system.
 */
#include "jpeg_writer.h"

#include <turbojpeg.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace qmtools {

void JpegWriter::write(const Canvas& canvas, const std::filesystem::path& file, int quality) {
  std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
  if (!handle) throw std::runtime_error("cannot start the JPEG encoder");
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int rc = tjCompress2(handle.get(), canvas.data(), canvas.width(), 0, canvas.height(), TJPF_RGB, &jpeg, &size,
                             TJSAMP_420, quality, TJFLAG_ACCURATEDCT);
  // Taken over before the result is checked, so a failed compression frees the buffer as well.
  std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(jpeg, tjFree);
  if (rc != 0) throw std::runtime_error(std::string("JPEG encoding failed: ") + tjGetErrorStr2(handle.get()));

  const auto temporary = file.parent_path() / ("." + file.filename().string() + ".tmp");
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + temporary.string());
  const bool ok = std::fwrite(owned.get(), 1, size, f) == size;
  // Closing flushes the last buffered bytes and can fail on a full disk too.
  if (std::fclose(f) != 0 || !ok) {
    std::filesystem::remove(temporary);
    throw std::runtime_error("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, file);
}

} // namespace qmtools
