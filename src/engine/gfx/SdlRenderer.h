#pragma once
// The SDL renderer: a window (accelerated with vsync; on a machine without a GPU, software into the
// window's own surface) or an offscreen software surface that needs no display. Keeps the frame as
// primitives per node between frames: a frame in which something changed walks only the subtrees
// whose change stamp moved, turns their draw ops into primitives again and redraws only the pixels
// of the primitives that differ. Keeps rasterised sprites, label textures and cached subtrees.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gfx/DrawList.h"
#include "engine/gfx/DrawState.h"
#include "engine/gfx/RasterCache.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Sprite.h"

namespace eng {

class Node;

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
    bool CreateWindowSurfaceTarget(std::string* error);
    void ReleaseTextures();
    void ForgetFrame();
    bool FollowScreenSize();
    bool Changed() const;
    void RememberState();
    // Brings the kept primitives up to date and draws the damaged pixels. False when no pixel changed.
    bool DrawAll();
    void Present(bool whole);

    // --- the kept frame: one record per visited node, in drawing order (a node, then its subtree)
    struct Prim;
    struct Record {
        const Node* node = nullptr;
        uint64_t key = 0;          // slot and generation
        uint64_t stamp = 0;        // the node's subtree stamp when its primitives were made
        uint32_t span = 1;         // records of its subtree, itself included
        uint32_t primBegin = 0, primCount = 0;  // its own primitives
    };
    // Beside each record (read only when its node or one above changed).
    struct RecordStates {
        DrawState in;              // what it was drawn with
        DrawState out;             // what its children were drawn from
    };
    // Updates the kept primitives in place where only values changed. False (having changed
    // nothing it cannot redo) when nodes came, went or changed their number of primitives.
    bool PatchFrame();
    // parentSame: the parent's children are drawn from what they were last time.
    bool PatchNode(Node* n, const DrawState& parentOut, bool parentSame, size_t& cursor);
    // Makes the kept frame again, reusing the primitives of every subtree that did not change.
    void RebuildFrame();
    void RebuildNode(Node* n, const DrawState& in, size_t& cursor);
    long FindOldRecord(const Node* n, size_t cursor);
    // A node's own ops (from the emitter) into primitives appended to *out; *children the state its
    // children are drawn with. False when its subtree is not drawn.
    bool MakeNodePrims(Node* n, const DrawState& in, std::vector<Prim>* out, DrawState* children);
    void ResolveOps(const DrawList& list, std::vector<Prim>* out);
    void DamageBox(const Prim& p) { damage.push_back(p.box); }
    // Draws a subtree now, into the current target (a cached subtree's texture).
    void WalkImmediate(Node* n, const DrawState& in);
    // Adds a subtree's primitives to the frame's, uncached (a cache texture could not be made).
    void AppendSubtree(Node* n, const DrawState& in);

    // Op -> primitives
    void DrawCached(const DrawOp& op);
    void DrawPicture(const DrawOp& op);
    void DrawText(const DrawOp& op, const TextDraw& text);
    void UseClipOf(const DrawOp& op);

    // Primitives; each issued one counts as a draw call. Culled (not issued) when off the target.
    void CopyQuad(SDL_Texture* tex, const SDL_Rect* src, int texW, int texH, const Rect& local, const Affine& full, SDL_Color tint,
                  bool opaque = false);
    void FillQuad(const Rect& local, const Affine& full, SDL_Color c);
    // A fan around pts[0] (at most 8 points); uvs parallel to pts (ignored without a texture).
    void Fan(SDL_Texture* tex, const Vec2* pts, const SDL_FPoint* uvs, size_t count, const Affine& full, SDL_Color c);
    bool Culled(const Rect& local, const Affine& full) const;
    // How a transform turns rects: not at all (mirroring aside), by a quarter turn, otherwise.
    enum class Turn { None, Quarter, Other };
    static Turn TurnOf(const Affine& full);
    // The target pixels a rect covers under a transform that keeps it a rect, edges rounded.
    static SDL_FRect PixelBox(const Rect& local, const Affine& full);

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

