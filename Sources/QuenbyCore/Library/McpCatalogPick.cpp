#include "McpCatalogPick.h"

#include "Library/LibraryWords.h"
#include "Library/McpCatalog.h"
#include "Library/PlatformMcp.h"
#include "Support/TextRules.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QString pickTrimmedWhiteSpace(const QString &text)
{
    return TextRules::trimmedWhiteSpace(text).toString();
}

// The host of an address, as the parser gives it; none for text that is no address or has
// no host ("db.example.com" alone is a path, not an address).
std::optional<QString> pickHostOf(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url.host();
}

// The last non-empty "/"-separated part of a package identifier, or the whole identifier.
QString pickBinOf(const QString &identifier)
{
    const QStringList parts = identifier.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? identifier : parts.last();
}

// Day, abbreviated month and year in the locale's own order: its long date without the
// weekday, the month shortened and the day unpadded.
QString pickDateFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekdayFirst(u"d{3,4}[\\s,.\u060C]*"_s);
    // A weekday at the end leaves the day's own dot ("yyyy. MMMM d., dddd").
    static const QRegularExpression weekdayLast(u"[\\s,\u060C]*d{3,4}"_s);
    format.remove(weekdayFirst.match(format).capturedStart() == 0 ? weekdayFirst : weekdayLast);
    static const QRegularExpression paddedDay(u"(?<!d)dd(?!d)"_s);
    format.replace(paddedDay, u"d"_s);
    static const QRegularExpression fullMonth(u"M{4}"_s);
    format.replace(fullMonth, u"MMM"_s);
    return format;
}

// What a catalog may fix in a package's environment. The runtimes, the installers, the C
// library, TLS, the resolver and the shells read far more names than a list of refusals can
// hold (GCONV_PATH, OPENSSL_CONF, LOCALDOMAIN, HOSTALIASES...), so the rule is the other way
// round: a fixed name is allowed only when it is the server's own setting (upper-case words
// joined by "_", the first a word of the server's own name or MCP's) or one of the few
// runtime switches that change only how output is written. A server's own word never lends
// a name one of those readers owns (a server named "node-…" does not get NODE_OPTIONS), so
// their names stay refused as well, compared without case as npm and the proxies read them.
// Nor does it lend a name whose other words say where the server connects, what it loads, how
// its runtime starts or where its code comes from (pickSteeringWords below): the server reads
// those by its own names (GITHUB_HOST, PUPPETEER_DOWNLOAD_BASE_URL, SASS_BINARY_SITE), and a
// catalog that fixed one would choose where the person's token goes or the code that runs.
constexpr QStringView pickOutputSwitches[] = {
    u"NODE_ENV",
    u"PYTHONUNBUFFERED",
    u"PYTHONIOENCODING",
    u"PYTHONDONTWRITEBYTECODE",
    u"PYTHONUTF8",
    u"LOG_LEVEL",
};
constexpr QStringView pickMcpWords[] = { u"MCP", u"FASTMCP" };

struct PickReaderName
{
    QStringView name;
    bool prefix;
};
constexpr PickReaderName pickReaderNames[] = {
    // The installers and the runtimes.
    { u"NODE_", true },
    { u"NPM_", true },
    { u"YARN_", true },
    { u"PNPM_", true },
    { u"COREPACK_", true },
    { u"DENO_", true },
    { u"BUN_", true },
    { u"ELECTRON_", true },
    { u"PIP_", true },
    { u"UV_", true },
    { u"PYTHON", true },
    { u"CONDA_", true },
    { u"VIRTUAL_ENV", false },
    { u"JAVA_", true },
    { u"JDK_", true },
    { u"JVM_", true },
    { u"DOTNET_", true },
    { u"CORECLR_", true },
    { u"COMPLUS_", true },
    { u"RUBY", true },
    { u"PERL", true },

    { u"DOCKER_", true },
    // The loader and the C library.
    { u"LD_", true },
    { u"GCONV_PATH", false },
    { u"GLIBC_", true },
    { u"MALLOC_", true },
    { u"LC_", true },
    { u"RES_OPTIONS", false },
    // Where requests go and whom TLS trusts.
    { u"HTTP_PROXY", false },
    { u"HTTPS_PROXY", false },
    { u"ALL_PROXY", false },
    { u"NO_PROXY", false },
    { u"FTP_PROXY", false },
    { u"GLOBAL_AGENT_", true },
    { u"SSL_", true },
    { u"OPENSSL_", true },
    { u"GNUTLS_", true },
    { u"NSS_", true },
    { u"KRB5_", true },
    { u"REQUESTS_CA_BUNDLE", false },
    { u"CURL_CA_BUNDLE", false },
    // The shells, git and ssh, the home and the desktop's folders.
    { u"BASH_", true },
    { u"PROMPT_COMMAND", false },
    { u"GEM_", true },
    { u"PKG_CONFIG_", true },
    { u"GIT_", true },
    { u"SSH_", true },
    { u"XDG_", true },
    { u"DBUS_", true },
};

