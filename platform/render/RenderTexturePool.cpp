// The pool of temporary render textures.
#include "platform/base/Log.h"
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <vector>

namespace Engine {

// Keeps the temporaries in one list, both those in use and those waiting for reuse, and holds a
// strong reference to each so that a released texture survives until it is asked for again. An
// entry alternates between in use and released, and leaves the list through Detach while in use or
// through FreeWhere once released.
class RenderTexturePool {
public:
    struct Entry {
        std::shared_ptr<RenderTexture> texture;
        bool inUse = false;
        int idleFrames = 0;  // frames since it was released
    };

    static RenderTexturePool& Instance() {
        static RenderTexturePool pool;
        return pool;
    }

    // The descriptor must already be normalised, as GetTemporary does, because matching is by
    // exact equality. Contents of the returned texture are undefined.
    std::shared_ptr<RenderTexture> Get(const RenderTextureDescriptor& wanted) {
        // A released texture with the same descriptor is reused; the most recently released one
        // first, since it is the most likely to still be warm.
        Entry* best = nullptr;
        // The lowest idle count wins: of two matches idle for 0 and 2 frames, the first is taken.
        // On a tie the entry earlier in the list stays.
        for (Entry& e : _entries)
            if (!e.inUse && e.texture->Descriptor() == wanted && (!best || e.idleFrames < best->idleFrames)) best = &e;
        if (best) {
            best->inUse = true;
            best->idleFrames = 0;
            // Wrap mode and filter are not part of the descriptor, so a match can still carry the
            // settings of its previous user.
            Reset(*best->texture);
            best->texture->DiscardContents();
            return best->texture;
        }
        auto texture = std::make_shared<RenderTexture>(wanted);
        texture->_temporary = true;
        texture->SetName("TempBuffer");
        // The result is not checked. A texture that could not be created still joins the pool, and
        // its first GPU use tries again.
        texture->Create();
        _entries.push_back({texture, true, 0});
        return texture;
    }

    void Release(const std::shared_ptr<RenderTexture>& texture) {
        if (!texture) return;
        for (Entry& e : _entries) {
            if (e.texture != texture) continue;
            if (!e.inUse) {
                Log::Warning("RenderTexture::ReleaseTemporary: texture was already released");
                return;
            }
            // A released texture may be handed to another caller, so it must not stay the active
            // target; drawing falls back to the screen.
            if (RenderTexture::GetActive() == texture) RenderTexture::SetActive(nullptr);
            // Only the bookkeeping changes here. The GPU memory is kept for reuse until Tick or
            // Clear frees it.
            e.inUse = false;
            e.idleFrames = 0;
            return;
        }
        Log::Warning("RenderTexture::ReleaseTemporary: not a temporary render texture");
    }

    bool Detach(const std::shared_ptr<RenderTexture>& texture) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if (it->texture != texture) continue;
            // A released entry is refused like an unknown texture, because the pool may hand it
            // out again.
            if (!it->inUse) break;
            texture->_temporary = false;
            // Erasing invalidates the iterator, so the loop must end here.
            _entries.erase(it);
            return true;
        }
        Log::Warning("RenderTexture::DetachTemporary: not a temporary render texture in use");
        return false;
    }

    // Counts first, then frees: with a limit of 3, a released texture reaches 1, 2 and 3 on the
    // next three ticks and goes on the third, unless Get resets the count before that.
    void Tick() {
        for (Entry& e : _entries)
            if (!e.inUse) ++e.idleFrames;
        FreeWhere([](const Entry& e) { return !e.inUse && e.idleFrames >= RenderTexture::kFramesBeforeFree; });
    }

    void Clear() {
        FreeWhere([](const Entry& e) { return !e.inUse; });
    }

    std::size_t Count(bool inUse) const {
        return static_cast<std::size_t>(
            std::count_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.inUse == inUse; }));
    }

private:
    // A texture handed out again starts with the settings of a new one.
    static void Reset(RenderTexture& texture) {
        texture.SetWrapMode(TextureWrapMode::Clamp);
        texture.SetFilter(FilterMode::Bilinear);
    }

    template <typename Predicate>
    void FreeWhere(Predicate predicate) {
        // Survivors move to a new list in their old order, while the rest give up their GPU memory
        // at once. Someone still holding such a texture keeps the object but loses its contents.
        std::vector<Entry> kept;
        kept.reserve(_entries.size());
        for (Entry& e : _entries) {
            if (predicate(e)) {
                e.texture->Release();
                e.texture->_temporary = false;
            } else {
                kept.push_back(std::move(e));
            }
        }
        _entries = std::move(kept);
    }

    std::vector<Entry> _entries;
};

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           RenderTextureFormat format,
                                                           RenderTextureReadWrite readWrite, int antiAliasing) {
    // Mip maps stay off, the descriptor's default; a caller who wants them must use the descriptor
    // overload.
    RenderTextureDescriptor d;
    d.width = width;
    d.height = height;
    d.depthBufferBits = depthBits;
    d.colorFormat = format;
    d.readWrite = readWrite;
    d.antiAliasing = antiAliasing;
    return GetTemporary(d);
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(const RenderTextureDescriptor& descriptor) {
    // Normalise the way the constructor does, so equal requests match equal descriptors.
    RenderTextureDescriptor d = descriptor;
    d.width = std::max(d.width, 1);
    d.height = std::max(d.height, 1);
    // The same rounding as NormalisedDepth in RenderTexture.cpp; a request for 8 bits must look up
    // 16, since that is what the stored descriptor holds.
    d.depthBufferBits = d.depthBufferBits <= 0 ? 0 : (d.depthBufferBits <= 16 ? 16 : 24);
    d.antiAliasing = std::max(1, d.antiAliasing);
    return RenderTexturePool::Instance().Get(d);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    RenderTexturePool::Instance().Release(texture);
}

bool RenderTexture::DetachTemporary(const std::shared_ptr<RenderTexture>& texture) {
    return RenderTexturePool::Instance().Detach(texture);
}

void RenderTexture::TickPool() { RenderTexturePool::Instance().Tick(); }
void RenderTexture::ClearPool() { RenderTexturePool::Instance().Clear(); }
std::size_t RenderTexture::PoolFreeCount() { return RenderTexturePool::Instance().Count(false); }
std::size_t RenderTexture::PoolInUseCount() { return RenderTexturePool::Instance().Count(true); }

}  // namespace Engine
