/*
 * Decodes raster bytes with a gdk-pixbuf loader and re-encodes them as PNG, returning the PNG
 * bytes together with the pixel width and height read from the decoded pixbuf. Unreadable input
 * yields kInvalidArgument; a failed PNG save yields kInternal.
 */
#include "documents/cover_image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>

#include "documents/glib_handles.h"

namespace lumeric::documents {

Result<Image> DecodeImage(std::string_view bytes) {
  const Status unreadable{StatusCode::kInvalidArgument, "not a readable image"};
  std::unique_ptr<GdkPixbufLoader, ObjectUnref> loader(gdk_pixbuf_loader_new());
  const bool written = gdk_pixbuf_loader_write(
      loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
  // Closing is needed even after a failed write, or the loader complains when freed.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
  if (!written || !closed) return unreadable;
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());  // owned by the loader
  if (pixbuf == nullptr) return unreadable;
  gchar* buffer = nullptr;
  gsize size = 0;
  if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr)) {
    return Status{StatusCode::kInternal, "the image could not be encoded"};
  }
  // Takes ownership of the buffer from gdk_pixbuf_save_to_buffer, so g_free releases it once its
  // bytes have been copied into the returned string.
  std::unique_ptr<gchar, decltype(&g_free)> owned(buffer, g_free);
  return Image{.png = std::string(buffer, size),
               .width = gdk_pixbuf_get_width(pixbuf),
               .height = gdk_pixbuf_get_height(pixbuf)};
}

}  // namespace lumeric::documents
