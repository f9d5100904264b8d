#pragma once
// Small GL ES 3.0 helpers shared by the renderer's passes. Only the render layer's GL files
// include this header.
#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"

namespace engine::gl {

// Compiles and links; on failure logs the driver's message with `name` and returns 0.
GLuint MakeProgram(const char* name, const char* vertexSource, const char* fragmentSource);

// An RGBA8 texture from a bitmap. By default the rows go up bottom first, so v = 0 is the
// bottom of the picture and v = 1 its top, as the meshes expect; `topDown` keeps the bitmap's
// order (the glyph atlas, addressed by pixel rows from the top).
GLuint MakeTexture(const Bitmap& image, bool mipmaps, bool repeat, bool topDown = false);
void UpdateTexture(GLuint tex, const Bitmap& image, bool mipmaps, bool topDown = false);

// GPU copies of texture assets, made on first use, updated when the asset's version changes and
// freed once the asset is gone.
class TextureCache {
public:
    GLuint Get(const std::shared_ptr<Texture>& t);
    GLuint Find(const Texture* t) const;  // 0 when not uploaded
    void Sweep();                          // frees textures whose asset was released
    void Release();                        // before the context goes
    size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<Texture> asset;
        GLuint id = 0;
        uint32_t version = 0;
    };
    std::unordered_map<const Texture*, Entry> entries_;
};

}  // namespace engine::gl
