// The image reader and writer the renderer uses: on the desktop they come from
// Debian's compiled stb library; the browser build compiles them here.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