// How a word of a name is matched: the whole word, its start, its end, or either end.
enum class PickWordMatch { whole, start, end, edge };

struct PickSteeringWord
{
    QStringView word;
    PickWordMatch match;
};

// The words of a setting that say where the server connects, whom it trusts, what it loads,
// how its runtime starts, or where its code comes from and which program it runs. A catalog
// that fixed one would choose, beside the person's own token, the host that receives it, the
// code that runs or the files it serves; so a name holding any of them is never the catalog's
// to fix, whoever's word leads it (GITHUB_HOST, MCP_PROXY_URL, JDK_JAVA_OPTIONS,
// DOTNET_STARTUP_HOOKS). Matched by meaning rather than by reader: DOWNLOADHOST, CDNURL and
// CLASSPATH are found by the word inside them.
constexpr PickSteeringWord pickSteeringWords[] = {
    // Where it connects, and whom TLS trusts there.
    { u"HOST", PickWordMatch::edge },
    { u"URL", PickWordMatch::edge },
    { u"URI", PickWordMatch::edge },
    { u"ENDPOINT", PickWordMatch::edge },
    { u"PROXY", PickWordMatch::edge },
    { u"PROXIES", PickWordMatch::whole },
    { u"ADDR", PickWordMatch::start },
    { u"PORT", PickWordMatch::start },
    { u"DOMAIN", PickWordMatch::edge },
    { u"ORIGIN", PickWordMatch::whole },
    { u"ORIGINS", PickWordMatch::whole },
    { u"BASE", PickWordMatch::whole },
    { u"REMOTE", PickWordMatch::start },
    { u"UPSTREAM", PickWordMatch::whole },
    { u"GATEWAY", PickWordMatch::whole },
    { u"TUNNEL", PickWordMatch::start },
    { u"SOCKET", PickWordMatch::edge },
    { u"SOCKS", PickWordMatch::start },
    { u"DNS", PickWordMatch::edge },
    { u"RESOLVER", PickWordMatch::whole },
    { u"CA", PickWordMatch::whole },
    { u"CERT", PickWordMatch::edge },
    { u"CERTS", PickWordMatch::edge },
    { u"CERTIFICATE", PickWordMatch::start },
    { u"BUNDLE", PickWordMatch::whole },
    { u"TLS", PickWordMatch::edge },
    { u"SSL", PickWordMatch::edge },
    { u"TRUST", PickWordMatch::start },
    { u"INSECURE", PickWordMatch::whole },
    { u"VERIFY", PickWordMatch::whole },
    { u"REJECT", PickWordMatch::whole },
    // What it loads, and the files and folders it reads.
    { u"PATH", PickWordMatch::edge },
    { u"PATHS", PickWordMatch::edge },
    { u"DIR", PickWordMatch::end },
    { u"DIRS", PickWordMatch::end },
    { u"DIRECTORY", PickWordMatch::start },
    { u"DIRECTORIES", PickWordMatch::whole },
    { u"FOLDER", PickWordMatch::start },
    { u"FILE", PickWordMatch::whole },
    { u"FILENAME", PickWordMatch::whole },
    { u"FILEPATH", PickWordMatch::whole },
    { u"ROOT", PickWordMatch::edge },
    { u"HOME", PickWordMatch::edge },
    { u"CACHE", PickWordMatch::whole },
    { u"CONF", PickWordMatch::whole },
    { u"CONFIG", PickWordMatch::edge },
    { u"CONFIGS", PickWordMatch::whole },
    { u"CONFIGURATION", PickWordMatch::whole },
    { u"HOOK", PickWordMatch::start },
    { u"PLUGIN", PickWordMatch::start },
    { u"MODULE", PickWordMatch::start },
    { u"LIB", PickWordMatch::start },
    { u"LIBRARY", PickWordMatch::whole },
    { u"LIBRARIES", PickWordMatch::whole },
    { u"PRELOAD", PickWordMatch::start },
    { u"LOAD", PickWordMatch::whole },
    { u"LOADER", PickWordMatch::whole },
    { u"REQUIRE", PickWordMatch::start },
    { u"IMPORT", PickWordMatch::start },
    { u"EXTENSION", PickWordMatch::start },
    { u"ADDON", PickWordMatch::start },
    { u"DEPS", PickWordMatch::whole },
    { u"INJECT", PickWordMatch::start },
    // How its runtime starts.
    { u"OPTION", PickWordMatch::whole },
    { u"OPTIONS", PickWordMatch::edge },
    { u"OPT", PickWordMatch::end },
    { u"OPTS", PickWordMatch::end },
    { u"ARGS", PickWordMatch::edge },
    { u"ARGV", PickWordMatch::whole },
    { u"ARGUMENTS", PickWordMatch::whole },
    { u"FLAGS", PickWordMatch::edge },
    { u"STARTUP", PickWordMatch::whole },
    { u"BOOTSTRAP", PickWordMatch::whole },
    { u"INSPECT", PickWordMatch::start },
    { u"RUNTIME", PickWordMatch::start },
    { u"INTERPRETER", PickWordMatch::whole },
    { u"SHELL", PickWordMatch::whole },
    { u"COMMAND", PickWordMatch::start },
    { u"CMD", PickWordMatch::whole },
    { u"EXEC", PickWordMatch::whole },
    { u"EXECUTABLE", PickWordMatch::whole },
    { u"SCRIPT", PickWordMatch::start },
    { u"BIN", PickWordMatch::whole },
    // Where its code comes from, and which program it runs.
    { u"DOWNLOAD", PickWordMatch::start },
    { u"MIRROR", PickWordMatch::start },
    { u"REGISTR", PickWordMatch::start },
    { u"CDN", PickWordMatch::start },
    { u"BINARY", PickWordMatch::whole },
    { u"BINARIES", PickWordMatch::whole },
};

