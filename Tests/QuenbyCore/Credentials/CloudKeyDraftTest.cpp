/*
 * Checks the draft behind adding or editing a cloud key: its starting state, the problem it
 * reports, when it is ready to store, and its printed form. A draft holds either a typed value or
 * a file, and ready() needs both a draft without problems and something new to store. The helpers
 * valueKey() and fileKey() supply the stored keys that editing starts from.
 */
#include "Credentials/CloudKeyDraft.h"

#include <QDebug>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

CloudKey valueKey()
{
    CloudKey key;
    key.name = u"GH_TOKEN"_s;
    key.revision = 3;
    return key;
}

CloudKey fileKey()
{
    CloudKey key = valueKey();
    key.name = u"GCLOUD_LOGIN"_s;
    key.kind = u"file"_s;
    return key;
}

TEST(CloudKeyDraftTest, NewAndEditingDraftsStartFromTheirKey)
{
    const CloudKeyDraft typed(u"GH_TOKEN"_s);
    EXPECT_FALSE(typed.isEditing());
    EXPECT_FALSE(typed.isFile);
    EXPECT_EQ(typed.value, QString());

    const CloudKeyDraft withFile(u"X_LOGIN"_s, QByteArray("{}"));
    EXPECT_TRUE(withFile.isFile);

    const CloudKeyDraft editingFile = CloudKeyDraft::editing(fileKey());
    EXPECT_TRUE(editingFile.isEditing());
    EXPECT_TRUE(editingFile.isFile);
    EXPECT_EQ(editingFile.name, u"GCLOUD_LOGIN"_s);
    EXPECT_EQ(editingFile.file, std::nullopt);
    // The stored bytes are not in the draft, so editing a file key starts with a problem, whereas
    // a value key may be left blank to keep what is stored.
    EXPECT_EQ(editingFile.problem(), u"Choose the file again."_s);
    EXPECT_EQ(editingFile.mode, CloudKeyDraft::Mode::editingKey(fileKey()));
    EXPECT_NE(editingFile.mode, CloudKeyDraft::Mode::adding());
}

TEST(CloudKeyDraftTest, ProblemsComeNameFirstThenFileOrValue)
{
    struct DraftCase
    {
        const char *what;
        CloudKeyDraft draft;
        std::optional<QString> problem;
    };
    const auto typed = [](QString name, QString value) {
        CloudKeyDraft draft(std::move(name));
        draft.value = std::move(value);
        return draft;
    };
    const auto editing = [](QString value) {
        CloudKeyDraft draft = CloudKeyDraft::editing(valueKey());
        draft.value = std::move(value);
        return draft;
    };
    const QString rule = u"A name starts with a capital letter and uses only capital letters, digits and underscores, like GH_TOKEN."_s;
    // Limits count UTF-8 bytes. The over-limit value has 32,768 characters, but é takes two bytes,
    // which makes 32,769. Values are trimmed before they are measured, names are not. An empty
    // QByteArray is still a chosen file, so it gets its own message.
    const DraftCase cases[] = {
        { "empty name", typed(QString(), QString()), u"Enter a name, like GH_TOKEN."_s },
        { "name as typed, not trimmed", typed(u" GH_TOKEN"_s, u"v"_s), rule },
        { "65-byte name", typed(QString(65, u'A'), u"v"_s), u"A name is at most 64 characters."_s },
        { "white space only", typed(u"GH_TOKEN"_s, u" \n\t"_s), u"Enter the key’s value."_s },
        { "value at the limit after trimming", typed(u"GH_TOKEN"_s, u"  "_s + QString(32768, u'v') + u"\n"_s),
            std::nullopt },
        { "value over the limit", typed(u"GH_TOKEN"_s, QString(32767, u'v') + u"é"_s),
            u"A value is at most 32,768 bytes."_s },
        { "empty file", CloudKeyDraft(u"X_LOGIN"_s, QByteArray()), u"That file is empty."_s },
        { "file at the limit", CloudKeyDraft(u"X_LOGIN"_s, QByteArray(65536, 'f')), std::nullopt },
        { "file over the limit", CloudKeyDraft(u"X_LOGIN"_s, QByteArray(65537, 'f')),
            u"A login file is at most 64 KiB."_s },
        { "editing keeps the stored value", editing(QString()), std::nullopt },
    };
    for (const DraftCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.draft.problem(), c.problem);
    }
}

TEST(CloudKeyDraftTest, ReadyNeedsSomethingNewToStore)
{
    CloudKeyDraft adding(u"GH_TOKEN"_s);
    // A new draft counts as changed from the start; the missing value is what keeps it from being
    // ready.
    EXPECT_TRUE(adding.changed());
    EXPECT_FALSE(adding.ready());
    adding.value = u"ghp_x"_s;
    EXPECT_TRUE(adding.ready());

    CloudKeyDraft editing = CloudKeyDraft::editing(valueKey());
    // A different name alone does not count as a change to a stored key; a new value does.
    editing.name = u"OTHER"_s;
    EXPECT_EQ(editing.problem(), std::nullopt);
    EXPECT_FALSE(editing.changed());
    EXPECT_FALSE(editing.ready());
    editing.value = u" new "_s;
    EXPECT_TRUE(editing.ready());

    CloudKeyDraft file = CloudKeyDraft::editing(fileKey());
    file.file = QByteArray("{}");
    EXPECT_TRUE(file.ready());
}

TEST(CloudKeyDraftTest, TextFormNeverShowsTheSecret)
{
    CloudKeyDraft draft(u"GH_TOKEN"_s);
    draft.value = u"ghp_planted_secret_value"_s;
    // Sets a value and a file together so that one line shows how each is masked: the value as
    // set, the file as its 11 bytes.
    draft.file = QByteArray("file-secret");
    QString printed;
    QDebug(&printed) << draft;
    // QDebug may leave a space after the streamed item, which would break the exact comparison.
    printed = printed.trimmed();
    EXPECT_EQ(printed, u"CloudKeyDraft(name: GH_TOKEN, editing: no, value: set, file: 11 bytes)"_s);
    EXPECT_EQ(draft.description(), printed);
    EXPECT_EQ(CloudKeyDraft(u"A"_s).description(), u"CloudKeyDraft(name: A, editing: no, value: none, file: none)"_s);
}

} // namespace
