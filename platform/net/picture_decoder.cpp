#include "platform/net/picture_decoder.h"

#include "platform/net/jpeg_band_decoder.h"
#include "platform/render/pixel_buffers.h"

#include <stb_image.h>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <jpeglib.h>

namespace qm {

namespace {

std::atomic<uint64_t> pixelLimit{PictureDecoder::kDefaultMaxPixels};

bool sizeAcceptable(int width, int height) {
  return width > 0 && height > 0 && width <= PictureDecoder::kMaxSide && height <= PictureDecoder::kMaxSide &&
         static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= pixelLimit.load();
}

std::shared_ptr<Texture> makeTexture(int width, int height, TextureFormat format, PixelBytes pixels) {
  auto texture = std::make_shared<Texture>();
  texture->setPixels(width, height, format, std::move(pixels));
  return texture;
}

std::shared_ptr<Texture> decodeJpeg(const uint8_t* data, size_t size) {
  if (size > ULONG_MAX) return nullptr;
  tjhandle tj = tjInitDecompress();
  if (!tj) return nullptr;
  std::shared_ptr<Texture> result;
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  auto* src = const_cast<unsigned char*>(data);
  auto srcSize = static_cast<unsigned long>(size);
  if (tjDecompressHeader3(tj, src, srcSize, &width, &height, &subsampling, &colorspace) == 0 &&
      sizeAcceptable(width, height)) {
    // The buffer is not filled first: a clean decode writes every row.
    PixelBytes pixels = PixelBuffers::take(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // A large picture in two bands on two threads when it decodes cleanly; anything else as one.
    if (JpegBandDecoder::decode(data, size, width, height, pixels.data())) {
      tjDestroy(tj);
      return makeTexture(width, height, TextureFormat::RGB24, std::move(pixels));
    }
    int rc = tjDecompress2(tj, src, srcSize, pixels.data(), width, 0, height, TJPF_RGB, 0);
    // A warning (a truncated or slightly damaged stream) still leaves a usable picture, as a
    // browser would show it; only errors count as undecodable. After a warning the decoder may
    // have stopped short of the last rows, so the picture is decoded again over zeroed memory:
    // whatever it leaves is black, never bytes of an earlier picture.
    if (rc != 0 && tjGetErrorCode(tj) == TJERR_WARNING) {
      std::fill(pixels.begin(), pixels.end(), uint8_t{0});
      rc = tjDecompress2(tj, src, srcSize, pixels.data(), width, 0, height, TJPF_RGB, 0);
    }
    if (rc == 0 || tjGetErrorCode(tj) == TJERR_WARNING)
      result = makeTexture(width, height, TextureFormat::RGB24, std::move(pixels));
    else PixelBuffers::give(std::move(pixels));
  }
  tjDestroy(tj);
  return result;
}

// PNG, GIF or BMP by the signature at the start.
bool stbFormat(const uint8_t* data, size_t size) {
  auto startsWith = [&](std::string_view magic) {
    return size >= magic.size() &&
           std::equal(magic.begin(), magic.end(), data, [](char m, uint8_t b) { return static_cast<uint8_t>(m) == b; });
  };
  return startsWith("\x89PNG\r\n\x1a\n") || startsWith("GIF87a") || startsWith("GIF89a") || startsWith("BM");
}

// The size and the channels an stb picture decodes to (grey + alpha and RGBA keep their alpha,
// everything else becomes RGB); false when the header is unreadable or past the limits.
bool otherHeader(const uint8_t* data, size_t size, int& width, int& height, int& wanted) {
  if (size > static_cast<size_t>(INT_MAX)) return false;
  int components = 0;
  if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &components) ||
      !sizeAcceptable(width, height))
    return false;
  wanted = (components == 2 || components == 4) ? 4 : 3;
  return true;
}

bool isJpeg(const uint8_t* data, size_t size) {
  return data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// libjpeg reports errors by calling error_exit, which must not return; the check treats warnings
// (a cut or damaged stream) as errors too. Nothing is printed.
struct CheckTrap {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void leaveCheck(j_common_ptr c) { std::longjmp(reinterpret_cast<CheckTrap*>(c->err)->jump, 1); }

void onCheckMessage(j_common_ptr c, int level) {
  if (level < 0) leaveCheck(c);
}

enum class CheckOutcome { Whole, BadHeader, Damaged, TooLarge };

// The strict check's decode, kept apart from anything with a destructor (libjpeg leaves by
// longjmp): every coded bit is read, as for showing the picture, but the rows go band by band
// through one small buffer of this thread, so no picture is kept. RGB as pictures are shown (so
// what cannot become RGB fails here too), simply upsampled. `message` gets libjpeg's reason.
CheckOutcome decodeForCheck(const uint8_t* data, size_t size, char* message, JDIMENSION& width, JDIMENSION& height) {
  thread_local std::vector<uint8_t> band;
  jpeg_decompress_struct c{};
  CheckTrap trap;
  c.err = jpeg_std_error(&trap.manager);
  trap.manager.error_exit = leaveCheck;
  trap.manager.emit_message = onCheckMessage;
  volatile CheckOutcome outcome = CheckOutcome::BadHeader;
  if (setjmp(trap.jump) != 0) {
    (*c.err->format_message)(reinterpret_cast<j_common_ptr>(&c), message);
  } else {
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, data, static_cast<unsigned long>(size));
    jpeg_read_header(&c, TRUE);
    width = c.image_width;
    height = c.image_height;
    outcome = CheckOutcome::TooLarge;
    if (width <= INT_MAX && height <= INT_MAX && sizeAcceptable(static_cast<int>(width), static_cast<int>(height))) {
      outcome = CheckOutcome::Damaged;
      c.out_color_space = JCS_EXT_RGB;
      c.do_fancy_upsampling = FALSE;
      jpeg_start_decompress(&c);
      const JDIMENSION rows = std::min<JDIMENSION>(static_cast<JDIMENSION>(std::max(1, c.rec_outbuf_height)) * 8, 64);
      const size_t stride = static_cast<size_t>(c.output_width) * static_cast<size_t>(c.output_components);
      if (band.size() < stride * rows) band.resize(stride * rows);
      JSAMPROW pointers[64];
      for (JDIMENSION i = 0; i < rows; ++i) pointers[i] = band.data() + stride * i;
      while (c.output_scanline < c.output_height) jpeg_read_scanlines(&c, pointers, rows);
      jpeg_finish_decompress(&c);
      outcome = CheckOutcome::Whole;
    }
  }
  jpeg_destroy_decompress(&c);
  return outcome;
}

std::shared_ptr<Texture> decodeOther(const uint8_t* data, size_t size) {
  int width = 0, height = 0, wanted = 0;
  if (!otherHeader(data, size, width, height, wanted)) return nullptr;
  const int length = static_cast<int>(size);
  int w = 0, h = 0, n = 0;
  stbi_uc* decoded = stbi_load_from_memory(data, length, &w, &h, &n, wanted);
  if (!decoded) return nullptr;
  std::shared_ptr<Texture> result;
  if (sizeAcceptable(w, h)) {
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(wanted);
    result = makeTexture(w, h, wanted == 4 ? TextureFormat::RGBA32 : TextureFormat::RGB24,
                         PixelBytes(decoded, decoded + bytes));
  }
  stbi_image_free(decoded);
  return result;
}

} // namespace

std::shared_ptr<Texture> PictureDecoder::placeholder() { return Texture::placeholder(); }

uint64_t PictureDecoder::maxPixels() { return pixelLimit.load(); }

void PictureDecoder::setMaxPixels(uint64_t pixels) { pixelLimit = pixels; }

Result<void> PictureDecoder::checkJpeg(const uint8_t* data, size_t size) {
  if (!isJpeg(data, size)) return fail("not a JPEG picture");
  if (size > ULONG_MAX) return fail("too large");
  char message[JMSG_LENGTH_MAX] = {};
  JDIMENSION width = 0, height = 0;
  switch (decodeForCheck(data, size, message, width, height)) {
  case CheckOutcome::Whole: return success();
  case CheckOutcome::BadHeader: return fail(std::string("bad JPEG header: ") + message);
  case CheckOutcome::Damaged: return fail(std::string("damaged JPEG data: ") + message);
  case CheckOutcome::TooLarge: break;
  }
  return fail("picture of " + std::to_string(width) + "x" + std::to_string(height) + " is over the limit of " +
              std::to_string(pixelLimit.load()) + " pixels");
}

Result<void> PictureDecoder::checkJpegStructure(const uint8_t* data, size_t size) {
  if (!isJpeg(data, size)) return fail("not a JPEG picture");
  auto at = [&](size_t i) { return static_cast<unsigned>(data[i]); };
  size_t i = 2;
  bool frame = false, scan = false;
  while (i < size) {
    // A marker: 0xFF, any fill bytes 0xFF, then its code.
    if (at(i) != 0xFF) {
      if (!scan) return fail("damaged JPEG data: no marker at byte " + std::to_string(i));
      // Coded data of a scan runs to the next marker that is not a stuffed zero or a restart.
      const void* next = std::memchr(data + i, 0xFF, size - i);
      i = next ? static_cast<size_t>(static_cast<const uint8_t*>(next) - data) : size;
      continue;
    }
    while (i < size && at(i) == 0xFF) ++i;
    if (i >= size) break;
    const unsigned code = at(i++);
    if (code == 0x00 && scan) continue;                 // a stuffed 0xFF inside coded data
    if (code >= 0xD0 && code <= 0xD7 && scan) continue; // a restart inside a scan
    if (code == 0xD9) {                                 // the end of the picture
      if (!frame || !scan) return fail("damaged JPEG data: the picture ends before its frame and scan");
      return success();
    }
    if (code == 0x01 || (code >= 0xD0 && code <= 0xD8) || code == 0x00)
      return fail("damaged JPEG data: stray marker at byte " + std::to_string(i - 1));
    if (size - i < 2) break;
    const size_t length = (at(i) << 8) | at(i + 1);
    if (length < 2 || length > size - i) return fail("damaged JPEG data: a segment runs past the end");
    const bool startOfFrame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
    if (startOfFrame) {
      if (frame) return fail("damaged JPEG data: a second frame header");
      if (length < 8) return fail("bad JPEG header: a short frame header");
      const int height = static_cast<int>((at(i + 3) << 8) | at(i + 4));
      const int width = static_cast<int>((at(i + 5) << 8) | at(i + 6));
      const unsigned components = at(i + 7);
      if (components == 0 || length != 8 + 3 * components) return fail("bad JPEG header: a frame of bad length");
      if (!sizeAcceptable(width, height))
        return fail("picture of " + std::to_string(width) + "x" + std::to_string(height) + " is over the limit of " +
                    std::to_string(pixelLimit.load()) + " pixels");
      frame = true;
    } else if (code == 0xDA) {
      if (!frame) return fail("bad JPEG header: a scan before the frame header");
      scan = true;
    }
    i += length;
  }
  return fail("damaged JPEG data: the picture is cut before its end");
}

std::shared_ptr<Texture> PictureDecoder::decode(const uint8_t* data, size_t size) {
  std::shared_ptr<Texture> result;
  if (data && size >= 3) {
    // stb gets only the other formats a server may send, by their signatures: its JPEG decoder
    // (as Debian builds it) stops the whole program on an assertion for some damaged streams,
    // and it takes a JPEG behind fill bytes for one. A JPEG TurboJPEG refuses is damaged.
    if (isJpeg(data, size)) result = decodeJpeg(data, size);
    else if (stbFormat(data, size)) result = decodeOther(data, size);
  }
  return result ? result : placeholder();
}

std::shared_ptr<Texture> PictureDecoder::decodeDeferred(std::vector<uint8_t> bytes) {
  int width = 0, height = 0;
  TextureFormat format = TextureFormat::RGB24;
  bool known = false;
  if (isJpeg(bytes.data(), bytes.size()) && bytes.size() <= ULONG_MAX) {
    if (tjhandle tj = tjInitDecompress()) {
      int subsampling = 0, colorspace = 0;
      known = tjDecompressHeader3(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                                  &subsampling, &colorspace) == 0 &&
              sizeAcceptable(width, height);
      tjDestroy(tj);
    }
  } else if (bytes.size() >= 3 && stbFormat(bytes.data(), bytes.size())) {
    int wanted = 0;
    known = otherHeader(bytes.data(), bytes.size(), width, height, wanted);
    format = wanted == 4 ? TextureFormat::RGBA32 : TextureFormat::RGB24;
  }
  if (!known) return placeholder();
  auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  return Texture::deferred(width, height, format, [shared] { return decode(*shared); });
}

} // namespace qm
