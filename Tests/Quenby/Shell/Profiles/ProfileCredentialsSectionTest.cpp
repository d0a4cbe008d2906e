/*
 * Checks the form's credentials section, which has a list of chosen credentials with a picker to
 * add more, and a separate field for GitHub access. Both write to the same access.credentials list
 * in the draft, where plain ids, "-id" entries and "github.off" sit side by side. The tests fill
 * the account's credentials, connections or GitHub status first and then call make. They compare
 * the draft's list with what the rows, offers and options show, since the two differ on purpose.
 */
#include "Shell/Profiles/ProfileCredentialsSection.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/OutlineButton.h"
#include "Shell/Profiles/ProfileChoiceList.h"
#include "Shell/Profiles/ProfileChoicePicker.h"

#include "ProfileFormWorld.h"

#include <QAbstractButton>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class ProfileCredentialsSectionTest : public ProfileFormWorld
{
public:
    [[nodiscard]] ProfileCredentialsSection *access() const { return form->credentials(); }
    // The draft's list as stored, including ids the account lacks and markers such as
    // "github.off". rowIds gives what is on screen instead.
    [[nodiscard]] QStringList own() const { return draft.document.strings({ u"access"_s, u"credentials"_s }); }
    [[nodiscard]] QStringList rowIds() const
    {
        QStringList ids;
        for (const ProfileChoiceList::Item &item : access()->rows()->props().items)
            ids.append(item.id);
        return ids;
    }
    [[nodiscard]] QStringList optionTitles() const
    {
        QStringList titles;
        for (const KitMenuField::Option &option : access()->githubField()->props().options)
            titles.append(option.title);
        return titles;
    }
    // Marks GitHub as connected, with or without a login name. The tests call it before make, so
    // the form is built with that status.
    void connect(std::optional<QString> login)
    {
        PlatformModel::Context(catalog).setGithub(PlatformGitHubStatus(true, std::move(login), std::nullopt));
    }
};

TEST_F(ProfileCredentialsSectionTest, OnlyTheOwnListChoosesAndTheAccountsOrderHolds)
{
    make(ProfileEditorMode::profile, R"({"access":{"credentials":["cred-o","cred-x"]}})",
        { R"({"id":"p","name":"P","runtime":{"type":"claude-code"},"access":{"credentials":["cred-a"]}})" });
    // The parent's grant is no row and stays offered; an id the account lacks shows nowhere.
    EXPECT_EQ(rowIds(), QStringList { u"cred-o"_s });
    access()->addButton()->click();
    ASSERT_TRUE(access()->picker());
    ASSERT_EQ(access()->picker()->props().offers.size(), 1);
    EXPECT_EQ(access()->picker()->props().offers.first().id, u"cred-a"_s);
    EXPECT_EQ(access()->picker()->props().offers.first().meta, u"API key"_s);
    access()->picker()->offerButtons().first()->click();
    // The new id goes to the end of the stored list, while the rows follow the account's order and
    // put "cred-a" first. "cred-x" has no row, but an edit must not drop it from the draft.
    EXPECT_EQ(own(), (QStringList { u"cred-o"_s, u"cred-x"_s, u"cred-a"_s }));
    EXPECT_EQ(rowIds(), (QStringList { u"cred-a"_s, u"cred-o"_s }));
    EXPECT_FALSE(access()->picker());

    // The row's button takes the credential out, which makes it an offer again.
    access()->rows()->rowButton(u"cred-o"_s)->click();
    EXPECT_EQ(own(), (QStringList { u"cred-x"_s, u"cred-a"_s }));
    access()->addButton()->click();
    ASSERT_EQ(access()->picker()->props().offers.size(), 1);
    EXPECT_EQ(access()->picker()->props().offers.first().id, u"cred-o"_s);
    // "New credential" closes the picker, then opens the page.
    ASSERT_EQ(access()->picker()->props().extras.size(), 1);
    access()->picker()->props().extras.first().action();
    EXPECT_EQ(credentialPages, 1);
    EXPECT_FALSE(form->picking());
}

