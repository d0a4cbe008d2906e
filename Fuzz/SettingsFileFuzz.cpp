// The settings store's file as another process or a person's editor may leave it: the store
// reads it or takes it as empty, and what it then writes reads back in a store of its own as
// every value read, with the one change made.

#include "FuzzInput.h"

#include "Support/JSONValue.h"
#include "Support/JsonFileDefaultsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quenby;

namespace {

// Writes run only when the target flushes.
class NoWriter final : public JsonFileDefaultsStore::Writer
{
public:
    void schedule(std::chrono::milliseconds, std::function<void()>) override { }
};

JsonFileDefaultsStore::Timing timing()
{
    JsonFileDefaultsStore::Timing timing;
    timing.lockWait = std::chrono::milliseconds(0);
    timing.lockSleep = [](std::chrono::milliseconds) {};
    return timing;
}

QString settingsPath()
{
    static QTemporaryDir folder;
    return QDir(folder.path()).filePath(u"Larkwell/defaults.json"_qs);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    const QString path = settingsPath();
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path + u".unreadable"_qs);
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }

    QMap<QString, JSONValue> read;
    {
        JsonFileDefaultsStore store(path, timing(), std::make_unique<NoWriter>());
        for (const QString &key : store.keys()) {
            // A null reads as missing.
            if (const std::optional<JSONValue> value = store.value(key))
                read.insert(key, *value);
        }
        store.set(u"fuzz.written"_qs, JSONValue(true));
        FUZZ_CHECK(store.flush());
    }
    read.insert(u"fuzz.written"_qs, JSONValue(true));

    JsonFileDefaultsStore again(path, timing(), std::make_unique<NoWriter>());
    QMap<QString, JSONValue> reread;
    for (const QString &key : again.keys()) {
        if (const std::optional<JSONValue> value = again.value(key))
            reread.insert(key, *value);
    }
    FUZZ_CHECK(reread == read);
    return 0;
}
