#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class AgentWeb;
class AgentWebBody;
class UrlOpener;

// One tab of an agent's web area: the preview's bar and page at zoom 1, and the keeper of the
// tab's last address. Whenever a live preview's address changes to one that is not empty, it
// hands it to `remember`, so the pane layout reopens the tab where the person left it; a
// still preview never writes one.
class AgentWebPreview final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QPointer<AgentWeb> model;
        bool live = false;
        std::optional<QString> sample;
        std::function<void(const QString &)> remember;
        std::shared_ptr<UrlOpener> opener;
    };

    explicit AgentWebPreview(Props props, QWidget *parent = nullptr);
    ~AgentWebPreview() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    [[nodiscard]] AgentWebBody *body() const { return m_body; }

private:
    void follow();
    void addressMoved();

    Props m_props;
    QPointer<AgentWeb> m_followed;
    QMetaObject::Connection m_watch;
    AgentWebBody *m_body = nullptr;
};

} // namespace quenby
