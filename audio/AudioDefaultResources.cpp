#include "audio/AudioDefaultResources.h"

#include "platform/io/Resources.h"

namespace Core::Audio {

std::shared_ptr<AudioDefaultResources> AudioDefaultResources::Instance() {
    // Static as the asset is one per process; a load that found nothing leaves the cache empty so
    // the next call tries again.
    static std::shared_ptr<AudioDefaultResources> cached;
    if (Engine::Exists(cached)) return cached;
    cached = Engine::Resources::Load<AudioDefaultResources>(kPath);
    return cached;
}

}  // namespace Core::Audio
