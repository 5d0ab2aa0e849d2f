#pragma once
// ResourceLoader: loads an asset from the resource folders asynchronously and waits for the load
// request in steps of StepMilliseconds of wall-clock time (each resumes on the main thread), at
// most MaxIterations + 1 steps. The first look at the request comes after the first step, so
// even an asset that is ready at once arrives after one step.
#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/base/Reflection.h"
#include "platform/base/Scheduler.h"
#include "platform/io/Resources.h"

#include <memory>
#include <string>

namespace Core::Config {

// An asset of another type than asked for.
class InvalidCastError : public Engine::Error {
public:
    using Engine::Error::Error;
};

class ResourceLoader {
public:
    static inline int StepMilliseconds = 10;
    static inline int MaxIterations = 10000;

    // Completes with the asset, or null (with the warning line) when nothing was loaded; fails with
    // InvalidCastError when the asset at the path is of another type.
    template <typename T>
    static Engine::Task<std::shared_ptr<T>> Load(std::string path) {
        auto request = Engine::Resources::LoadAsync(path);
        int countIteration = 0;
        do {
            co_await Engine::WaitRealtime(StepMilliseconds);
            ++countIteration;
        } while (!request->IsDone() && countIteration <= MaxIterations);
        // A request that never finished yields nothing at this moment.
        std::shared_ptr<Engine::Object> asset = request->IsDone() ? request->Asset() : nullptr;
        if (!asset) {
            Engine::Log::Warning("Asset of type {0}  cant load by path {1}!", TypeName<T>(), path);
            co_return nullptr;
        }
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (!typed)
            throw InvalidCastError("Specified cast is not valid: the asset at " + path + " is a " +
                                   asset->Type().fullName + ", not a " + TypeName<T>());
        co_return typed;
    }

private:
    template <typename T>
    static std::string TypeName() {
        const Engine::TypeInfo* t = Engine::FindTypeInfo(typeid(T));
        return t ? t->fullName : typeid(T).name();
    }
};

}  // namespace Core::Config
