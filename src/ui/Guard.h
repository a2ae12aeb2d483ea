// Runs an event handler so that no exception unwinds into Qt: failures go to the application.
#pragma once

#include "ui/TApplication.h"

#include <utility>

template <typename Handler> void runGuarded(const QObject* sender, Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        if (TApplication* application = TApplication::instance()) {
            application->handleException(sender, std::current_exception());
        }
    }
}

// Connects a signal to a member handler that receives the sender, through the guard.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
void connectGuarded(Sender* sender, Signal signal, Receiver* receiver, Handler handler)
{
    QObject::connect(sender, signal, receiver, [sender, receiver, handler](auto&&... arguments) {
        runGuarded(sender, [&] { (receiver->*handler)(sender, arguments...); });
    });
}
