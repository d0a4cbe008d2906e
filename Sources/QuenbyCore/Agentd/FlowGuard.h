#pragma once

#include <QStringView>

#include <atomic>
#include <optional>

namespace quenby {

// One change of this computer's link with the account at a time. Pairing and disconnecting
// each read the account's devices and then delete, register or unpair on what they read;
// two of them interleaved can delete the device the other has just registered, or pair the
// daemon with a device a disconnect is removing. The This Computer model owns one guard and
// hands it to both flows; a run that finds it held ends at once with `busyCode`, changing
// nothing, and the model shows that it is busy instead of queueing runs the person may no
// longer want once the first has changed the picture.
class FlowGuard
{
public:
    // The failure code of a run refused because another one holds the guard.
    static constexpr QStringView busyCode = u"this_mac_busy";

    // The guard held until this goes; moved, it hands the hold on.
    class Hold
    {
    public:
        Hold(Hold &&other) noexcept;
        Hold &operator=(Hold &&other) noexcept;
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
        ~Hold();

    private:
        friend class FlowGuard;
        explicit Hold(FlowGuard *guard)
            : m_guard(guard)
        { }
        void release();

        FlowGuard *m_guard;
    };

    FlowGuard() = default;
    FlowGuard(const FlowGuard &) = delete;
    FlowGuard &operator=(const FlowGuard &) = delete;

    // Whether a run holds the guard now; the model's own decisions (such as repairing a
    // refused pairing by itself) wait while it does.
    [[nodiscard]] bool busy() const { return m_held.load(); }

    // The guard, when no run holds it. The guard must outlive the hold.
    [[nodiscard]] std::optional<Hold> tryHold();

private:
    std::atomic<bool> m_held { false };
};

} // namespace quenby
