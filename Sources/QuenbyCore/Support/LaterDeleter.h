#pragma once

#include <QObject>

#include <memory>

namespace quenby {

// Lets go of a QObject that one of its own signals may still be delivering (a timer whose
// timeout resumed the coroutine that owns it, a socket in the middle of a message): its
// outgoing connections are cut at once, so nothing reaches an owner that is gone, and the
// object itself is deleted when control is back in the event loop.
struct LaterDeleter
{
    void operator()(QObject *object) const
    {
        object->disconnect();
        object->deleteLater();
    }
};

template<typename T> using Owned = std::unique_ptr<T, LaterDeleter>;

} // namespace quenby