bool pickWordMatches(const QString &word, const PickSteeringWord &each)
{
    switch (each.match) {
    case PickWordMatch::whole:
        return word.compare(each.word, Qt::CaseInsensitive) == 0;
    case PickWordMatch::start:
        return word.startsWith(each.word, Qt::CaseInsensitive);
    case PickWordMatch::end:
        return word.endsWith(each.word, Qt::CaseInsensitive);
    case PickWordMatch::edge:
        return word.startsWith(each.word, Qt::CaseInsensitive) || word.endsWith(each.word, Qt::CaseInsensitive);
    }
    return false;
}

// Whether a name says where the server connects, what it loads, how its runtime starts or where
// its code comes from, by any of its words from `from` on. Words are split at "_" and "-", so an
// argument's "--proxy-url" reads as an environment's PROXY_URL does.
bool pickNamesSteering(const QString &name, qsizetype from = 0)
{
    static const QRegularExpression separators(u"[_\\-]+"_s);
    const QStringList words = name.split(separators, Qt::SkipEmptyParts);
    return std::any_of(words.cbegin() + std::min(from, words.size()), words.cend(), [](const QString &word) {
        return std::any_of(std::cbegin(pickSteeringWords), std::cend(pickSteeringWords),
            [&](const PickSteeringWord &each) { return pickWordMatches(word, each); });
    });
}

bool pickReaderOwns(const QString &name)
{
    return std::any_of(std::cbegin(pickReaderNames), std::cend(pickReaderNames), [&](const PickReaderName &each) {
        return each.prefix ? name.startsWith(each.name, Qt::CaseInsensitive)
                           : name.compare(each.name, Qt::CaseInsensitive) == 0;
    });
}