    // A primitive: one copy, fill or triangle fan of the target, with everything that decides its
    // pixels (texture and its version, source, destination, tint, blend, clip).
    struct Prim {
        enum Kind : uint8_t { Copy, CopyEx, Fill, Geometry } kind = Copy;
        bool hasSrc = false;
        bool hasClip = false;
        // Stretched (or turned by SDL) copies are only ever drawn whole: clipped, the software
        // blitter picks other source texels than it does for the whole copy.
        bool drawWhole = false;
        uint8_t vertCount = 0;      // Geometry: a fan around verts[0]
        int flip = SDL_FLIP_NONE;
        SDL_Texture* tex = nullptr;
        uint64_t texVersion = 0;    // bumped whenever a texture's pixels change
        SDL_Rect src{};
        double angle = 0;
        SDL_FRect dst{};
        SDL_Color color{255, 255, 255, 255};
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Rect clip{};
        SDL_Rect box{};             // target pixels it may touch
        SDL_Vertex verts[8];
        // Draws the same pixels as o.
        bool Same(const Prim& o) const;
    };
    // Records (or, inside a cached subtree, issues) one primitive covering about `cover`.
    void Emit(Prim& p, const SDL_FRect& cover);
    void Issue(const Prim& p, const SDL_Rect* damage);
    // Draws the damaged rects (all of the target when it was not kept). False when there were none.
    bool Composite(bool wholeTarget);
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
    void ForgetTexture(SDL_Texture* tex) {
        texVersions.erase(tex);
        cpuPixels.erase(tex);
    }
    // Software targets in memory: a premultiplied copy of each texture's pixels, so that plain
    // copies and fills are composited straight into the target's pixels.
    struct CpuPixels {
        std::vector<uint32_t> px;
        int w = 0, h = 0;
    };
    std::unordered_map<SDL_Texture*, CpuPixels> cpuPixels;
    bool keepCpuPixels = false;
    bool sdlPending = false;            // SDL may hold drawing not yet in the target's pixels
    bool directTarget = false;          // this frame composites straight into the surface
    // Keeps tex's pixels from a surface of straight alpha.
    void KeepPixels(SDL_Texture* tex, const SDL_Surface* argb);
    // Keeps tex's pixels from the current render target (w x h); premultiplied already or not.
    void KeepTargetPixels(SDL_Texture* tex, int w, int h, bool premultipliedAlready);
    // Draws p clipped to the rect straight into the surface; false when it must go through SDL.
    bool IssueDirect(const Prim& p, const SDL_Rect& rect);
    void FlushSdl();

    struct TextTex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;          // pixels
        int ox = 0, oy = 0;        // offset of the texture from the rect's top-left, pixels
        float ppu = 1;             // pixels per reference pixel it was made at
        std::string key;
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
    RasterCache rasterCache;          // see RenderConfig::rasterCacheDir
    std::unique_ptr<Renderer> shotRenderer;  // a window's screenshots and read-backs
    int targetW = 0, targetH = 0;     // pixels drawn into

    long drawCalls = 0;
    uint64_t frame = 1;
    bool clipOn = false;              // the clip of the op being turned into primitives
    SDL_Rect clipRect{};
    SDL_Rect appliedClip{};           // what the renderer has (immediate drawing)
    bool appliedClipOn = false;
    bool clipEmpty = false;

    std::unordered_map<SpriteKey, SpriteTex, SpriteKeyHash> sprites;
    size_t spriteBytes = 0;
    std::unordered_map<uint64_t, TextTex> texts;       // by label
    std::unordered_map<uint64_t, CacheTex> caches;     // by node
    std::unordered_map<SDL_Texture*, uint64_t> texVersions;
    uint64_t nextTexVersion = 0;
    int immediate = 0;                  // > 0 while drawing into a cached subtree's texture
    bool fullRedraw = true;             // the target's pixels are not the last frame's
    SDL_Texture* canvas = nullptr;      // a window's kept frame
    int canvasW = 0, canvasH = 0;
    bool canvasFailed = false;
    bool windowSurface = false;         // drawing in software into the window's own surface
    bool softwareWindowRenderer = false;  // SDL's software renderer on the window: it keeps its pixels

    // The kept frame and the one being made from it.
    std::vector<Record> records, nextRecords;
    std::vector<RecordStates> states, nextStates;
    std::vector<Prim> prims, nextPrims, nodePrims;
    // Beside the primitives, what the compositing reads of each: its box; and which are drawn only whole.
    std::vector<SDL_Rect> boxes;
    std::vector<uint32_t> wholeOnly;
    void IndexPrims();
    std::vector<Prim>* primOut = nullptr;  // where Emit puts primitives (null: issued at once)
    std::vector<Node*> topLevel;
    std::vector<uint8_t> oldUsed;
    size_t orderMark = 0;               // old records before this one have been placed
    std::unordered_map<uint64_t, size_t> oldIndex;  // old record by node key, when the order changed
    bool oldIndexBuilt = false;
    struct PendingStamp {
        size_t record;
        uint64_t stamp;
        DrawState in, out;
    };
    DrawState rootStates[2];            // scene root, persistent root: last frame's
    const Node* rootNodes[2] = {nullptr, nullptr};
    std::vector<PendingStamp> pendingStamps;
    DrawList nodeOps;                   // one node's ops while its primitives are made
    std::vector<std::unique_ptr<DrawList>> immediateOps;  // per depth of a cached subtree's walk
    size_t immediateDepth = 0;
    std::vector<SDL_Rect> damage;
    std::vector<SDL_Texture*> liveTextures;  // referenced by the kept frame (sorted while sweeping)
    void CollectLiveTextures();
    bool IsLive(SDL_Texture* t) const;

    // What the last drawn frame showed.
    const Node* lastScene = nullptr;
    const Node* lastPersistent = nullptr;
    uint64_t lastSceneStamp = 0, lastPersistentStamp = 0;
    int lastW = 0, lastH = 0;
    bool drawnOnce = false;
};

}  // namespace eng
