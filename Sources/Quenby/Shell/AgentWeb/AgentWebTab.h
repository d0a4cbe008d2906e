#pragma once

#include "Platform/PlatformAgent.h"
#include "Shell/AgentWeb/AgentWebPreview.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace quenby {

class AgentPaneTabs;
class PaneTabs;
class AgentWeb;
class AgentWebs;
class KitPanelClose;
class KitPanes;
class PlatformModel;
class TerminalShortcuts;
class UrlOpener;

// The web tab of an agent's page: split panes of tabs, each tab one web preview with its own
// bar, page and state, opened, split, closed and switched with the mouse or the pane
// shortcuts. The layout and each tab's last address live in the agent's web AgentPaneTabs;
// each tab's browsing lives in its AgentWeb, looked up by agent and tab, so leaving the tab
// and coming back shows the same pages. An agent created but never started, failed or ended
// shows its state sentence (with the panel's close button) instead of any pane.
//
// A still page (renders, samples) titles its tabs from `samples`, loads nothing, makes no
// preview model and never writes an address.
class AgentWebTab final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformAgent agent;
        QPointer<PlatformModel> platform;
        bool live = false;
        QMap<QString, QString> samples;
        std::shared_ptr<AgentPaneTabs> tabs;
        // The previews of the process; a live page needs it.
        QPointer<AgentWebs> webs;
        // Opens pages in the person's browser; null: the desktop's.
        std::shared_ptr<UrlOpener> opener;
    };

    static constexpr int sentenceWidth = 460;
    static constexpr int closeInset = 7;

    explicit AgentWebTab(Props props, QWidget *parent = nullptr);
    ~AgentWebTab() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    // Whether the agent's state shows its sentence in place of the panes.
    [[nodiscard]] static bool showsSentence(const PlatformAgentState &state);

    // The tab's title: its address without "https://" and "http://", "New preview" without one.
    [[nodiscard]] QString title(const QString &tab);
    // The tab's preview model, made on first ask; null on a still page.
    [[nodiscard]] AgentWeb *model(const QString &tab);

    // The pane operations, as the tab bars and the shortcuts run them.
    void add();
    void split(bool down = false);
    void close(const QString &tab);
    void closeSelected();
    void cycle(int steps);
    void selectNumber(int number);

    [[nodiscard]] QLabel *sentence() const { return m_sentence; }
    [[nodiscard]] KitPanelClose *panelClose() const { return m_close; }
    // The panes and their shortcuts ("agent-web"); null while the sentence shows.
    [[nodiscard]] QWidget *panesArea() const { return m_panesArea; }
    [[nodiscard]] KitPanes *panes() const { return m_panes; }
    [[nodiscard]] TerminalShortcuts *shortcuts() const { return m_shortcuts; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    // A tab is titled by its page's address, which changes as the page goes elsewhere.
    void retitle();
    void buildSentence();
    void buildPanes();
    void clear();
    void placeSentence();
    void store(const PaneTabs &layout);
    [[nodiscard]] QWidget *content(const QString &tab);
    [[nodiscard]] AgentWebPreview::Props previewProps(const QString &tab);

    Props m_props;
    std::optional<bool> m_sentenceShown;
    QMetaObject::Connection m_layoutWatch;
    QWidget *m_sentenceArea = nullptr;
    QLabel *m_sentence = nullptr;
    KitPanelClose *m_close = nullptr;
    QWidget *m_panesArea = nullptr;
    KitPanes *m_panes = nullptr;
    TerminalShortcuts *m_shortcuts = nullptr;
};

} // namespace quenby