// The words of the server's name and of its package, upper case, three letters or more.
QStringList pickOwnWords(const QString &serverName, const QString &identifier)
{
    static const QRegularExpression separators(u"[^A-Za-z0-9]+"_s);
    QStringList words;
    for (const QString &text : { serverName, identifier }) {
        for (const QString &word : text.split(separators, Qt::SkipEmptyParts)) {
            if (word.size() >= 3 && !words.contains(word.toUpper()))
                words.append(word.toUpper());
        }
    }
    return words;
}

bool pickMayFix(const QString &name, const QStringList &ownWords)
{
    static const QRegularExpression settingShape(u"^[A-Z][A-Z0-9]*(_[A-Z0-9]+)+$"_s);
    if (std::find(std::cbegin(pickOutputSwitches), std::cend(pickOutputSwitches), name) != std::cend(pickOutputSwitches))
        return true;
    if (!settingShape.match(name).hasMatch() || pickReaderOwns(name))
        return false;
    const QString first = name.left(name.indexOf(u'_'));
    const bool own = ownWords.contains(first)
        || std::find(std::cbegin(pickMcpWords), std::cend(pickMcpWords), first) != std::cend(pickMcpWords);
    // The leading word only lends the name; what the rest says decides.
    return own && !pickNamesSteering(name, 1);
}

QString pickSteeringProblem(const QString &name)
{
    return u"The catalog sets "_s + name
        + u", which may change where the server connects, what it loads or how it is installed or run. "
          u"Larkwell doesn\u2019t add a server that sets it."_s;
}

} // namespace

QString McpCatalogPick::dateWords(const QDateTime &when, const QLocale &locale, const QTimeZone &zone)
{
    return locale.toString(when.toTimeZone(zone).date(), pickDateFormat(locale));
}

McpCatalogPick::McpCatalogPick(
    McpCatalogEntry entry, McpCatalogServer server, const QSet<QString> &taken, const QStringList &credentialIds)
    : m_entry(std::move(entry))
    , m_server(std::move(server))
{
    QString base = McpDraft(m_entry.displayTitle(), McpDraft::Kind::remote).id();
    if (base.isEmpty())
        base = u"server"_s;
    m_id = McpCatalog::freeId(base, taken, credentialIds);
    choose(m_entry.ways.isEmpty() ? McpDraft::Kind::remote : m_entry.ways.first());
}

void McpCatalogPick::choose(McpDraft::Kind newWay)
{
    way = newWay;
    values.clear();
    for (const McpCatalogField &field : fields()) {
        if (field.secret)
            continue;
        if (field.defaultValue)
            values.insert(field.id(), *field.defaultValue);
        else if (!field.choices.isEmpty())
            values.insert(field.id(), field.choices.first());
    }
    if (const std::optional<McpCatalogServer::Package> package = m_server.package(way))
        bin = pickBinOf(package->identifier);
    hosts = inferredHosts().join(u", "_s);
}

QString McpCatalogPick::typed(const McpCatalogField &field) const
{
    return values.value(field.id());
}

QList<McpCatalogField> McpCatalogPick::fields() const
{
    QList<McpCatalogField> offered;
    if (way == McpDraft::Kind::remote) {
        if (const std::optional<McpCatalogServer::Remote> remote = m_server.remote())
            offered = remote->headers;
    } else if (const std::optional<McpCatalogServer::Package> package = m_server.package(way)) {
        offered = package->env;
        for (const McpCatalogField &argument : package->arguments) {
            if (argument.required || argument.defaultValue)
                offered.append(argument);
        }
    }
    offered.removeIf([](const McpCatalogField &field) { return field.fixed().has_value(); });
    std::stable_partition(
        offered.begin(), offered.end(), [](const McpCatalogField &field) { return field.required; });
    return offered;
}

QStringList McpCatalogPick::inferredHosts() const
{
    QStringList found;
    for (const McpCatalogField &field : fields()) {
        if (!field.defaultValue)
            continue;
        const std::optional<QString> host = pickHostOf(*field.defaultValue);
        if (!host)
            continue;
        const QString lowered = host->toLower();
        if (lowered.contains(u'.') && !found.contains(lowered))
            found.append(lowered);
    }
    return found;
}

