/*
 * Answers questions about the host by reading small text files below one root folder, so a planted
 * tree runs the same code as the real system. The getters go through read, which turns a file it
 * cannot open into empty bytes; missing and blank sources therefore both lead on to the next
 * fallback. Files of KEY=value lines pass through assignments, which leaves the unquoting to
 * hostFactsValue. File contents are not kept between calls, so a later call sees a changed file,
 * while the architecture is fixed at construction.
 */
#include "LinuxHostFacts.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QSysInfo>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// More than any of these files holds, even /proc/cpuinfo of a large machine.
constexpr qint64 hostFactsReadLimit = 8 * 1024 * 1024;

// What firmware writes into the product name when the maker filled in nothing.
constexpr std::array<QStringView, 8> hostFactsPlaceholders { u"To Be Filled By O.E.M.", u"System Product Name",
    u"Default string", u"Not Applicable", u"Not Specified", u"None", u"Unknown", u"O.E.M." };

// Trims the text and turns each inner run of whitespace into one space, so "  Foo   Bar\n" gives
// "Foo Bar" and a file holding only a newline counts as absent.
std::optional<QString> hostFactsPresent(const QString &text)
{
    const QString simplified = text.simplified();
    return simplified.isEmpty() ? std::nullopt : std::optional(simplified);
}

// One assignment's value with its quotes removed, read as the shell reads it: a backslash
// escapes any character outside quotes, only ", \, $ and ` inside double quotes, nothing inside
// single quotes. None for a value whose quotes do not close.
std::optional<QString> hostFactsValue(QStringView raw)
{
    QString value;
    // A null quote means the scan is outside quotes; otherwise it holds the character that will
    // close the current section.
    QChar quote;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (quote == u'\'') {
            if (c == u'\'')
                quote = QChar();
            else
                value.append(c);
        } else if (c == u'\\' && i + 1 < raw.size()
            && (quote.isNull() || QStringView(u"\"\\$`").contains(raw[i + 1]))) {
            // Steps over the backslash and keeps what follows, so an escaped quote cannot open or
            // close a section. Inside double quotes \$ gives $, but \n fails the test above and
            // keeps both characters, as does a backslash at the very end.
            value.append(raw[++i]);
        } else if (quote.isNull() && (c == u'"' || c == u'\'')) {
            // Quotes may open in mid-value and are joined to their surroundings: a"b c"d reads as
            // ab cd.
            quote = c;
        } else if (quote == u'"' && c == u'"') {
            quote = QChar();
        } else {
            value.append(c);
        }
    }
    if (!quote.isNull())
        return std::nullopt;
    return value;
}

} // namespace

LinuxHostFacts::LinuxHostFacts(QString root, QString architecture)
    : m_root(std::move(root))
    , m_architecture(architecture.isEmpty() ? QSysInfo::currentCpuArchitecture() : std::move(architecture))
{ }

// When a key is repeated the last readable value wins; a later line whose quotes do not close
// leaves the earlier value in place.
QMap<QString, QString> LinuxHostFacts::assignments(const QByteArray &text)
{
    QMap<QString, QString> values;
    for (const QString &line : QString::fromUtf8(text).split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // Only the first "=" splits the line, so A=b=c maps A to "b=c". A result of -1 (no "=") or
        // 0 (no key) skips the line.
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals <= 0)
            continue;
        // A blank inside the key rejects the line, which drops both "KEY =x" and "export KEY=x".
        const QString key = trimmed.first(equals);
        if (key.contains(u' ') || key.contains(u'\t'))
            continue;
        if (const std::optional<QString> value = hostFactsValue(QStringView(trimmed).mid(equals + 1)))
            values.insert(key, *value);
    }
    return values;
}

QString LinuxHostFacts::name() const
{
    const QString pretty = assignments(read(u"etc/machine-info"_s)).value(u"PRETTY_HOSTNAME"_s).trimmed();
    if (!pretty.isEmpty())
        return pretty;
    for (const QString &file : { u"etc/hostname"_s, u"proc/sys/kernel/hostname"_s }) {
        for (const QString &line : QString::fromUtf8(read(file)).split(u'\n')) {
            const QString trimmed = line.trimmed();
            if (!trimmed.isEmpty() && !trimmed.startsWith(u'#'))
                return trimmed;
        }
    }
    // Nothing usable was found: the caller gets an empty string, since this getter has no optional
    // to leave unset.
    return {};
}

