#pragma once

#include "Agentd/AgentdCredentialItem.h"
#include "Credentials/CloudKey.h"
#include "Credentials/CredentialInspector.h"
#include "Credentials/CredentialLine.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformDocument.h"
#include "Library/PlatformMcp.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace quenby {

class KitBanner;
class KitButton;

// The side panel of one credential of the credentials page: its tile, title, kind and state,
// the banner that says what is wrong and offers the fix, where it is kept, who uses it (each
// row opening that agent or profile), and its action buttons. Everything it shows comes from
// the credential's inspector, worked out again from the data it is given; what its buttons
// and rows do goes back to the page. New data that reads the same leaves the panel alone.
class CredentialSidePanel final : public QWidget
{
public:
    struct Props
    {
        CredentialLine line;
        QList<PlatformDocument> profiles;
        QList<PlatformAgent> agents;
        QList<CloudKey> keys;
        std::optional<QList<AgentdCredentialItem>> mac;
        QDateTime now;
        QList<PlatformMcp> mcps;
        std::function<void(CredentialInspector::Action)> act;
        std::function<void()> delete_;
        std::function<void(const CredentialInspector::User::Opens &)> open;
    };

    static constexpr int inset = 20;
    static constexpr int spacing = 16;
    static constexpr qreal tileSize = 36;
    static constexpr int buttonSpacing = 8;

    explicit CredentialSidePanel(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    [[nodiscard]] const CredentialInspector &inspector() const { return m_inspector; }

    // The state pill's words and whether it needs the person, by status.
    [[nodiscard]] static QString stateWords(const CredentialStatus &status);

    [[nodiscard]] KitBanner *banner() const { return m_banner; }
    [[nodiscard]] QWidget *actions() const { return m_actions; }
    [[nodiscard]] QScrollArea *usedBy() const { return m_usedBy; }
    // The action buttons, in their reading order.
    [[nodiscard]] QList<KitButton *> buttons() const;

private:
    void build();

    Props m_props;
    CredentialInspector m_inspector;
    QString m_builtFor;
    QVBoxLayout *m_column = nullptr;
    KitBanner *m_banner = nullptr;
    QWidget *m_actions = nullptr;
    QScrollArea *m_usedBy = nullptr;
};

} // namespace quenby
