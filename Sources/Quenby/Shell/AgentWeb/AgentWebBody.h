#pragma once

#include "Board/BrowserAddress.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;

namespace quenby {

class AgentWeb;
class AgentWebBackButton;
class AgentWebChip;
class AgentWebProblem;
class KitEmptyPanel;
class KitIconButton;
class KitInputFrame;
class PreviewWebBox;
class UrlOpener;

// One web preview of an agent: the browser-like bar (back, forward, reload, the address field
// and the more menu), the ports the agent listens on as chips, the line for a refused
// address, a rule, and the page area (the hosted page, a hint, the empty state, or a problem
// over it with its retry). It draws its AgentWeb and follows every change of it.
//
// Live, it starts the model when shown and every control works. Still (renders and samples),
// the buttons, the field and the menu's item are disabled, no suggestion, note or problem
// shows, no model work starts, and the page area shows a fixed sentence (with a sample) or
// the empty state.
//
// The field's text is the view's own: it shows the model's address whenever the field does
// not have the focus, and what the person types while it does. Return submits it; a refused
// address keeps the text and the focus so it can be corrected.
class AgentWebBody final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // May be null on a still page; a live page needs one.
        QPointer<AgentWeb> model;
        bool live = false;
        double zoom = 1.0;
        // The address shown while still.
        std::optional<QString> sample;
        // Opens a page in the person's browser (web addresses only); null: the desktop's.
        std::shared_ptr<UrlOpener> opener;
    };

    // What the page area shows.
    enum class Area { page, message, empty };

    static constexpr qreal fieldHeight = 28;
    static constexpr int barMargin = 8;

    explicit AgentWebBody(Props props, QWidget *parent = nullptr);
    ~AgentWebBody() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    // The one road from typed text to the model: a port or a web address takes the field's
    // text in its bar form and the focus off the field; a refusal leaves both. The model then
    // goes to it (or shows the refusal's sentence as its note).
    void submit(const QString &text);

    // ---- Local state, forceable for renders and tests ------------------------------------------

    [[nodiscard]] QString text() const;
    void setText(const QString &text);
    // Whether the field counts as focused: it has the keyboard focus, or the look is forced.
    [[nodiscard]] bool focused() const;
    void setForcedFocus(bool focused);
    // Live, with ports, and the field focused or empty.
    [[nodiscard]] bool suggesting() const;
    [[nodiscard]] Area area() const;
    // The address "Open in browser" opens: the page's own, once a page was opened live.
    [[nodiscard]] std::optional<QUrl> browserURL() const;

    // ---- Pieces ------------------------------------------------------------------------------

    [[nodiscard]] AgentWebBackButton *backButton() const { return m_back; }
    [[nodiscard]] KitIconButton *forwardButton() const { return m_forward; }
    [[nodiscard]] KitIconButton *reloadButton() const { return m_reload; }
    [[nodiscard]] KitInputFrame *addressFrame() const { return m_frame; }
    [[nodiscard]] QLineEdit *addressField() const { return m_field; }
    [[nodiscard]] KitIconButton *moreButton() const { return m_more; }
    [[nodiscard]] QMenu *menu() const { return m_menu; }
    [[nodiscard]] QAction *openAction() const { return m_open; }
    [[nodiscard]] QScrollArea *suggestions() const { return m_suggestions; }
    [[nodiscard]] QList<AgentWebChip *> chips() const { return m_chips; }
    [[nodiscard]] QLabel *note() const { return m_note; }
    [[nodiscard]] QLabel *message() const { return m_message; }
    [[nodiscard]] KitEmptyPanel *empty() const { return m_empty; }
    [[nodiscard]] AgentWebProblem *problem() const { return m_problem; }
    // The host of the model's web view, once a page was opened.
    [[nodiscard]] PreviewWebBox *host() const { return m_host; }

    // "The page from the agent’s machine shows here."
    [[nodiscard]] static QString stillSentence();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    [[nodiscard]] QWidget *makeBar();
    [[nodiscard]] QWidget *makeSuggestions();
    [[nodiscard]] QWidget *makeArea();
    void follow(AgentWeb *model);
    void cameOnScreen();
    void addressMoved();
    void focusGained();
    void focusLost();
    void edited();
    void openInBrowser();
    // Draws the model anew: the bar's states, the chips, the note, the page area.
    void refresh();
    void refreshChips();
    void refreshArea();
    void refreshEmpty(bool asleepWords);
    void placeEmpty();
    void applyFrame();

    Props m_props;
    QPointer<AgentWeb> m_followed;
    QList<QMetaObject::Connection> m_connections;
    bool m_forcedFocus = false;

    AgentWebBackButton *m_back = nullptr;
    KitIconButton *m_forward = nullptr;
    KitIconButton *m_reload = nullptr;
    KitInputFrame *m_frame = nullptr;
    QLineEdit *m_field = nullptr;
    KitIconButton *m_more = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_open = nullptr;
    QScrollArea *m_suggestions = nullptr;
    QHBoxLayout *m_chipRow = nullptr;
    QList<AgentWebChip *> m_chips;
    QLabel *m_note = nullptr;
    QWidget *m_area = nullptr;
    QGridLayout *m_areaGrid = nullptr;
    QLabel *m_message = nullptr;
    KitEmptyPanel *m_empty = nullptr;
    std::optional<bool> m_emptyAsleep;
    AgentWebProblem *m_problem = nullptr;
    PreviewWebBox *m_host = nullptr;
};

} // namespace quenby
