/*
 * Builds benchmark inputs on demand and hands them out through get(). The first request for a kind
 * and size collects or generates a text, derives an edited copy, writes both to a temporary folder
 * and runs git for a diff and its line counts. Later requests for the same pair only load those
 * results, and a repeat of the latest request returns the case already in memory. One
 * function-local store holds the folder, the record of finished files and that single loaded case.
 * A pair is recorded only once its files and counts are complete, so a failed build is tried again
 * on the next call.
 */
#include "FilesCorpus.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::bench {

namespace {

// The fixed names of a kind: `name` goes into its folder and messages, `fileName` is used under
// both a/ and b/.
struct CorpusShape
{
    QString name;
    QString fileName;
    QString highlightLanguage;
};

CorpusShape corpusShapeOf(FilesCorpus::Kind kind)
{
    using Kind = FilesCorpus::Kind;
    // There is no default, so a compiler can warn when a new Kind has no case here; such a kind
    // would fall through to empty names.
    switch (kind) {
    case Kind::cppHeaders:
        return { u"cpp-headers"_s, u"corpus.hpp"_s, u"cpp"_s };
    case Kind::python:
        return { u"python"_s, u"corpus.py"_s, u"python"_s };
    case Kind::json:
        return { u"json"_s, u"corpus.json"_s, u"json"_s };
    case Kind::oneLongLine:
        return { u"one-long-line"_s, u"one-long-line.cpp"_s, u"cpp"_s };
    case Kind::openComment:
        return { u"open-comment"_s, u"open-comment.cpp"_s, u"cpp"_s };
    case Kind::backslashes:
        return { u"backslashes"_s, u"backslashes.cpp"_s, u"cpp"_s };
    case Kind::spaces:
        return { u"spaces"_s, u"spaces.cpp"_s, u"cpp"_s };
    }
    return {};
}

// Every regular file under `root` whose name passes `wanted`, in path order, so the
// concatenation is the same on every run of the same machine.
QStringList corpusFilesUnder(const QString &root, bool (*wanted)(const QString &))
{
    QStringList files;
    // NoSymLinks leaves out linked files, so a text reachable under two names is not taken twice
    // by way of a link.
    QDirIterator it(root, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (wanted(path))
            files.append(path);
    }
    // Directory iteration promises no order, and the order decides which files fall within the
    // target size.
    std::sort(files.begin(), files.end());
    return files;
}

// Looks at the last path segment only, since a dot in a folder name would otherwise count as an
// extension. "vector" passes for having no dot and "vector.tcc" for its ending, while "notes.txt"
// is refused.
bool corpusIsHeader(const QString &path)
{
    // libstdc++ keeps most of its headers without an extension.
    const QString name = path.section(u'/', -1);
    return !name.contains(u'.') || name.endsWith(u".h") || name.endsWith(u".tcc");
}

bool corpusIsPython(const QString &path)
{
    return path.endsWith(u".py");
}

// The Python 3 library of the machine (/usr/lib/python3.11 on Debian 12; the last name in
// order when there are several).
QString corpusPythonLibrary()
{
    // The pattern needs the dot, so a plain "python3" folder does not match.
    const QStringList versions = QDir(u"/usr/lib"_s).entryList({ u"python3.*"_s }, QDir::Dirs, QDir::Name);
    return versions.isEmpty() ? QString() : u"/usr/lib/"_s + versions.last();
}

// Files concatenated in order (again from the start when they run out) up to the last line
// feed at or before `target` bytes.
QByteArray corpusConcatenation(const QStringList &files, qsizetype target)
{
    QByteArray text;
    // The headroom is for the last file, which is added whole and may run past the target before
    // the cut. It only spares reallocations and is no limit.
    text.reserve(target + 65'536);
    while (text.size() < target && !files.isEmpty()) {
        const qsizetype before = text.size();
        for (const QString &path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            text += file.readAll();
            // Keeps the last line of one file from running into the first line of the next.
            if (!text.endsWith('\n'))
                text += '\n';
            if (text.size() >= target)
                break;
        }
        // A whole pass that added nothing means the files are unreadable or empty; another pass
        // would add nothing either, and the loop would never end. The text may then be shorter
        // than the target.
        if (text.size() == before)
            break;
    }
    // With a target of 10 and line feeds at 6 and 12, the search starts at 9, finds 6 and keeps 7
    // bytes. When no line feed lies in range the search gives -1, and the text becomes empty.
    if (text.size() > target)
        text.truncate(text.lastIndexOf('\n', target - 1) + 1);
    return text;
}

// An array of records with strings, escapes, numbers, booleans, nulls and nesting, pretty
// printed as tools write it.
QByteArray corpusJson(qsizetype target)
{
    // The standard fixes the output sequence of mt19937, and plain remainders are used instead of
    // library distributions, whose results may differ between implementations.
    std::mt19937 random(20'240'611);
    QByteArray text = "[\n";
    const QByteArrayList tags { "alpha", "beta", "gamma", "delta", "\\u00e9t\\u00e9", "ok" };
    for (qint64 id = 1;; ++id) {
        // Drawn in two statements because the order of calls within one expression is not fixed.
        // Every field below derives from these two numbers; "x", for example, is cast to signed
        // before 1000 is taken off, so it runs from -1000 to 999 instead of wrapping.
        const quint32 a = random();
        const quint32 b = random();
        QByteArray record = "  {\n"
                            "    \"id\": "
            + QByteArray::number(id) + ",\n    \"name\": \"item-" + QByteArray::number(a % 100'000)
            + "\",\n    \"active\": " + (a % 2 ? "true" : "false") + ",\n    \"score\": "
            + QByteArray::number(double(b % 1'000'000) / 1000.0, 'f', 3) + ",\n    \"ratio\": "
            + QByteArray::number(double(a % 9'999) * 1e-7, 'e', 3) + ",\n    \"tags\": [\""
            + tags[a % tags.size()] + "\", \"" + tags[b % tags.size()] + "\"],\n    \"owner\": "
            + (b % 3 ? "\"user " + QByteArray::number(b % 977) + "\"" : QByteArray("null"))
            + ",\n    \"note\": \"said \\\"hi\\\" at C:\\\\path\\\\" + QByteArray::number(b % 61)
            + "\",\n    \"nested\": {\"x\": " + QByteArray::number(qint32(a % 2000) - 1000)
            + ", \"y\": [1, 2.5, -3e2], \"z\": {}}\n  }";
        // The only way out of the loop. The check comes before the separator is added, so no comma
        // is left dangling; a target too small for one record gives an empty array.
        if (text.size() + record.size() + 4 > target)
            break;
        if (id > 1)
            text += ",\n";
        text += record;
    }
    text += "\n]\n";
    return text;
}

// Fixed-seed edits: some lines removed, some changed in place, some lines copied from a
// little earlier inserted, the rest kept, so hunks of every shape appear through the text.
QByteArray corpusEdited(const QByteArray &text, quint32 seed)
{
    std::mt19937 random(seed);
    const QByteArrayList lines = text.split('\n');
    QByteArray edited;
    edited.reserve(text.size() + text.size() / 8);
    // split() leaves an empty piece after the final line feed.
    const qsizetype count = text.endsWith('\n') ? lines.size() - 1 : lines.size();
    for (qsizetype i = 0; i < count; ++i) {
        // One roll decides the line's fate: 0 to 4 drops it, 5 to 10 changes it, 11 to 14 keeps it
        // and adds a copy of an earlier line, and 15 to 99 keeps it as it is.
        const quint32 roll = random() % 100;
        if (roll < 5)
            continue;
        QByteArray line = lines[i];
        if (roll < 11) {
            // Swap two neighbouring ASCII bytes: the line changes, its make-up stays alike.
            const qsizetype at = line.size() >= 2 ? qsizetype(random() % quint32(line.size() - 1)) : -1;
            // Both bytes must be ASCII, or the swap could split a UTF-8 sequence. Equal neighbours
            // would leave the line unchanged, so that case takes the appended " 0" instead, as do
            // lines shorter than two bytes.
            if (at >= 0 && uchar(line[at]) < 0x80 && uchar(line[at + 1]) < 0x80 && line[at] != line[at + 1])
                std::swap(line[at], line[at + 1]);
            else
                line += " 0";
        }
        edited += line;
        edited += '\n';
        if (roll >= 11 && roll < 15) {
            // Reaches back 0 to 49 lines, stopping at the first. It copies from the original
            // lines, so the copy may be of a line that was dropped or changed in the edited text,
            // and an offset of 0 doubles the current line.
            const qsizetype from = std::max<qsizetype>(0, i - qsizetype(random() % 50));
            edited += lines[from];
            edited += '\n';
        }
    }
    return edited;
}

// Fills the size with whole pieces or with runs computed from it, so the result ends slightly
// under the target. Kinds with ordinary text get an empty result.
QByteArray corpusHardShape(FilesCorpus::Kind kind, qsizetype target)
{
    using Kind = FilesCorpus::Kind;
    QByteArray text;
    text.reserve(target + 64);
    switch (kind) {
    case Kind::oneLongLine: {
        // Calls, numbers, strings, types and members one after another, with no line feed.
        const QByteArray piece = "value = compute(first, 12.5e3, \"text\") + Other.member; ";
        // Only whole pieces are added, so the text ends less than one piece short of the target.
        while (text.size() + piece.size() <= target)
            text += piece;
        break;
    }
    case Kind::openComment: {
        const QByteArray piece = " * note\n";
        // For a target of 1000, the 3 opening bytes and 124 pieces of 8 make 995.
        text = "/*\n";
        while (text.size() + piece.size() <= target)
            text += piece;
        break;
    }
    case Kind::backslashes:
        // A bare run, then a run inside a string that never closes.
        text = QByteArray(target / 2, '\\') + "\ns = \"" + QByteArray(target / 2 - 8, '\\') + "\n";
        break;
    case Kind::spaces:
        // Each word looks past the spaces around it for a "(" or a ".".
        text = "Type" + QByteArray(target / 2, ' ') + "call" + QByteArray(target / 2 - 16, ' ') + "(x)\n";
        break;
    default:
        break;
    }
    return text;
}

bool corpusWrite(const QString &path, const QByteArray &bytes)
{
    // The result of mkpath is not checked here because a missing folder makes the open below fail.
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// An unreadable file reads as empty. For the counts and the diff, callers notice this because the
// tab-separated fields or the "@@" are then absent.
QByteArray corpusRead(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs git on its own, without the machine's or the user's configuration, in `folder`.
bool corpusGit(const QString &folder, const QStringList &arguments, const QString &outputPath, int expectedStatus,
               QString &error)
{
    // All settings must be in place before start(). Standard output goes straight to a file, which
    // leaves the error pipe for the message, and the null input keeps git from waiting for a
    // reply.
    QProcess git;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"GIT_CONFIG_NOSYSTEM"_s, u"1"_s);
    environment.insert(u"GIT_CONFIG_GLOBAL"_s, u"/dev/null"_s);
    environment.insert(u"HOME"_s, folder);
    git.setProcessEnvironment(environment);
    git.setWorkingDirectory(folder);
    git.setStandardOutputFile(outputPath);
    git.setStandardInputFile(QProcess::nullDevice());
    git.start(u"/usr/bin/git"_s, arguments);
    // Also covers a git that could not be started. The wait is at most ten minutes, and the
    // expected status is a parameter because a successful diff here exits with 1 but a successful
    // apply with 0.
    if (!git.waitForFinished(600'000) || git.exitStatus() != QProcess::NormalExit
        || git.exitCode() != expectedStatus) {
        error = u"git %1 failed: %2"_s.arg(arguments.join(u' '), QString::fromUtf8(git.readAllStandardError()));
        return false;
    }
    return true;
}

struct CorpusFiles
{
    QString filePath;
    QString diffPath;
    std::int64_t added = 0;
    std::int64_t deleted = 0;
};

struct CorpusStore
{
    QTemporaryDir folder;
    // Keyed by kind and requested size. It holds paths and counts only, so keeping every entry
    // costs little memory, unlike the texts in `current`.
    QMap<std::pair<int, std::int64_t>, CorpusFiles> made;
    std::unique_ptr<FilesCorpus::Case> current;
    // No Kind has the value -1, so the initial key matches no request.
    std::pair<int, std::int64_t> currentKey { -1, 0 };
};

// The store is created on the first call, so the temporary folder is not made before it is needed;
// its destruction at exit removes the folder.
CorpusStore &corpusStore()
{
    static CorpusStore store;
    return store;
}

std::optional<CorpusFiles> corpusMake(FilesCorpus::Kind kind, std::int64_t target, QString &error)
{
    using Kind = FilesCorpus::Kind;
    CorpusStore &store = corpusStore();
    if (!store.folder.isValid()) {
        error = u"no temporary folder"_s;
        return std::nullopt;
    }
    const CorpusShape shape = corpusShapeOf(kind);
    // The size is part of the name, as in "json-1000000", so cases of different sizes do not
    // overwrite each other's files.
    const QString folder = store.folder.filePath(u"%1-%2"_s.arg(shape.name).arg(target));

    QByteArray before;
    QByteArray after;
    switch (kind) {
    case Kind::cppHeaders:
    case Kind::python: {
        const QStringList files = kind == Kind::cppHeaders
            ? corpusFilesUnder(u"/usr/include/c++/12"_s, corpusIsHeader)
            : corpusFilesUnder(corpusPythonLibrary(), corpusIsPython);
        if (files.isEmpty()) {
            error = u"no source files for %1 on this machine"_s.arg(shape.name);
            return std::nullopt;
        }
        before = corpusConcatenation(files, target);
        // Adding the kind gives each text its own edit sequence: 7 for the headers, 8 for Python,
        // 9 for JSON.
        after = corpusEdited(before, 7 + quint32(kind));
        break;
    }
    case Kind::json:
        before = corpusJson(target);
        after = corpusEdited(before, 7 + quint32(kind));
        break;
    default:
        // `before` stays empty, so the diff consists of added lines alone.
        after = corpusHardShape(kind, target);
        break;
    }

    CorpusFiles files;
    files.filePath = folder + u"/b/"_s + shape.fileName;
    files.diffPath = folder + u"/change.diff"_s;
    if (!corpusWrite(folder + u"/a/"_s + shape.fileName, before) || !corpusWrite(files.filePath, after)) {
        error = u"cannot write the corpus files in %1"_s.arg(folder);
        return std::nullopt;
    }
    // git diff --no-index ends with 1 when the files differ, as they always do here.
    if (!corpusGit(folder,
                   { u"diff"_s, u"--no-index"_s, u"--no-color"_s, u"--no-ext-diff"_s, u"--"_s,
                     u"a/"_s + shape.fileName, u"b/"_s + shape.fileName },
                   files.diffPath, 1, error))
        return std::nullopt;
    // With --numstat, git apply only reports the counts and leaves the files untouched.
    const QString numstatPath = folder + u"/numstat.txt"_s;
    if (!corpusGit(folder, { u"apply"_s, u"--numstat"_s, files.diffPath }, numstatPath, 0, error))
        return std::nullopt;
    // The output has the form added, tab, deleted, tab, path, so "12\t3\tcorpus.py" splits into
    // three pieces.
    const QList<QByteArray> counts = corpusRead(numstatPath).split('\t');
    if (counts.size() < 3) {
        error = u"git apply --numstat gave no counts for %1"_s.arg(files.diffPath);
        return std::nullopt;
    }
    files.added = counts[0].toLongLong();
    files.deleted = counts[1].toLongLong();
    return files;
}

} // namespace

const FilesCorpus::Case *FilesCorpus::get(Kind kind, std::int64_t targetBytes, QString &error)
{
    CorpusStore &store = corpusStore();
    const std::pair<int, std::int64_t> key { int(kind), targetBytes };
    if (store.current && store.currentKey == key)
        return store.current.get();
    // Freed before the next case is loaded, so two large texts are not held at once. This ends the
    // life of the pointer returned earlier, even when the new request then fails.
    store.current.reset();

    auto made = store.made.constFind(key);
    if (made == store.made.cend()) {
        std::optional<CorpusFiles> files = corpusMake(kind, targetBytes, error);
        if (!files)
            return nullptr;
        made = store.made.insert(key, *files);
    }

    const CorpusShape shape = corpusShapeOf(kind);
    auto corpus = std::make_unique<Case>();
    corpus->fileName = shape.fileName;
    corpus->highlightLanguage = shape.highlightLanguage;
    corpus->filePath = made->filePath;
    corpus->diffPath = made->diffPath;
    corpus->added = made->added;
    corpus->deleted = made->deleted;

    const QByteArray file = corpusRead(made->filePath);
    corpus->fileText = QString::fromUtf8(file);
    // Taken from the raw bytes, since a QString's length counts UTF-16 units.
    corpus->fileBytes = file.size();
    // The text's lines as a preview cuts them: every line feed ends one, and the piece after
    // the last one is a line too.
    corpus->fileLines = file.count('\n') + 1;

    const QByteArray diff = corpusRead(made->diffPath);
    corpus->diffBytes = diff.size();
    // Matches "@@" only at the start of a line. The index found is that of the line feed before
    // it, hence the + 1 below.
    const qsizetype firstHunk = diff.startsWith("@@") ? 0 : diff.indexOf("\n@@");
    if (firstHunk < 0) {
        error = u"git's diff in %1 has no hunk"_s.arg(made->diffPath);
        return nullptr;
    }
    const QByteArray hunks = diff.sliced(firstHunk == 0 ? 0 : firstHunk + 1);
    corpus->hunkText = QString::fromUtf8(hunks);
    corpus->hunkBytes = hunks.size();
    // Unlike fileLines, a final line feed opens no further line here: "@@ -1 +1 @@\n-a\n+b\n"
    // counts as 3.
    corpus->hunkLines = hunks.count('\n') + (hunks.endsWith('\n') ? 0 : 1);

    store.current = std::move(corpus);
    store.currentKey = key;
    return store.current.get();
}

} // namespace quenby::bench
