// Owning pointers for the GObject, Pango and Cairo values the document writers hold, each freed
// the way its library says. Header only; knows nothing of documents.
#pragma once

#include <glib-object.h>
#include <pango/pango.h>

#include <memory>

namespace lumeric::documents {

// Frees a `T` with its library's `Free` function.
template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* pointer) const { Free(pointer); }
};

// Drops a reference to any GObject.
struct ObjectUnref {
  void operator()(void* object) const { g_object_unref(object); }
};

using FontDescription = std::unique_ptr<PangoFontDescription,
                                        Deleter<PangoFontDescription, pango_font_description_free>>;

}  // namespace lumeric::documents
