#pragma once

#include "Presentation/InspectorAction.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

struct AgentdCredentialItem;
struct CloudKey;
struct CredentialLine;
struct PlatformAgent;
struct PlatformDocument;
struct PlatformMcp;

// The side panel of one line of the credentials page as a plain value: where the value is
// kept, who uses it, a banner on its state and the actions on offer. The page's context menu
// and action runner find actions by their words, so the words stay distinct.
struct CredentialInspector
{
    struct Place
    {
        enum class Glyph { mac, cloud };

        std::optional<Glyph> glyph;
        QString label;
        QString value;
        // Shown in a fixed-width face.
        bool mono = false;
        // Shown dimmed.
        bool muted = false;

        friend bool operator==(const Place &, const Place &) = default;
    };

    struct User
    {
        // What the row's open button opens, by id.
        struct Opens
        {
            enum class Kind { profile, agent };

            Kind kind = Kind::agent;
            QString id;

            [[nodiscard]] static Opens profile(QString id) { return Opens { Kind::profile, std::move(id) }; }
            [[nodiscard]] static Opens agent(QString id) { return Opens { Kind::agent, std::move(id) }; }

            friend bool operator==(const Opens &, const Opens &) = default;
        };

        QString name;
        // A picture name of the profile icon set.
        QString icon;
        // When it last used the credential, in words.
        std::optional<QString> time;
        // No open button without it.
        std::optional<Opens> opens;

        friend bool operator==(const User &, const User &) = default;
    };

    struct Banner
    {
        enum class Tone { ok, warn, bad, info };

        Tone tone = Tone::info;
        // A short phrase shown before the text.
        std::optional<QString> lead;
        QString text;

        friend bool operator==(const Banner &, const Banner &) = default;
    };

    enum class Action { replaceValue, addValue, saveAgain, alsoSaveToVault, tryAgain };

    // A button of the panel: one of the actions, or Delete.
    class PanelButton
    {
    public:
        [[nodiscard]] static PanelButton action(Action action) { return PanelButton(action); }
        [[nodiscard]] static PanelButton remove() { return PanelButton(std::nullopt); }

        // The action; none for Delete.
        [[nodiscard]] std::optional<Action> act() const { return m_action; }
        [[nodiscard]] QString words() const;
        [[nodiscard]] bool destructive() const { return !m_action; }

        friend bool operator==(const PanelButton &, const PanelButton &) = default;

    private:
        explicit PanelButton(std::optional<Action> action)
            : m_action(action)
        { }

        std::optional<Action> m_action;
    };

    QString title;
    // The kind in words.
    QString kind;
    std::optional<QString> subtitle;
    QList<Place> places;
    std::optional<Banner> banner;
    QList<User> users;
    // Shown in place of the users when there are none.
    QString nobody;
    QList<Action> actions;
    bool deletes = false;
    // The value is being copied into the vault right now.
    bool busy = false;
    std::optional<QString> provider;
    std::optional<QString> lastUsed;

    // `mac` is accepted with the page's other lists; what the panel says of this computer
    // comes from the line.
    [[nodiscard]] static CredentialInspector of(const CredentialLine &line, const QList<PlatformDocument> &profiles,
        const QList<PlatformAgent> &agents, const QList<CloudKey> &keys,
        const std::optional<QList<AgentdCredentialItem>> &mac, const QDateTime &now, const QList<PlatformMcp> &mcps);

    [[nodiscard]] static QString words(Action action);

    // The actions in order as buttons, then Delete when it is offered.
    [[nodiscard]] QList<PanelButton> buttons() const;
    // The places with each glyph-less fixed-width place folded into the one before it.
    [[nodiscard]] QList<Place> kept() const;
    // The kind, then " · " and the provider when there is one.
    [[nodiscard]] QString meta() const;
    [[nodiscard]] static QString openWords(const User::Opens &opens, const QString &name);

    friend bool operator==(const CredentialInspector &, const CredentialInspector &) = default;
};

static_assert(InspectorAction<CredentialInspector::PanelButton>);

} // namespace quenby
