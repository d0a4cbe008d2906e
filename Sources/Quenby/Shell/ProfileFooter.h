#pragma once

#include "Presentation/ProfileFooterForm.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QAbstractButton;
class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace quenby {

class AgentWorkspace;
class CreditsMeterView;
class DefaultPicture;
class KitFade;
class LarkwellAccount;
class UpgradeFlag;

// The last item of the sidebar: who is signed in (a letter picture, the name, and a line with
// the plan and the credits left), the upgrade flag on the free plan, and the credits meter
// when the credits need a look. Signed out it reads "Not signed in" and "Sign in ·
// Settings". A click on the profile ("shell-profile") opens the account panel, or closes it
// when it is open. With `anchorsPanel` the footer is what the panel points at.
//
// Everything it shows is worked out afresh from the account whenever the account changes;
// its only own state is whether the pointer is over it.
class ProfileFooter final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        LarkwellAccount *account = nullptr;
        AgentWorkspace *workspace = nullptr;
        // The moment the credits meter is worked out for; none: the time of each change.
        std::optional<QDateTime> now;
        // Whether cloud credits may show at all, in the line under the name or as the meter.
        bool showsCredits = false;
        bool selected = false;
        // Whether the footer publishes itself as the account panel's anchor.
        bool anchorsPanel = false;
    };

    static constexpr int padding = 8;
    static constexpr int radius = 12;
    static constexpr int meterGap = 10;
    static constexpr int hoverMs = 150;
    static constexpr int meterFadeMs = 200;

    explicit ProfileFooter(Props props, QWidget *parent = nullptr);
    ~ProfileFooter() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] const ProfileFooterForm &form() const { return m_form; }
    // Where the upgrade flag sits at the footer's present width.
    [[nodiscard]] ProfileFooterForm::Flag flag() const;

    [[nodiscard]] bool hovering() const { return m_hovering; }
    // Forces the pointer-over state (renders, tests).
    void setHovering(bool hovering);
    // The fill the footer draws once any fade has run; invalid when it draws none.
    [[nodiscard]] QColor background() const;

    [[nodiscard]] QAbstractButton *profileButton() const;
    [[nodiscard]] UpgradeFlag *upgradeFlag() const { return m_flag; }
    [[nodiscard]] CreditsMeterView *meterView() const { return m_meter; }
    // The meter's fade under way, for tests that step its time; null while at rest.
    [[nodiscard]] QVariantAnimation *meterFade() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Frames;

    void observe(LarkwellAccount *account);
    void refresh();
    void relayout();
    void showMeter(bool shown);
    void togglePanel();
    [[nodiscard]] Frames frames(int width) const;

    Props m_props;
    ProfileFooterForm m_form;
    QPointer<LarkwellAccount> m_account;
    QMetaObject::Connection m_userChanged;
    QMetaObject::Connection m_planChanged;
    QMetaObject::Connection m_billingChanged;
    QAbstractButton *m_profile = nullptr;
    UpgradeFlag *m_flag = nullptr;
    CreditsMeterView *m_meter = nullptr;
    QGraphicsOpacityEffect *m_meterOpacity = nullptr;
    QVariantAnimation *m_meterFade = nullptr;
    // The meter is on its way out: it keeps its place until it has faded.
    bool m_meterLeaving = false;
    bool m_hovering = false;
    std::unique_ptr<KitFade> m_hover;
};

} // namespace quenby
