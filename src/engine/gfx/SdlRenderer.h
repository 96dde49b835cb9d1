#pragma once
// The SDL renderer: a window (accelerated with vsync, software as a fallback) or an offscreen
// software surface that needs no display. Walks the node tree each frame something changed;
// keeps rasterised sprites, label textures and cached subtrees between frames.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gfx/Renderer.h"
#include "engine/gfx/Sprite.h"

namespace eng {

class Node;
class Image;
class Label;

class SdlRenderer : public Renderer {
public:
    static std::unique_ptr<SdlRenderer> Create(const RenderConfig& config, std::string* error);
    ~SdlRenderer() override;

    const char* DriverName() const override { return driverName.c_str(); }
    bool RenderFrame(bool force = false) override;
    bool SaveScreenshot(const std::string& path) override;
    bool ReadPixels(PixelBuffer* out) override;
    bool HasWindow() const override { return window != nullptr; }

    // Bytes of rasterised sprite pixels kept (textures may be dropped when this grows large).
    size_t SpriteCacheBytes() const { return spriteBytes; }
    size_t SpriteCacheCount() const { return sprites.size(); }
    static constexpr size_t spriteCacheCap = 96u << 20;  // bytes

private:
    SdlRenderer() = default;
    bool CreateOffscreenTarget(int w, int h, std::string* error);
    void ReleaseTextures();
    bool FollowScreenSize();
    bool Changed() const;
    void RememberState();
    void DrawAll();
    void Present();

    // Per-node drawing state: node-local -> target pixel transform and the canvas-group alpha.
    struct Draw {
        Affine full;
        Vec2 size;      // reference pixels
        Rect rect;      // node-local rect
        float alpha;
    };
    void WalkChildren(Node* n, const Draw& d, bool allowCache);
    void Walk(Node* n, const Draw& d, bool allowCache);
    Draw ChildDraw(const Node* child, const Draw& parent, const Vec2& parentPivot) const;
    // Draws n's children from a texture covering n's rect, redrawing it when they changed.
    void DrawCached(Node* n, const Draw& d);
    void DrawImage(const Image& img, const Draw& d);
    void DrawLabel(const Label& label, const Draw& d);

    // Primitives; each issued one counts as a draw call. Culled (not issued) when off the target.
    void CopyQuad(SDL_Texture* tex, const SDL_Rect* src, int texW, int texH, const Rect& local, const Affine& full, SDL_Color tint,
                  bool opaque = false);
    void FillQuad(const Rect& local, const Affine& full, SDL_Color c);
    // A fan around pts[0]; uvs parallel to pts (ignored without a texture).
    void Fan(SDL_Texture* tex, const std::vector<Vec2>& pts, const std::vector<SDL_FPoint>& uvs, const Affine& full, SDL_Color c);
    bool Culled(const Rect& local, const Affine& full) const;
    // How a transform turns rects: not at all (mirroring aside), by a quarter turn, otherwise.
    enum class Turn { None, Quarter, Other };
    static Turn TurnOf(const Affine& full);
    // The target pixels a rect covers under a transform that keeps it a rect, edges rounded.
    static SDL_FRect PixelBox(const Rect& local, const Affine& full);

    // Clip stack of RectMasks (target pixels).
    bool PushClip(const Rect& local, const Affine& full);
    void PopClip();
    void ApplyClip();

    struct SpriteTex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        size_t bytes = 0;
        uint64_t lastFrame = 0;
        bool opaque = false;   // every pixel opaque: copied without blending
    };
    struct SpriteKey {
        uint64_t id;
        int32_t w, h;
        uint32_t tint;         // 0xRRGGBB multiplied into the pixels (white: none)
        bool grey;
        bool operator==(const SpriteKey&) const = default;
    };
    struct SpriteKeyHash {
        size_t operator()(const SpriteKey& k) const {
            uint64_t x = k.id * 0x9E3779B97F4A7C15ull ^ (uint64_t(uint32_t(k.w)) << 32 | uint32_t(k.h));
            x ^= (uint64_t(k.tint) << 1 | k.grey) * 0xC2B2AE3D27D4EB4Full;
            return static_cast<size_t>(x ^ (x >> 29));
        }
    };
    // The sprite rasterised at about w x h pixels (PNGs at their own size), tinted when tint is not
    // white. Null when it cannot be drawn.
    const SpriteTex* SpriteTexture(const Sprite& s, int w, int h, bool grey, uint32_t tint);
    // Clears the target unless the first thing drawn covers it opaquely.
    void BeginDraw(bool coversTarget);
    void TrimSpriteCache();

    struct TextTex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;          // pixels
        int ox = 0, oy = 0;        // offset of the texture from the rect's top-left, pixels
        float ppu = 1;             // pixels per reference pixel it was made at
        std::string key;
        uint64_t nodeStamp = 0;
        Rect rect;
        float scale = 0;
        uint64_t lastFrame = 0;
    };
    struct CacheTex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        float kx = 0, ky = 0;      // pixels per local unit inside the texture
        Rect rect;
        uint64_t stamp = 0;        // signature of the children it shows
        uint64_t lastFrame = 0;
    };
    void SweepUnused();

    SDL_Window* window = nullptr;
    SDL_Renderer* ren = nullptr;
    SDL_Surface* surface = nullptr;   // offscreen target
    bool ownsVideo = false;
    bool premultipliedTargets = false; // cached subtrees composite with a premultiplied blend
    bool software = false;            // colour modulation is slow: tints are baked into textures
    bool clearPending = false;
    SDL_BlendMode premultiplied = SDL_BLENDMODE_BLEND;
    std::string driverName;
    std::unique_ptr<SdlRenderer> shotRenderer;  // a window's screenshots and read-backs
    int targetW = 0, targetH = 0;     // pixels drawn into

    long drawCalls = 0;
    uint64_t frame = 1;
    std::vector<SDL_Rect> clips;      // empty: no clip
    bool clipEmpty = false;

    std::unordered_map<SpriteKey, SpriteTex, SpriteKeyHash> sprites;
    size_t spriteBytes = 0;
    std::unordered_map<uint64_t, TextTex> texts;       // by label
    std::unordered_map<uint64_t, CacheTex> caches;     // by node
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;

    // What the last drawn frame showed.
    const Node* lastScene = nullptr;
    const Node* lastPersistent = nullptr;
    uint64_t lastSceneStamp = 0, lastPersistentStamp = 0;
    int lastW = 0, lastH = 0;
    bool drawnOnce = false;
};

}  // namespace eng