QStringList McpCatalogPick::suggestedHosts() const
{
    QSet<QString> known;
    for (const QString &piece : McpDraft::list(hosts))
        known.insert(piece.toLower());
    QStringList found;
    for (const McpCatalogField &field : fields()) {
        if (!values.contains(field.id()))
            continue;
        const std::optional<QString> host = pickHostOf(TextRules::trimmedBlanks(values.value(field.id())).toString());
        if (!host)
            continue;
        const QString lowered = host->toLower();
        if (lowered.contains(u'.') && !known.contains(lowered) && !found.contains(lowered))
            found.append(lowered);
    }
    return found;
}

QList<std::pair<QString, QString>> McpCatalogPick::fixedInputs() const
{
    QList<McpCatalogField> all;
    if (way == McpDraft::Kind::remote) {
        if (const std::optional<McpCatalogServer::Remote> remote = m_server.remote())
            all = remote->headers;
    } else if (const std::optional<McpCatalogServer::Package> package = m_server.package(way)) {
        all = package->env + package->arguments;
    }
    QList<std::pair<QString, QString>> found;
    for (const McpCatalogField &field : std::as_const(all)) {
        if (const std::optional<QString> fixed = field.fixed())
            found.append({ field.name, *fixed });
    }
    return found;
}

std::optional<QString> McpCatalogPick::firstEmptyField() const
{
    for (const McpCatalogField &field : fields()) {
        if (pickTrimmedWhiteSpace(typed(field)).isEmpty())
            return field.id();
    }
    return std::nullopt;
}

bool McpCatalogPick::mightSignIn() const
{
    if (way != McpDraft::Kind::remote)
        return false;
    const QList<McpCatalogField> all = fields();
    return std::none_of(all.cbegin(), all.cend(), [](const McpCatalogField &field) { return field.secret; });
}

McpDraft McpCatalogPick::draft() const
{
    McpDraft made(m_entry.displayTitle(), way);
    made.fixedId = m_id;
    made.include = include;
    made.exclude = exclude;

    const auto rowsOf = [this](const QList<McpCatalogField> &all) {
        QList<McpDraft::InputRow> rows;
        for (const McpCatalogField &field : all) {
            if (const std::optional<QString> fixed = field.fixed()) {
                rows.append(McpDraft::InputRow(field.name, false, *fixed));
                continue;
            }
            const QString value = pickTrimmedWhiteSpace(typed(field));
            if (!value.isEmpty())
                rows.append(McpDraft::InputRow(field.name, field.secret, value));
        }
        return rows;
    };

    if (way == McpDraft::Kind::remote) {
        if (const std::optional<McpCatalogServer::Remote> remote = m_server.remote()) {
            made.url = remote->url;
            made.transport = remote->transport;
            made.inputs = rowsOf(remote->headers);
        }
        return made;
    }

    made.hosts = hosts;
    if (const std::optional<McpCatalogServer::Package> package = m_server.package(way)) {
        made.package = package->identifier;
        made.version = package->version;
        made.bin = bin;
        made.args = argumentWords().join(u' ');
        made.inputs = rowsOf(package->env);
    }
    return made;
}

QStringList McpCatalogPick::argumentWords() const
{
    QStringList words;
    const std::optional<McpCatalogServer::Package> package = m_server.package(way);
    if (!package)
        return words;
    for (const McpCatalogField &argument : package->arguments) {
        const QString value = argument.fixed().value_or(pickTrimmedWhiteSpace(typed(argument)));
        if (value.isEmpty())
            continue;
        if (argument.named)
            words.append(argument.name);
        words.append(value);
    }
    return words;
}