TEST_F(ProfileCredentialsSectionTest, EmptyStatesAndNotesSayWhatThereIs)
{
    struct Case
    {
        const char *name;
        QList<PlatformCredential> credentials;
        QByteArray own;
        QString empty;
        std::optional<QString> note;
    };
    const PlatformCredential key(u"k"_s, u"Key"_s, std::nullopt, PlatformCredentialKind::apiKey, u"anthropic"_s);
    const PlatformCredential token(u"t"_s, u"Token"_s, std::nullopt, PlatformCredentialKind::token, u"github"_s);
    // A GitHub token is chosen in the GitHub field and not here. With only such a token the rows
    // say that none is chosen, while the picker has nothing to offer and says every credential is
    // here.
    const QList<Case> cases {
        { "no credentials", {}, "{}",
            u"No credentials yet. Add one in Credentials: a subscription sign-in, an API key or a token."_s,
            u"You have no credentials yet."_s },
        { "only GitHub tokens", { token }, "{}", u"None chosen. Add the ones this agent may use."_s,
            u"Every credential is here."_s },
        { "every one chosen", { key }, R"({"access":{"credentials":["k"]}})", QString(),
            u"Every credential is here."_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        credentials = c.credentials;
        make(ProfileEditorMode::profile, c.own);
        // An empty text in the case means the list has a row, so there is no empty state to check.
        if (!c.empty.isEmpty()) {
            EXPECT_TRUE(access()->rows()->emptyState()->isVisibleTo(access()->rows()));
            EXPECT_EQ(access()->rows()->props().empty, c.empty);
        }
        access()->addButton()->click();
        ASSERT_TRUE(access()->picker());
        EXPECT_EQ(access()->picker()->props().note, c.note);
        EXPECT_TRUE(access()->picker()->props().offers.isEmpty());
    }
}

TEST_F(ProfileCredentialsSectionTest, AKeyAConnectionUsesIsManagedWithTheConnection)
{
    PlatformMcp sentry;
    sentry.id = u"mcp-sentry"_s;
    sentry.title = u"Sentry"_s;
    // The connection refers to the credential through one of its environment inputs. The profile
    // itself does not choose the connection; being in the account's list is enough for the row to
    // name it.
    sentry.env.insert(u"SENTRY_TOKEN"_s, PlatformMcp::Input::credential(u"cred-o"_s));
    mcps.append(sentry);
    make(ProfileEditorMode::profile, R"({"runtime":{"type":"claude-code"},"access":{"credentials":["cred-o"]}})");
    ASSERT_EQ(rowIds(), QStringList { u"cred-o"_s });
    const ProfileChoiceList::Item row = access()->rows()->props().items.first();
    EXPECT_TRUE(row.lines.contains(u"also used by Sentry"_s));
    EXPECT_EQ(row.tile, ProfileChoiceList::Tile::key);
    EXPECT_TRUE(access()->keysNote()->isVisibleTo(access()));
    access()->rows()->rowButton(u"cred-o"_s)->click();
    access()->addButton()->click();
    // Once its row is removed, the key must not come back as an offer, unlike an ordinary
    // credential.
    for (const ProfileChoicePicker::Offer &offer : access()->picker()->props().offers)
        EXPECT_NE(offer.id, u"cred-o"_s);
}

TEST_F(ProfileCredentialsSectionTest, TheGitHubFieldOffersTheAccountTokensAndNoAccess)
{
    make(ProfileEditorMode::profile, "{}");
    EXPECT_EQ(optionTitles(), (QStringList { u"None"_s, u"CI token"_s }));
    EXPECT_EQ(access()->githubHelp()->text(),
        u"Connect GitHub in Credentials and its members use gh and git as you, or choose a GitHub token."_s);
    // Drops the GitHub token, which has to be the last entry in the world's list. Without it the
    // help text no longer suggests choosing a token, and the options below hold none.
    credentials.removeLast();
    make(ProfileEditorMode::profile, "{}");
    EXPECT_EQ(
        access()->githubHelp()->text(), u"Connect GitHub in Credentials and its members use gh and git as you."_s);

    connect(u"ada"_s);
    make(ProfileEditorMode::profile, "{}");
    EXPECT_EQ(optionTitles(), (QStringList { u"Your GitHub account (ada)"_s, u"No GitHub access"_s }));
    // Refusing access is stored as the marker "github.off" in the credentials list. Selecting the
    // empty value, which stands for the connected account, removes it.
    access()->githubField()->props().selection.write(QVariant(u"github.off"_s));
    EXPECT_EQ(own(), QStringList { u"github.off"_s });
    EXPECT_EQ(
        access()->githubHelp()->text(), u"Its members have no GitHub access: gh and git aren\u2019t signed in."_s);
    access()->githubField()->props().selection.write(QVariant(QString()));
    EXPECT_TRUE(own().isEmpty());
    // A connection without a login name has nothing to put in the brackets, so the option says
    // "connected" instead.
    connect(std::nullopt);
    make(ProfileEditorMode::profile, "{}");
    EXPECT_EQ(optionTitles().first(), u"Your GitHub account (connected)"_s);
}

TEST_F(ProfileCredentialsSectionTest, AParentsTokenShowsWithWhereItComesFrom)
{
    connect(u"ada"_s);
    make(ProfileEditorMode::profile, "{}", { R"({"id":"p","name":"Parent","access":{"credentials":["gh-ci"]}})" });
    EXPECT_EQ(access()->githubField()->props().selection.value(), QVariant(u"gh-ci"_s));
    ASSERT_TRUE(access()->githubFrom()->isVisibleTo(access()));
    EXPECT_EQ(access()->githubFrom()->text(), u"from Parent"_s);
    access()->githubField()->props().selection.write(QVariant(QString()));
    // The token comes from the parent, so going back to the account cannot just delete it here.
    // The draft stores "-gh-ci" to cancel it, and the line naming the parent goes away.
    EXPECT_EQ(own(), QStringList { u"-gh-ci"_s });
    EXPECT_FALSE(access()->githubFrom()->isVisibleTo(access()));
    access()->githubField()->props().selection.write(QVariant(u"gh-ci"_s));
    // Choosing the parent's token again removes the cancelling entry and adds no copy, so the
    // draft is empty and inherits once more.
    EXPECT_TRUE(own().isEmpty());
}

} // namespace
