#pragma once

#include <QString>

#include <functional>

namespace quenby {

class DefaultsStore;

// Whether the guided tour was seen under an account, and the way to record that it was.
class GuidedTourSeen
{
public:
    using Read = std::function<bool(const QString &account)>;
    using Write = std::function<void(const QString &account)>;

    GuidedTourSeen(Read read, Write write);
    // Over a user-defaults store, which must outlive this value: `read` is the Boolean under the
    // account's seen key (false when none is stored, or anything but a Boolean), `write` stores
    // true there.
    explicit GuidedTourSeen(DefaultsStore &defaults);

    // Both answer as nothing was seen and record nothing when no function was given.
    [[nodiscard]] bool read(const QString &account) const;
    void write(const QString &account) const;

private:
    Read m_read;
    Write m_write;
};

} // namespace quenby
