/* The Ogg Vorbis decoder (stb_vorbis) in a C file of its own: it is C, and the browser build
   compiles it as is. */
#include <stb/stb_vorbis.h>