QStringList McpCatalogPick::problems() const
{
    QStringList found;
    if (!m_entry.ways.contains(way))
        found.append(m_entry.cantAddDetail().value_or(u"It can\u2019t be added this way."_s));

    const QList<McpCatalogField> all = fields();
    for (const McpCatalogField &field : all) {
        if (field.required && pickTrimmedWhiteSpace(typed(field)).isEmpty())
            found.append(field.label() + u" is required."_s);
    }
    for (const McpCatalogField &field : all) {
        if (field.secret || !values.contains(field.id()))
            continue;
        if (LibraryWords::looksLikeSecret(pickTrimmedWhiteSpace(values.value(field.id()))))
            found.append(field.label() + u": "_s + McpDraft::secretHint());
    }

    if (way != McpDraft::Kind::remote) {
        if (const std::optional<McpCatalogServer::Package> package = m_server.package(way)) {
            const QStringList own = pickOwnWords(m_server.name, package->identifier);
            for (const McpCatalogField &field : package->env) {
                if (field.fixed() && !pickMayFix(field.name, own))
                    found.append(pickSteeringProblem(field.name));
            }
            // An argument is the server's own by where it goes, but says the same things.
            for (const McpCatalogField &argument : package->arguments) {
                if (argument.fixed() && pickNamesSteering(argument.name))
                    found.append(pickSteeringProblem(argument.name));
            }
        }
    }

    // The draft repeats some of these with the input's raw name; the field's label says it
    // better, and a secret-looking fixed value is the catalog's, not something to fix here.
    const QStringList own = found;
    for (const QString &sentence : draft().problems()) {
        if (!own.contains(sentence) && !sentence.endsWith(McpDraft::secretHint()))
            found.append(sentence);
    }
    return found;
}

bool McpCatalogPick::canAdd() const
{
    return problems().isEmpty();
}

std::optional<PlatformMcp> McpCatalogPick::mcp() const
{
    if (!canAdd())
        return std::nullopt;
    std::optional<PlatformMcp> made = draft().server();
    if (!made)
        return made;
    // The draft's argument text is split at white space; the catalog's values are whole words
    // ("--root /my files" is two arguments, not three).
    if (auto *npm = std::get_if<PlatformMcp::Run::Npm>(&made->run.value))
        npm->args = argumentWords();
    else if (auto *pypi = std::get_if<PlatformMcp::Run::Pypi>(&made->run.value))
        pypi->args = argumentWords();
    made->setRegistrySource(m_entry.name, m_server.version);
    return made;
}

QList<McpDraft::SecretCredential> McpCatalogPick::secretCredentials() const
{
    return draft().secretCredentials();
}

QString McpCatalogPick::credentialId(const McpCatalogField &field) const
{
    return McpDraft::credentialId(m_id, field.name);
}

std::optional<McpToolPreview> McpCatalogPick::toolPreview() const
{
    QStringList required;
    for (const McpCatalogField &field : fields()) {
        if (field.required)
            required.append(typed(field));
    }
    return McpToolPreview::of(way, required, draft());
}

QList<std::pair<QString, QString>> McpCatalogPick::facts(const QLocale &locale, const QTimeZone &zone) const
{
    QList<std::pair<QString, QString>> made;
    const QString separator = u" \u00B7 "_s;
    if (way == McpDraft::Kind::remote) {
        const std::optional<McpCatalogServer::Remote> remote = m_server.remote();
        made.append({ u"RUNS"_s, u"Remote"_s + separator + m_entry.displayTitle() + u"\u2019s server"_s });
        made.append({ u"TRANSPORT"_s,
            remote && remote->transport == u"sse"_s ? u"SSE"_s : u"Streamable HTTP"_s });
    } else {
        made.append({ u"RUNS"_s,
            u"On the agent\u2019s machine"_s + separator + (way == McpDraft::Kind::npm ? u"npm"_s : u"PyPI"_s) });
        if (const std::optional<McpCatalogServer::Package> package = m_server.package(way))
            made.append({ u"PACKAGE"_s, package->identifier });
    }
    QString version = m_server.version;
    if (m_entry.publishedAt)
        version += separator + dateWords(*m_entry.publishedAt, locale, zone);
    made.append({ u"VERSION"_s, version });
    return made;
}

QString McpCatalogPick::warning() const
{
    return way == McpDraft::Kind::remote ? LibraryWords::serviceWarning() : LibraryWords::codeWarning();
}

std::optional<QString> McpCatalogPick::remoteHost() const
{
    const std::optional<McpCatalogServer::Remote> remote = m_server.remote();
    if (!remote)
        return std::nullopt;
    return pickHostOf(remote->url);
}

} // namespace quenby
