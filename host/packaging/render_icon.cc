// Build tool: renders the icon's SVG source into the PNG sizes of the desktop's icon theme,
// `<out>/<n>x<n>/apps/<name>.png`. Usage: lumeric_render_icon SVG OUT NAME SIZE...
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s SVG OUT NAME SIZE...\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[2];
  const std::string name = argv[3];
  for (int i = 4; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    GError* error = nullptr;
    GdkPixbuf* image = gdk_pixbuf_new_from_file_at_size(argv[1], size, size, &error);
    const std::string dimension = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = out / dimension / "apps";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / (name + ".png")).string();
    if (image == nullptr || !gdk_pixbuf_save(image, file.c_str(), "png", &error, nullptr)) {
      std::fprintf(stderr, "%s: %s\n", file.c_str(), error != nullptr ? error->message : "failed");
      return 1;
    }
    g_object_unref(image);
  }
  return 0;
}