std::optional<QString> LinuxHostFacts::osName() const
{
    const QMap<QString, QString> release = osRelease();
    // Both names come from the one file osRelease chose, so a missing PRETTY_NAME never pulls in
    // NAME from the other file.
    if (const auto pretty = hostFactsPresent(release.value(u"PRETTY_NAME"_s)))
        return pretty;
    return hostFactsPresent(release.value(u"NAME"_s));
}

std::optional<QString> LinuxHostFacts::osVersion() const
{
    return hostFactsPresent(osRelease().value(u"VERSION_ID"_s));
}

std::optional<QString> LinuxHostFacts::chip() const
{
    for (const QString &line : QString::fromUtf8(read(u"proc/cpuinfo"_s)).split(u'\n')) {
        // The key is padded before its colon, hence the trim before comparing. A "model name" with
        // a blank value does not end the search; the next processor's line is tried.
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0 && line.first(colon).trimmed() == u"model name") {
            if (const auto model = hostFactsPresent(line.mid(colon + 1)))
                return model;
        }
    }
    return dmi(u"product_name"_s);
}

std::optional<QString> LinuxHostFacts::model() const
{
    if (const std::optional<QString> product = dmi(u"product_name"_s)) {
        const std::optional<QString> maker = dmi(u"sys_vendor"_s);
        // Maker "Acme" with product "Book 5" gives "Acme Book 5", while product "ACME Book 5" is
        // returned unchanged. A placeholder maker is already none here, leaving the product alone.
        if (maker && !product->startsWith(*maker, Qt::CaseInsensitive))
            return *maker + u' ' + *product;
        return product;
    }
    // Boards without DMI name themselves in the device tree, ending in a NUL.
    return hostFactsPresent(QString::fromUtf8(read(u"proc/device-tree/model"_s)).remove(QChar(0)));
}

std::optional<QString> LinuxHostFacts::dmi(const QString &field) const
{
    const std::optional<QString> value = hostFactsPresent(QString::fromUtf8(read(u"sys/class/dmi/id/"_s + field)));
    // The whole value must match, ignoring case: "unknown" is dropped but "Unknown Board 2" stays.
    for (QStringView placeholder : hostFactsPlaceholders) {
        if (value && value->compare(placeholder, Qt::CaseInsensitive) == 0)
            return std::nullopt;
    }
    return value;
}

QString LinuxHostFacts::architecture() const
{
    return m_architecture;
}

std::optional<QString> LinuxHostFacts::machineID() const
{
    for (const QString &file : { u"etc/machine-id"_s, u"var/lib/dbus/machine-id"_s }) {
        const QString id = QString::fromLatin1(read(file)).trimmed();
        // A file whose content is not well formed is passed over like a missing one, so the second
        // path still gets its chance.
        if (isMachineID(id))
            return id;
    }
    return std::nullopt;
}

std::shared_ptr<HostFacts> LinuxHostFacts::system()
{
    return std::make_shared<LinuxHostFacts>();
}

QByteArray LinuxHostFacts::read(const QString &path) const
{
    // Paths are given without a leading slash because QDir::filePath returns an absolute path
    // unchanged, which would escape the root.
    QFile file(QDir(m_root).filePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A longer file is cut at the limit rather than refused.
    return file.read(hostFactsReadLimit);
}

QMap<QString, QString> LinuxHostFacts::osRelease() const
{
    // The system's own file wins; the vendor's copy stands in when it is missing.
    for (const QString &file : { u"etc/os-release"_s, u"usr/lib/os-release"_s }) {
        // Existence decides, not content: an empty or unreadable first file yields an empty map
        // and the second is not consulted.
        if (QFile::exists(QDir(m_root).filePath(file)))
            return assignments(read(file));
    }
    return {};
}

} // namespace quenby
