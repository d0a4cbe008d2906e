#pragma once

namespace quenby {

// What the window's motion clock wakes: a face, a field, anything that moves on its own.
class KitMotionClient
{
public:
    // Called at (or just after) the time the client asked for, `now` on the clock's time.
    virtual void motionDue(double now) = 0;

protected:
    ~KitMotionClient() = default;
};

} // namespace quenby
