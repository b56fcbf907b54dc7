// PNG files through stb_image_write (Debian's libstb-dev); the one place that holds its code.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "window_view.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace window_view {

namespace {
struct Sink {
    std::FILE* file;
    bool ok;
};
// Called by the encoder with pieces of the file. After the first short write the rest is skipped,
// so `ok` keeps the failure until the end.
void WriteTo(void* context, void* data, int size) {
    auto* sink = static_cast<Sink*>(context);
    if (sink->ok && std::fwrite(data, 1, static_cast<std::size_t>(size), sink->file) != static_cast<std::size_t>(size))
        sink->ok = false;
}
}  // namespace

// The picture must hold width * height * 4 bytes in rows without padding. On failure it returns
// false with the reason in `error`.
bool WritePng(const Picture& picture, const std::string& path, std::string& error) {
    if (picture.width <= 0 || picture.height <= 0) {
        error = "no frame to write to " + path;
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write the screenshot " + path + ": " + std::strerror(errno);
        return false;
    }
    Sink sink{file, true};
    const int encoded = stbi_write_png_to_func(WriteTo, &sink, picture.width, picture.height, 4, picture.rgba.data(),
                                               picture.width * 4);
    // Closing writes out what is still buffered, so a full disk may show only here; the result
    // counts as much as the writes do.
    const int closed = std::fclose(file);
    if (!encoded || !sink.ok || closed != 0) {
        error = "cannot write the screenshot " + path + ": " + (errno ? std::strerror(errno) : "write failed");
        // Removes the partial file so that a broken picture is not taken for a finished one.
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace window_view
