/*
 * On waking, registers the owning object with the current runtime to outlive scene loads.
 */
#include "core/utils/DontDestroyOnLoad.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace Core::Utils {

void DontDestroyOnLoad::OnWake() { Engine::Runtime::Current().KeepAcrossLoads(Owner()); }

}  // namespace Core::Utils
