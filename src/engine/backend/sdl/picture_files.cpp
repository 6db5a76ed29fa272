/*
 * Turns SVG and PNG files into Pixels and Pixels back into PNG, with a cairo ARGB32 surface as the
 * meeting point. Both readers end in fromCairo, which makes cairo's premultiplied words straight;
 * writePng goes the other way through premultiply. An empty argb vector is how fromCairo reports a
 * surface without pixels, and its callers turn that into nullopt. A handle from openSvg can be
 * drawn many times and must go to closeSvg, whereas readSvg opens and releases its own.
 */
#include <cairo.h>
#include <cstring>
#include <librsvg/rsvg.h>

#include "engine/backend/sdl/pixels.h"
#include "engine/io/output_file.h"

// Picture files on the desktop: SVG drawn by librsvg at any size, PNG read and written through cairo.
namespace engine {

Pixels fromCairo(cairo_surface_t* surface) {
  // Finishes pending drawing before the memory is read directly; without it the words could be
  // stale.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  if (!data) return {};
  Pixels p{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h))};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t word;
      // Rows start stride bytes apart, a distance cairo chooses, so the offset is not taken as y *
      // w * 4. Copying four bytes yields the word in the machine's own byte order, as cairo stores
      // ARGB32.
      std::memcpy(&word, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
      p.argb[static_cast<std::size_t>(y * w + x)] = unpremultiply(word);
    }
  return p;
}

std::optional<Pixels> drawSvg(RsvgHandle* handle, double documentWidth, double documentHeight, int width,
                              int height) {
  // The form !(x > 0) refuses a NaN size along with zero and negative ones, before the divisions
  // below.
  if (!handle || width <= 0 || height <= 0 || !(documentWidth > 0) || !(documentHeight > 0))
    return std::nullopt;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  // Each axis scales on its own: a 100 x 50 document on 200 x 200 pixels gets factors 2 and 4. The
  // viewport therefore stays in document units.
  cairo_scale(cr, width / documentWidth, height / documentHeight);
  const RsvgRectangle viewport{0, 0, documentWidth, documentHeight};
  GError* error = nullptr;
  std::optional<Pixels> out;
  if (rsvg_handle_render_document(handle, cr, &viewport, &error)) out = fromCairo(surface);
  if (error) g_error_free(error);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  if (out && out->argb.empty()) out.reset();
  return out;
}

RsvgHandle* openSvg(const std::string& path, std::string& error) {
  GError* failure = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &failure);
  // The message belongs to the GError, so it is copied before that is freed. On success `error` is
  // left as it was.
  if (!handle) error = failure ? failure->message : "?";
  if (failure) g_error_free(failure);
  return handle;
}

void closeSvg(RsvgHandle* handle) {
  if (handle) g_object_unref(handle);
}

std::string predrawnSvg(const std::string&) {
  return {};
}

std::optional<Pixels> readSvg(const std::string& path, int width, int height) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
  if (error) g_error_free(error);
  if (!handle) return std::nullopt;
  // Giving the pixel size as the document size makes both scale factors 1, leaving librsvg to fit
  // the document into the viewport.
  std::optional<Pixels> out = drawSvg(handle, width, height, width, height);
  g_object_unref(handle);
  return out;
}

std::optional<Pixels> readPng(const std::string& path) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  std::optional<Pixels> out;
  // Cairo reports a failed read through the surface's status, not a null pointer, so the surface
  // is destroyed on either path.
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
    const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    // Painted onto ARGB32 so that every kind of PNG (grey, without alpha) ends in one layout.
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    Pixels p = fromCairo(argb);
    if (!p.argb.empty()) out = std::move(p);
    cairo_surface_destroy(argb);
  }
  cairo_surface_destroy(png);
  return out;
}

namespace {
cairo_status_t appendPng(void* out, const unsigned char* data, unsigned int length) {
  // Cairo hands over the PNG in pieces; the explicit length keeps zero bytes inside them.
  static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}
}  // namespace

bool writePng(const Pixels& pixels, const std::string& path, std::string& error) {
  // Stays as the reason for an empty size or a surface cairo cannot make.
  error = "nothing to draw";
  if (pixels.width <= 0 || pixels.height <= 0) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels.width, pixels.height);
  bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  // Encoded in memory first, then written by a writer that checks every write and the close, and removes a
  // partial file: cairo's own file writer leaves an empty picture on a full disk.
  std::string png;
  if (ok) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < pixels.height; ++y)
      for (int x = 0; x < pixels.width; ++x) {
        const std::uint32_t word = premultiply(pixels.at(x, y));
        std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, &word, 4);
      }
    // Tells cairo its memory was changed directly, so that the encoder sees the new words.
    cairo_surface_mark_dirty(surface);
    ok = cairo_surface_write_to_png_stream(surface, appendPng, &png) == CAIRO_STATUS_SUCCESS;
    if (!ok) error = "the picture cannot be encoded";
  }
  cairo_surface_destroy(surface);
  // A failed encoding stops here, before anything touches `path`.
  return ok && writeWholeFile(path, png, error);
}

}  // namespace engine
