#include "jpeg_writer.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <jpeglib.h>

namespace qmtools {

namespace {

// libjpeg reports errors by calling error_exit, which must not return: it jumps back out with
// the reason kept. Warnings are not printed.
struct Trap {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void leave(j_common_ptr c) {
  auto* trap = reinterpret_cast<Trap*>(c->err);
  (*c->err->format_message)(c, trap->message);
  std::longjmp(trap->jump, 1);
}

void quiet(j_common_ptr, int) {}

// Baseline, 4:2:0, the accurate integer transform, and when asked a restart marker at the start
// of every row of MCUs, so that a decoder can start a band of rows part way down without reading
// the coded data above it. Kept apart from anything with a destructor (libjpeg leaves by longjmp).
// On success `jpeg` holds malloc'd bytes; on failure `trap.message` says why.
bool encode(const Canvas& canvas, int quality, bool restarts, Trap& trap, unsigned char*& jpeg, unsigned long& size) {
  jpeg_compress_struct c{};
  c.err = jpeg_std_error(&trap.manager);
  trap.manager.error_exit = leave;
  trap.manager.emit_message = quiet;
  volatile bool ok = false;
  if (setjmp(trap.jump) == 0) {
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &jpeg, &size);
    c.image_width = static_cast<JDIMENSION>(canvas.width());
    c.image_height = static_cast<JDIMENSION>(canvas.height());
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    c.dct_method = JDCT_ISLOW;
    c.comp_info[0].h_samp_factor = 2;
    c.comp_info[0].v_samp_factor = 2;
    if (restarts) c.restart_in_rows = 1;
    jpeg_start_compress(&c, TRUE);
    const size_t stride = static_cast<size_t>(canvas.width()) * 3;
    while (c.next_scanline < c.image_height) {
      JSAMPROW row = const_cast<uint8_t*>(canvas.data()) + stride * c.next_scanline;
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    ok = true;
  }
  jpeg_destroy_compress(&c);
  return ok;
}

} // namespace

void JpegWriter::write(const Canvas& canvas, const std::filesystem::path& file, int quality, Restarts restarts) {
  Trap trap{};
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const bool encoded = encode(canvas, quality, restarts == Restarts::EachRow, trap, jpeg, size);
  std::unique_ptr<unsigned char, void (*)(void*)> owned(jpeg, std::free);
  if (!encoded) throw std::runtime_error(std::string("JPEG encoding failed: ") + trap.message);

  const auto temporary = file.parent_path() / ("." + file.filename().string() + ".tmp");
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + temporary.string());
  const bool ok = std::fwrite(owned.get(), 1, size, f) == size;
  if (std::fclose(f) != 0 || !ok) {
    std::filesystem::remove(temporary);
    throw std::runtime_error("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, file);
}

} // namespace qmtools
