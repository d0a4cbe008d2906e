#include "DefaultCaptureDevice.h"

#include "Support/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Both lists are a few lines per card.
constexpr qint64 captureListLimit = 64 * 1024;

// " 0 [PCH            ]: HDA-Intel - HDA Intel PCH": number, id, driver and name.
std::optional<QString> captureCardName(const QString &cards, int card)
{
    static const QRegularExpression line(uR"(^\s*(\d+)\s+\[[^\]]*\]\s*:\s*\S+\s+-\s+(.*\S)\s*$)"_s);
    for (const QString &text : cards.split(u'\n')) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch() && match.captured(1).toInt() == card)
            return match.captured(2);
    }
    return std::nullopt;
}

} // namespace

std::optional<DefaultCaptureDevice> DefaultCaptureDevice::parse(
    const QByteArray &pcm, const QByteArray &cards, const QString &devices)
{
    // "00-00: ALC3246 Analog : ALC3246 Analog : playback 1 : capture 1": card and device,
    // id, name, then the stream counts. The kernel lists cards and devices in order.
    static const QRegularExpression line(uR"(^(\d+)-(\d+):\s*([^:]*?)\s*:\s*([^:]*?)\s*:(.*)$)"_s);
    static const QRegularExpression capture(uR"(:\s*capture\s+[1-9])"_s);
    for (const QString &text : QString::fromUtf8(pcm).split(u'\n')) {
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch() || !QString(u':' + match.captured(5)).contains(capture))
            continue;
        const int card = match.captured(1).toInt();
        const int device = match.captured(2).toInt();
        const QString own = match.captured(4).isEmpty() ? match.captured(3) : match.captured(4);
        return DefaultCaptureDevice {
            .name = captureCardName(QString::fromUtf8(cards), card).value_or(own),
            .node = QDir(devices).filePath(u"pcmC%1D%2c"_s.arg(card).arg(device)),
        };
    }
    return std::nullopt;
}

std::optional<DefaultCaptureDevice> DefaultCaptureDevice::current(const Places &places)
{
    const std::optional<QByteArray> pcm = RegularFile::read(QDir(places.asound).filePath(u"pcm"_s), captureListLimit);
    if (!pcm)
        return std::nullopt;
    const QByteArray cards
        = RegularFile::read(QDir(places.asound).filePath(u"cards"_s), captureListLimit).value_or(QByteArray());
    return parse(*pcm, cards, places.devices);
}

std::optional<DefaultCaptureDevice> DefaultCaptureDevice::current()
{
    return current(Places {});
}

bool DefaultCaptureDevice::openable() const
{
    // ALSA opens a capture node for reading and writing.
    return ::access(QFile::encodeName(node).constData(), R_OK | W_OK) == 0;
}

} // namespace quenby
