/* The stb functions the engine calls. Debian's libstb holds them for the desktop build; the
 * browser build compiles them from the same headers. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
