#include "world/WrappedSingleThread.h"

#include <exception>
#include <string>
#include <utility>

#include "world/Threading.h"

namespace BrennixFramework {

WrappedSingleThread::WrappedSingleThread(Threading& threading, TargetMethod targetMethod)
    : targetMethod(std::move(targetMethod)), threading(threading) {}

WrappedSingleThread::WrappedSingleThread(Threading& threading,
                                         TargetMethodParameter targetMethodParameter)
    : targetMethodParameter(std::move(targetMethodParameter)), threading(threading) {}

// C++ keeps no stack trace with an exception, so the queued text is the
// failure's message and the line break that ends every queued entry.
template <class Body>
void WrappedSingleThread::RunSafely(Body&& body) const {
    try {
        body();
    } catch (const std::exception& failure) {
        threading.QueueLog(std::string(failure.what()) + "\n");
    } catch (...) {
        threading.QueueLog("Unknown failure\n");
    }
}

void WrappedSingleThread::StartSafeThread(std::stop_token stop) const {
    RunSafely([&] {
        if (targetMethod) {
            targetMethod(stop);
        }
    });
}

void WrappedSingleThread::StartSafeThreadWithParameter(std::stop_token stop,
                                                       std::any argument) const {
    RunSafely([&] {
        if (targetMethodParameter) {
            targetMethodParameter(stop, std::move(argument));
        }
    });
}

}  // namespace BrennixFramework
