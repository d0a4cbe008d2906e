/*
 * Picks the AtomicWriter policy: write() sets an exact mode and replaces a link, writeOutput()
 * passes no mode and refuses one.
 */
#include "Support/AtomicFile.h"

#include "Support/AtomicWriter.h"

namespace quenby::AtomicFile {

void write(const QString &path, const QByteArray &bytes, mode_t mode)
{
    AtomicWriter::replace(path, bytes, mode, AtomicWriter::LinkAtPath::replace);
}

void writeOutput(const QString &path, const QByteArray &bytes)
{
    AtomicWriter::replace(path, bytes, std::nullopt, AtomicWriter::LinkAtPath::refuse);
}

} // namespace quenby::AtomicFile
