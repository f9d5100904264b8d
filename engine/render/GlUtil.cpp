/*
 * Builds GL shader programs and keeps GPU textures in step with the bitmaps of texture assets.
 * Both texture paths end in UpdateTexture, which uploads the pixels and flips the rows unless told
 * otherwise; MakeTexture only adds the object and its sampling state. TextureCache sits on top: it
 * keys entries by asset address, holds each asset weakly so the cache never keeps one alive, and
 * compares version numbers to decide on a new upload. Everything here needs the GL context to be
 * current.
 */
#include "engine/render/GlUtil.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"

namespace engine::gl {
namespace {
// The caller owns a non-zero result. On failure the shader is already deleted, and the 0 that
// comes back is never a valid shader name.
GLuint Compile(const char* name, GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        Log::Error(std::string("Renderer: shader '") + name + "' (" + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") + ") did not compile: " + buf);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// GL wants the first row at the bottom; bitmaps keep it at the top.
std::vector<uint8_t> BottomUp(const Bitmap& image) {
    // Copies row by row, four bytes to a pixel: with a height of 4, output row 0 comes from bitmap
    // row 3 and output row 3 from bitmap row 0.
    std::vector<uint8_t> px(image.pixels.size());
    const size_t row = size_t(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.pixels[size_t(image.height - 1 - y) * row], row, &px[size_t(y) * row]);
    return px;
}
}  // namespace

GLuint MakeProgram(const char* name, const char* vs, const char* fs) {
    GLuint v = Compile(name, GL_VERTEX_SHADER, vs);
    GLuint f = Compile(name, GL_FRAGMENT_SHADER, fs);
    // Both stages are compiled before this test, so one run logs the errors of both.
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it together with the program, so the
    // program is then the one thing to delete.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        Log::Error(std::string("Renderer: shader '") + name + "' did not link: " + buf);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Respecifies the whole image, so the bitmap may have changed size since the last upload. Leaves
// `tex` bound to the active texture unit.
void UpdateTexture(GLuint tex, const Bitmap& image, bool mipmaps, bool topDown) {
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (topDown) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    } else {
        std::vector<uint8_t> px = BottomUp(image);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    }
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

GLuint MakeTexture(const Bitmap& image, bool mipmaps, bool repeat, bool topDown) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // The mipmap filter samples the smaller levels, so a texture made with mipmaps must also be
    // updated with mipmaps, as TextureCache does.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    UpdateTexture(t, image, mipmaps, topDown);
    return t;
}

GLuint TextureCache::Get(const std::shared_ptr<Texture>& t) {
    if (!t || t->image.Empty()) return 0;
    auto it = entries_.find(t.get());
    // The same address may belong to a new asset once the old one was freed.
    if (it != entries_.end() && it->second.asset.lock() != t) {
        glDeleteTextures(1, &it->second.id);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        Entry e;
        e.asset = t;
        e.id = MakeTexture(t->image, true, true);
        e.version = t->version;
        return entries_.emplace(t.get(), e).first->second.id;
    }
    // Tests for any difference rather than a larger number, so a version counter that wraps round
    // still triggers the upload. The id stays the same.
    if (it->second.version != t->version) {
        UpdateTexture(it->second.id, t->image, true);
        it->second.version = t->version;
    }
    return it->second.id;
}

GLuint TextureCache::Find(const Texture* t) const {
    auto it = entries_.find(t);
    return it == entries_.end() ? 0 : it->second.id;
}

void TextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // erase returns the next entry, so the iterator is advanced by hand only when nothing was
        // removed.
        if (it->second.asset.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::Release() {
    for (auto& [k, e] : entries_) glDeleteTextures(1, &e.id);
    entries_.clear();
}

}  // namespace engine::gl
