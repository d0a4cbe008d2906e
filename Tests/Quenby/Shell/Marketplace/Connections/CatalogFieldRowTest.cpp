#include "Shell/Marketplace/Connections/CatalogFieldRow.h"

#include "Library/McpDraft.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitMenuField.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

McpCatalogField catalogRowField(const QString &name, bool secret = false, std::optional<QString> description = {},
    std::optional<QString> value = {}, QStringList choices = {})
{
    McpCatalogField field;
    field.kind = McpCatalogField::Kind::env;
    field.name = name;
    field.required = true;
    field.secret = secret;
    field.description = std::move(description);
    field.value = std::move(value);
    field.choices = std::move(choices);
    return field;
}

// One row over a value held here, as the sheet holds the pick's.
struct HeldRow
{
    explicit HeldRow(McpCatalogField field, QString credential = u"notes-api-key"_s)
        : row({ .field = std::move(field),
            .credentialId = std::move(credential),
            .text = { .get = [this] { return value; }, .set = [this](const QString &text) { value = text; } } })
    {
        row.setAttribute(Qt::WA_DontShowOnScreen);
        row.resize(420, 120);
        row.show();
    }

    QString value;
    CatalogFieldRow row;
};

const QString kToken = u"ghp_0123456789abcdefghijABCDEFGHIJ"_s;

TEST(CatalogFieldRowTest, TheNoteUnderTheInput)
{
    using Kind = CatalogFieldRow::Note::Kind;
    struct Case
    {
        const char *name;
        McpCatalogField field;
        QString text;
        CatalogFieldRow::Note note;
    };
    const QList<Case> cases {
        { "a secret names its credential", catalogRowField(u"API_KEY"_s, true), kToken,
            { Kind::credential, u"Saved to Credentials as notes-api-key."_s } },
        { "a plain key is flagged", catalogRowField(u"ROOT"_s), kToken, { Kind::secretHint, McpDraft::secretHint() } },
        { "a key with blanks around it is flagged too", catalogRowField(u"ROOT"_s), u"  "_s + kToken + u" "_s,
            { Kind::secretHint, McpDraft::secretHint() } },
        { "the description", catalogRowField(u"ROOT"_s, false, u"Where the notes live."_s), u"/work"_s,
            { Kind::about, u"Where the notes live."_s } },
        { "a description equal to the label says nothing", catalogRowField(u"API_KEY"_s, false, u"API key"_s),
            QString(), {} },
        { "a template without a description", catalogRowField(u"Authorization"_s, false, {}, u"Bearer {token}"_s),
            QString(), { Kind::about, u"Format: Bearer {token}"_s } },
        { "a fixed value is no format", catalogRowField(u"MODE"_s, false, {}, u"read"_s), QString(), {} },
        { "an empty description falls back to the format",
            catalogRowField(u"Authorization"_s, false, u""_s, u"Bearer {token}"_s), QString(),
            { Kind::about, u"Format: Bearer {token}"_s } },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(CatalogFieldRow::noteFor(item.field, item.text, u"notes-api-key"_s), item.note);
    }
}

TEST(CatalogFieldRowTest, ASecretsNoteNamesTheCredentialItWillBeSavedAs)
{
    struct Case
    {
        QString id;
        QString name;
        QString credential;
    };
    const QList<Case> cases {
        { u"github"_s, u"GITHUB_PERSONAL_ACCESS_TOKEN"_s, u"github-github-personal-access-token"_s },
        { u"notes"_s, u"X.Api Key"_s, u"notes-x-api-key"_s },
        { u"acme-files"_s, u"A_VERY_LONG_SECRET_NAME_FOR_THE_SERVICE_TOKEN"_s,
            u"acme-files-a-very-long-secret-name-for-t"_s },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name.toStdString());
        const QString credential = McpDraft::credentialId(item.id, item.name);
        EXPECT_EQ(credential, item.credential);
        EXPECT_LE(credential.size(), 40);
        HeldRow held(catalogRowField(item.name, true), credential);
        EXPECT_EQ(held.row.note().text, u"Saved to Credentials as "_s + item.credential + u'.');
    }
}

TEST(CatalogFieldRowTest, ASecretIsMaskedMarkedOnceTypedAndStoredWithoutLineBreaks)
{
    HeldRow held(catalogRowField(u"API_KEY"_s, true));
    KitField *field = held.row.textField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->editor()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->revealButton(), nullptr);
    EXPECT_EQ(field->editor()->placeholderText(), u"Paste it here"_s);
    EXPECT_FALSE(held.row.savedMark()->isVisibleTo(&held.row));
    EXPECT_EQ(held.row.note().text, u"Saved to Credentials as notes-api-key."_s);

    // A paste with a trailing line break.
    field->editor()->insert(kToken + u"\n"_s);
    held.row.refresh();
    EXPECT_EQ(held.value, kToken);
    EXPECT_TRUE(held.row.savedMark()->isVisibleTo(&held.row));
    EXPECT_EQ(held.row.savedMark()->text(), u"Saved when you add"_s);
    // Never shown as a key in a plain field would be.
    EXPECT_FALSE(field->frame()->props().error);

    // Emptied from outside (the add took it): the mark goes with it.
    held.value.clear();
    held.row.refresh();
    EXPECT_TRUE(field->editor()->text().isEmpty());
    EXPECT_FALSE(held.row.savedMark()->isVisibleTo(&held.row));
}

TEST(CatalogFieldRowTest, AKeyInAPlainInputIsFlaggedButAChoiceOnlySaysSo)
{
    HeldRow plain(catalogRowField(u"ROOT"_s, false, u"Where the notes live."_s));
    ASSERT_NE(plain.row.textField(), nullptr);
    QTest::keyClicks(plain.row.textField()->editor(), kToken);
    plain.row.refresh();
    EXPECT_EQ(plain.value, kToken);
    EXPECT_TRUE(plain.row.textField()->frame()->props().error);
    EXPECT_EQ(plain.row.textField()->props().error, McpDraft::secretHint());
    plain.value = u"/work"_s;
    plain.row.refresh();
    EXPECT_FALSE(plain.row.textField()->frame()->props().error);
    EXPECT_EQ(plain.row.note().text, u"Where the notes live."_s);

    HeldRow choice(catalogRowField(u"MODE"_s, false, {}, {}, { u"read"_s, kToken }));
    ASSERT_NE(choice.row.menu(), nullptr);
    choice.value = kToken;
    choice.row.refresh();
    EXPECT_EQ(choice.row.menu()->currentTitle(), kToken);
    EXPECT_EQ(choice.row.note().kind, CatalogFieldRow::Note::Kind::secretHint);
    EXPECT_FALSE(choice.row.menu()->frame()->props().error);
}

} // namespace
} // namespace quenby::test
