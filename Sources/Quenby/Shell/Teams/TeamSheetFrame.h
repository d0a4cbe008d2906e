#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace quenby {

class FitOrScroll;
class KitButton;
class KitIconButton;

// The card the team sheets share: a head with the title, a subtitle under it and a close
// button, a rule, the body (shown whole while it fits, scrolled when the page is too short), a
// rule and a footer row of a status sentence, Cancel and the sheet's own action. On the surface
// colour with corners of 16 and a 1-point outline; as wide as `width` while the page has room,
// narrower when it has not. The sheet owns what it shows: this only lays it out.
class TeamSheetFrame final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        QString subtitle;
        int width = 720;
        // The one identifier of the whole sheet.
        QString identifier;
        // The close button and Cancel.
        std::function<void()> close;
        // The footer's ink button.
        std::function<void()> act;
    };

    static constexpr qreal radius = 16;
    static constexpr int inset = 20;

    // The frame takes `body` as its child.
    TeamSheetFrame(Props props, QWidget *body, QWidget *parent = nullptr);
    ~TeamSheetFrame() override;

    [[nodiscard]] const Props &props() const { return m_props; }

    // The footer's sentence: a failure in the bad colour, anything else in the secondary one.
    void setStatus(const QString &text, bool failure);
    void setAction(const QString &title, bool enabled);
    // Lays the sheet out again after its body changed height, and has the page place it anew.
    void measureAgain();

    [[nodiscard]] QLabel *titleLabel() const { return m_title; }
    [[nodiscard]] QLabel *subtitleLabel() const { return m_subtitle; }
    [[nodiscard]] QLabel *statusLabel() const { return m_status; }
    [[nodiscard]] bool statusIsFailure() const { return m_failure; }
    [[nodiscard]] KitIconButton *closeButton() const { return m_close; }
    [[nodiscard]] KitButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] KitButton *actionButton() const { return m_action; }
    [[nodiscard]] FitOrScroll *body() const { return m_body; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void close();

    Props m_props;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_status = nullptr;
    bool m_failure = false;
    KitIconButton *m_close = nullptr;
    KitButton *m_cancel = nullptr;
    KitButton *m_action = nullptr;
    FitOrScroll *m_body = nullptr;
};

} // namespace quenby
