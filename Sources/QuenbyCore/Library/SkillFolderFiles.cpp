#include "Library/SkillFolderFiles.h"

#include "Support/RegularFile.h"

#include <QFile>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::SkillFolderFiles {
namespace {

// Tells well-formed UTF-8 without U+0000 from anything else, a byte at a time, so a file can
// be judged while it streams past. Overlong forms, surrogates and code points past U+10FFFF
// are refused, as a strict decoder refuses them.
class FolderTextCheck
{
public:
    // False once the bytes so far cannot be text.
    bool take(unsigned char byte)
    {
        if (m_failed)
            return false;
        if (m_needed == 0) {
            if (byte == 0x00) {
                m_failed = true;
            } else if (byte < 0x80) {
                // One byte.
            } else if (byte >= 0xC2 && byte <= 0xDF) {
                begin(1, 0x80, 0xBF);
            } else if (byte == 0xE0) {
                begin(2, 0xA0, 0xBF);
            } else if ((byte >= 0xE1 && byte <= 0xEC) || byte == 0xEE || byte == 0xEF) {
                begin(2, 0x80, 0xBF);
            } else if (byte == 0xED) {
                begin(2, 0x80, 0x9F);
            } else if (byte == 0xF0) {
                begin(3, 0x90, 0xBF);
            } else if (byte >= 0xF1 && byte <= 0xF3) {
                begin(3, 0x80, 0xBF);
            } else if (byte == 0xF4) {
                begin(3, 0x80, 0x8F);
            } else {
                m_failed = true;
            }
            return !m_failed;
        }
        if (byte < m_low || byte > m_high) {
            m_failed = true;
            return false;
        }
        --m_needed;
        m_low = 0x80;
        m_high = 0xBF;
        return true;
    }

    // Between characters: no sequence is waiting for more bytes.
    [[nodiscard]] bool atBoundary() const { return m_needed == 0; }
    // The bytes ended well.
    [[nodiscard]] bool finished() const { return !m_failed && m_needed == 0; }

private:
    void begin(int needed, unsigned char low, unsigned char high)
    {
        m_needed = needed;
        m_low = low;
        m_high = high;
    }

    int m_needed = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
    bool m_failed = false;
};

// The text of one file handed over by `streamer`, judged as readFile judges it.
SkillDraft::Read folderRead(
    const std::function<bool(const std::function<bool(QByteArrayView)> &)> &streamer, qsizetype keep)
{
    FolderTextCheck check;
    QByteArray kept;
    bool full = false;
    const bool read = streamer([&](QByteArrayView piece) {
        qsizetype cut = full ? 0 : piece.size();
        for (qsizetype at = 0; at < piece.size(); ++at) {
            if (!check.take(static_cast<unsigned char>(piece[at])))
                return false;
            // The first character boundary past `keep` bytes: what follows is only checked.
            if (!full && kept.size() + at + 1 > keep && check.atBoundary()) {
                full = true;
                cut = at + 1;
            }
        }
        kept.append(piece.first(cut));
        return true;
    });
    if (!read || !check.finished())
        return SkillDraft::Read::binary();
    return SkillDraft::Read::text(QString::fromUtf8(kept));
}

// The names in the open folder `folder`, in order; hidden names (and "." and "..") left out.
QList<QByteArray> folderNames(int folder)
{
    QList<QByteArray> names;
    const int listing = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (listing < 0)
        return names;
    DIR *entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return names;
    }
    while (const dirent *entry = ::readdir(entries)) {
        if (entry->d_name[0] != '.')
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(entries);
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the open folder `folder` (at `relative` under the root) into `reads`. Each entry is
// opened from the descriptor of the folder it was listed in and never through a link, so a
// folder swapped for a link while the walk runs leads nowhere outside. False once the file
// limit is reached.
bool folderWalk(int folder, const QString &relative, QMap<QString, SkillDraft::Read> &reads, const Opening &opening)
{
    for (const QByteArray &name : folderNames(folder)) {
        struct stat listed
        {
        };
        if (::fstatat(folder, name.constData(), &listed, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const QString entry = QFile::decodeName(name);
        const QString path = relative.isEmpty() ? entry : relative + u'/' + entry;
        if (S_ISDIR(listed.st_mode)) {
            if (opening)
                opening(path);
            const int inner = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner < 0)
                continue;
            const bool more = folderWalk(inner, path, reads, opening);
            ::close(inner);
            if (!more)
                return false;
        } else if (S_ISREG(listed.st_mode)) {
            if (opening)
                opening(path);
            reads.insert(path,
                folderRead([&](const auto &piece) { return RegularFile::streamAt(folder, entry, piece); },
                    SkillDraft::byteLimit));
            if (reads.size() >= fileLimit)
                return false;
        }
    }
    return true;
}

} // namespace

SkillDraft::Read readFile(const QString &path, qsizetype keep)
{
    return folderRead(
        [&](const auto &piece) { return RegularFile::stream(path, piece, RegularFile::FinalLink::refuse); }, keep);
}

QMap<QString, SkillDraft::Read> read(const QString &folder, const Opening &opening)
{
    QMap<QString, SkillDraft::Read> reads;
    // The folder the person chose is taken as named, through a link if it is one; nothing
    // beneath it is.
    const int root = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0)
        return reads;
    (void)folderWalk(root, QString(), reads, opening);
    ::close(root);
    return reads;
}

} // namespace quenby::SkillFolderFiles
