#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace quenby {

// A file made whole beside its final name and renamed over it at the end, so a reader sees
// the old file or the new one, never half of either. The bytes never pass through a link: the
// temporary is a fresh name opened exclusively without following one, and the rename replaces
// whatever stands at the final name instead of writing into it. Where the name may lie in a
// folder another user can write (a render or report asked for by path), a link planted there
// is refused outright, and so is a pipe, socket or device standing there, so the person learns
// of it rather than finding it replaced.
class AtomicWriter
{
public:
    enum class LinkAtPath { refuse, replace };

    // Opens the temporary beside `path`. With `mode`, the file gets exactly that mode from the
    // start; without, the modes the umask leaves, as any file the person writes. Throws
    // PosixError (ELOOP for a link at `path` that is refused, EEXIST for a pipe, socket or
    // device there).
    AtomicWriter(const QString &path, std::optional<mode_t> mode, LinkAtPath link);
    // Removes the temporary unless it was committed.
    ~AtomicWriter();
    AtomicWriter(const AtomicWriter &) = delete;
    AtomicWriter &operator=(const AtomicWriter &) = delete;

    // The temporary's descriptor, for writers that stream through a library of their own; it
    // stays this writer's to close.
    [[nodiscard]] int descriptor() const { return m_descriptor; }
    // Appends `bytes`; throws PosixError.
    void write(QByteArrayView bytes);
    // Flushes the temporary to disk and renames it over the final name, after looking once
    // more for a link there. Throws PosixError; the temporary is gone either way.
    void commit();

    // The whole of `bytes` under `path` in one step, as above.
    static void replace(const QString &path, QByteArrayView bytes, std::optional<mode_t> mode, LinkAtPath link);

private:
    void refuseLink() const;
    void discard();

    QByteArray m_path;
    QByteArray m_temporary;
    int m_descriptor = -1;
    LinkAtPath m_link;
};

} // namespace quenby
