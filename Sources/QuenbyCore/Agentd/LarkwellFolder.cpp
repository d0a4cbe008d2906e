#include "LarkwellFolder.h"

#include "Agentd/LarkwellFolderError.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

QUrl larkwellFolderIn(const QUrl &home)
{
    QString path = home.toLocalFile();
    if (path.isEmpty())
        return {};
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (!path.endsWith(u'/'))
        path += u'/';
    return QUrl::fromLocalFile(path + u"Larkwell"_s);
}

class LarkwellFolderDescriptor
{
public:
    explicit LarkwellFolderDescriptor(int descriptor)
        : m_descriptor(descriptor)
    { }
    ~LarkwellFolderDescriptor() { ::close(m_descriptor); }
    LarkwellFolderDescriptor(const LarkwellFolderDescriptor &) = delete;
    LarkwellFolderDescriptor &operator=(const LarkwellFolderDescriptor &) = delete;

    [[nodiscard]] int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

} // namespace

LarkwellFolder::LarkwellFolder(const QUrl &home)
    : url(larkwellFolderIn(home))
{ }

LarkwellFolder LarkwellFolder::inHomeFolder()
{
    return LarkwellFolder(QUrl::fromLocalFile(QDir::homePath()));
}

QUrl LarkwellFolder::prepare() const
{
    using Kind = LarkwellFolderError::Kind;
    const QString local = url.toLocalFile();
    // A home that is no absolute local folder would put the folder wherever the process
    // happens to run.
    if (!local.startsWith(u'/'))
        throw LarkwellFolderError(Kind::unavailable);
    const QByteArray path = QFile::encodeName(local);

    bool created = true;
    if (::mkdir(path.constData(), 0700) != 0) {
        if (errno != EEXIST)
            throw LarkwellFolderError(Kind::unavailable);
        created = false;
    }

    // Checked through the open folder, so what is checked is what was opened: a link put in
    // its place afterwards changes nothing.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ELOOP || errno == ENOTDIR)
            throw LarkwellFolderError(Kind::occupied);
        throw LarkwellFolderError(Kind::unavailable);
    }
    const LarkwellFolderDescriptor folder(descriptor);

    struct stat status
    {
    };
    if (::fstat(folder.get(), &status) != 0 || status.st_uid != ::geteuid())
        throw LarkwellFolderError(Kind::notOwned);

    // The umask may have taken owner bits off the new folder; it is the owner's, exactly.
    if (created && (status.st_mode & 07777) != 0700 && ::fchmod(folder.get(), 0700) != 0)
        throw LarkwellFolderError(Kind::unavailable);

    // For the real user, as the plain access check does.
    if (::faccessat(folder.get(), ".", R_OK | W_OK | X_OK, 0) != 0)
        throw LarkwellFolderError(Kind::unavailable);
    return url;
}

} // namespace quenby
