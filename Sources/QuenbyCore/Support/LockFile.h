#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace quenby {

// A small file that copies of the application flock to take turns. flock needs no more
// than read access, so a lock file anyone else can open is a lock anyone else can hold
// forever; a lock file is therefore the owner's alone (0600, a plain file, in a private
// folder) or it is refused, and every wait for it ends.
//
// The descriptor is close-on-exec, so a child started while the lock is held does not keep
// it. The operating system drops the lock with the descriptor, so a copy that dies while
// holding it leaves nothing stale behind. The file's content is never used and the file is
// never deleted, only replaced when it was found open to others.
class LockFile
{
public:
    // How a busy lock is waited for: tried again every `pause`, for `limit` in all. The
    // pauses go through `sleep`, which tests replace; empty sleeps the calling thread.
    struct Wait
    {
        std::chrono::milliseconds pause { 25 };
        std::chrono::milliseconds limit { 10'000 };
        std::function<void(std::chrono::milliseconds)> sleep;
    };

    // Opens the lock file at `path`, making its folder (PrivateFolder::ensure) and the file
    // (0600) as needed; nothing is locked yet. A file of ours that others may read is
    // replaced by a new one (0600, made in the same folder under a temporary name and renamed
    // over the path), which is the one opened: whoever opened the old one keeps only a file
    // that no longer stands at the path. Throws LockFileFailure (notOwned for a file or
    // folder of another user, notRegular for something that is not a plain file) or
    // PosixError (ELOOP for a link at the path, ENOTDIR for a file in the place of the
    // folder, and the like).
    [[nodiscard]] static LockFile open(const QString &path);

    LockFile(LockFile &&other) noexcept;
    LockFile &operator=(LockFile &&other) noexcept;
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;
    // Closes the descriptor, which releases a lock held through it.
    ~LockFile();

    [[nodiscard]] const QString &path() const { return m_path; }

    // Takes the lock if it is free; false when another holder has it. Throws PosixError for
    // anything else.
    [[nodiscard]] bool tryLock();
    // Takes the lock, waiting as `wait` says (the default Wait without it); throws
    // LockFileFailure (busy) when the wait runs out, PosixError as tryLock does.
    void lock(const Wait &wait);
    void lock();
    void unlock();

    // Hands the descriptor over to the caller, who closes it from then on.
    [[nodiscard]] int takeDescriptor();

private:
    LockFile(int descriptor, QString path);

    int m_descriptor = -1;
    QString m_path;
};

} // namespace quenby
