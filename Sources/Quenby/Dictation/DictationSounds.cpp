#include "Dictation/DictationSounds.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Whether `path` opens and begins as a RIFF WAVE file. The player would otherwise accept any
// path and fail later, out of sight; a sound that cannot be read is no sound at all.
bool readableWave(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(12);
    return header.size() == 12 && header.startsWith("RIFF") && header.mid(8, 4) == "WAVE";
}

QUrl addressOf(const QString &path)
{
    // Qt's resource paths start with a colon; the player takes them as "qrc:" addresses.
    if (path.startsWith(u':'))
        return QUrl(u"qrc"_s + path);
    return QUrl::fromLocalFile(path);
}

} // namespace

QString DictationSounds::startResource()
{
    return u":/Sounds/dictation-start.wav"_s;
}

DictationSounds::DictationSounds(const QString &startPath)
{
    if (!readableWave(startPath))
        return;
    m_start = std::make_unique<QSoundEffect>();
    m_start->setVolume(startVolume);
    // Set last: the player starts decoding the whole file now, so the first play is immediate.
    m_start->setSource(addressOf(startPath));
}

DictationSounds::~DictationSounds() = default;

DictationSounds::Status DictationSounds::startStatus() const
{
    if (!m_start)
        return Status::none;
    switch (m_start->status()) {
    case QSoundEffect::Null:
    case QSoundEffect::Loading:
        return Status::loading;
    case QSoundEffect::Ready:
        return Status::ready;
    case QSoundEffect::Error:
        return Status::error;
    }
    return Status::error;
}

float DictationSounds::volume() const
{
    return m_start ? m_start->volume() : 0.0f;
}

void DictationSounds::playStart()
{
    if (!m_start || m_start->status() == QSoundEffect::Error)
        return;
    m_start->stop();
    m_start->play();
}

} // namespace quenby
