#pragma once
// The SDL renderer: a window (accelerated with vsync, software as a fallback) or an offscreen
// software surface that needs no display. Walks the node tree each frame something changed;
// keeps rasterised sprites, label textures and cached subtrees between frames.
#include <SDL.h>

#include <array>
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
    void Invalidate(bool texturesLost) override;
    void RedrawWhole() override { fullRedraw = true; }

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
    void TrimSpriteCache();
    // A sliced sprite composed at w x h pixels from its raster (edges: the border widths left, bottom,
    // right, top in output pixels; texEdges the same in the raster). Null when it cannot be made.
    const SpriteTex* SlicedTexture(const Sprite& s, const SpriteTex& raster, int w, int h, const int edges[4], const int texEdges[4],
                                   bool grey, uint32_t tint);
    struct SlicedKey {
        uint64_t id;
        int32_t w, h;
        uint32_t tint;
        bool grey;
        std::array<int32_t, 4> edges;
        bool operator==(const SlicedKey&) const = default;
    };
    struct SlicedKeyHash {
        size_t operator()(const SlicedKey& k) const {
            uint64_t x = k.id * 0x9E3779B97F4A7C15ull ^ (uint64_t(uint32_t(k.w)) << 32 | uint32_t(k.h));
            x ^= (uint64_t(k.tint) << 1 | k.grey) * 0xC2B2AE3D27D4EB4Full;
            for (int32_t v : k.edges) x = (x ^ uint32_t(v)) * 0x100000001B3ull;
            return static_cast<size_t>(x ^ (x >> 29));
        }
    };
    std::unordered_map<SlicedKey, SpriteTex, SlicedKeyHash> sliced;

    // The frame as a list of primitives. Drawing the tree records them; Composite compares them with
    // the last frame's, and clears and draws again only the pixels where they differ (all of them
    // when the target was not kept). Drawing into a cached subtree's texture is immediate.
    struct Op {
        enum Kind : uint8_t { Copy, CopyEx, Fill, Geometry } kind = Copy;
        SDL_Texture* tex = nullptr;
        uint64_t texVersion = 0;    // bumped whenever a texture's pixels change
        SDL_Rect src{};
        bool hasSrc = false;
        bool hasClip = false;
        int flip = SDL_FLIP_NONE;
        double angle = 0;
        SDL_FRect dst{};
        SDL_Color color{255, 255, 255, 255};
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Rect clip{};
        uint32_t firstVert = 0, vertCount = 0, firstIndex = 0, indexCount = 0;
        SDL_Rect box{};             // target pixels it may touch
        uint64_t hash = 0;
        // Stretched (or turned by SDL) copies are only ever drawn whole: clipped, the software
        // blitter picks other source texels than it does for the whole copy.
        bool drawWhole = false;
    };
    struct OpTrace {
        uint64_t hash;
        SDL_Rect box;
    };
    void BeginOps();
    // Records (or, inside a cached subtree, issues) one primitive covering about `cover`.
    void Emit(Op& op, const SDL_FRect& cover);
    void AddGeometry(Op* op, const std::vector<SDL_Vertex>& v, const std::vector<int>& idx);
    void Issue(const Op& op, const SDL_Rect* damage);
    void Composite();
    // Indices of `these` that `others` has too (as many times as it has them); the boxes of the rest
    // go into the damage.
    void KeepCommon(const std::vector<OpTrace>& these, const std::vector<OpTrace>& others, std::vector<size_t>& kept);
    void TouchTexture(SDL_Texture* tex);
    // Draws into a texture for a while (clip off); the end puts back the target it returned.
    SDL_Texture* BeginTextureTarget(SDL_Texture* target);
    void EndTextureTarget(SDL_Texture* prev);
    // A copy of tex turned by 90 or 270 degrees (flipped vertically first when asked), redrawn when
    // tex changes; null when none can be made. Software renderers turn a texture on every copy.
    SDL_Texture* TurnedTexture(SDL_Texture* tex, int texW, int texH, int angle, bool flipV);
    struct TurnKey {
        SDL_Texture* tex;
        int code;  // angle + flip
        bool operator==(const TurnKey&) const = default;
    };
    struct TurnKeyHash {
        size_t operator()(const TurnKey& k) const { return std::hash<const void*>()(k.tex) ^ static_cast<size_t>(k.code) * 0x9E3779B97F4A7C15ull; }
    };
    struct TurnTex {
        SDL_Texture* tex = nullptr;
        uint64_t sourceVersion = 0;
        uint64_t lastFrame = 0;
    };
    std::unordered_map<TurnKey, TurnTex, TurnKeyHash> turned;
    void ForgetTexture(SDL_Texture* tex) { texVersions.erase(tex); }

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
    SDL_BlendMode premultiplied = SDL_BLENDMODE_BLEND;
    std::string driverName;
    std::unique_ptr<Renderer> shotRenderer;  // a window's screenshots and read-backs
    int targetW = 0, targetH = 0;     // pixels drawn into

    long drawCalls = 0;
    uint64_t frame = 1;
    std::vector<SDL_Rect> clips;      // empty: no clip
    bool clipEmpty = false;

    std::unordered_map<SpriteKey, SpriteTex, SpriteKeyHash> sprites;
    size_t spriteBytes = 0;
    std::unordered_map<uint64_t, TextTex> texts;       // by label
    std::unordered_map<uint64_t, CacheTex> caches;     // by node
    std::vector<SDL_Vertex> fanVerts;
    std::vector<int> fanIndices;
    std::vector<Op> ops;
    std::vector<SDL_Vertex> opVerts;
    std::vector<int> opIndices;
    std::vector<OpTrace> prevOps;       // what the target shows now
    std::vector<SDL_Rect> damage;
    std::unordered_map<uint64_t, int> opCounts;
    std::unordered_map<SDL_Texture*, uint64_t> texVersions;
    uint64_t nextTexVersion = 0;
    int immediate = 0;                  // > 0 while drawing into a cached subtree's texture
    bool fullRedraw = true;             // the target's pixels are not the last frame's
    SDL_Texture* canvas = nullptr;      // a window's kept frame
    int canvasW = 0, canvasH = 0;
    bool canvasFailed = false;

    // What the last drawn frame showed.
    const Node* lastScene = nullptr;
    const Node* lastPersistent = nullptr;
    uint64_t lastSceneStamp = 0, lastPersistentStamp = 0;
    int lastW = 0, lastH = 0;
    bool drawnOnce = false;
};

}  // namespace eng
