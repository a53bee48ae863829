#pragma once

#include <any>
#include <functional>
#include <stop_token>

namespace BrennixFramework {

class Threading;

// Runs a thread body and turns a failure that escapes it into a text queued
// on Threading, which the main thread writes to the engine log. The thread
// then ends.
class WrappedSingleThread {
public:
    using TargetMethod = std::function<void(std::stop_token)>;
    using TargetMethodParameter = std::function<void(std::stop_token, std::any)>;

    WrappedSingleThread(Threading& threading, TargetMethod targetMethod);
    WrappedSingleThread(Threading& threading, TargetMethodParameter targetMethodParameter);

    void StartSafeThread(std::stop_token stop) const;
    void StartSafeThreadWithParameter(std::stop_token stop, std::any argument) const;

    TargetMethod targetMethod;
    TargetMethodParameter targetMethodParameter;

private:
    template <class Body>
    void RunSafely(Body&& body) const;

    Threading& threading;
};

}  // namespace BrennixFramework
