/*
 * Shows the signed-in person, an upgrade flag and a credits meter in the sidebar, and opens the
 * profile popover or billing on a click. Account signals and new props lead to refresh(), which
 * builds a fresh form, hands it to the child widgets and lays them out again. frames() is the one
 * place where geometry is worked out: relayout() applies it, and the size hints and flag() read it
 * without changing anything. The meter's visibility feeds into that geometry, so showMeter() must
 * run before the layout, and a fading meter counts until it is hidden.
 */
#include "Shell/ProfileFooter.h"

#include "Account/LarkwellAccount.h"
#include "AgentWorkspace.h"
#include "Presentation/PlanUpgrade.h"
#include "Shell/Sheets/CreditsMeterView.h"
#include "Shell/Kit/DefaultPicture.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Sheets/UpgradeFlag.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTimeZone>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The picture, the name and the line under it, as one button whose whole rectangle takes
// clicks. Signed out the title is bolder and the two lines sit closer.
class FooterProfileButton final : public QAbstractButton
{
public:
    explicit FooterProfileButton(QWidget *parent)
        : QAbstractButton(parent)
        , m_picture(new DefaultPicture({ u"?"_s }, this))
    {
        KitIdentity::setIdentifier(*this, u"shell-profile"_s);
        // Keyboard focus stays where it was when the profile is clicked.
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void setForm(const ProfileFooterForm &form)
    {
        // The signed-in state chooses the title font and the gaps, so a new form can change the
        // natural size even with the same texts; hence updateGeometry() below.
        m_signedIn = form.signedIn;
        m_title = form.title;
        m_subline = form.subline;
        m_picture->setProps({ form.letter });
        setText(m_title);
        KitIdentity::setLabel(*this, m_title);
        setAccessibleDescription(m_subline.value_or(QString()));
        setToolTip(m_signedIn ? ProfileFooterForm::help.toString() : QString());
        updateGeometry();
        update();
    }

    // With the flag laid over its corner, the line under the name keeps room for it.
    void setFlagLine(bool flagLine)
    {
        if (m_flagLine == flagLine)
            return;
        m_flagLine = flagLine;
        updateGeometry();
        update();
    }

    [[nodiscard]] bool flagLine() const { return m_flagLine; }

    // The width and height the button takes, with or without the room for the flag.
    [[nodiscard]] qreal naturalWidth(bool flagLine) const
    {
        // Takes the flag line as an argument instead of reading m_flagLine, so the footer can
        // measure the row before it decides where the flag goes. The flag's room widens just the
        // second line, as the flag lies beside that one.
        qreal text = QFontMetricsF(titleFont()).horizontalAdvance(m_title);
        if (m_subline)
            text = std::max(text, QFontMetricsF(sublineFont()).horizontalAdvance(*m_subline) + sublineRoom(flagLine));
        return DefaultPicture::side + gap() + text;
    }

    [[nodiscard]] int naturalHeight(bool flagLine) const
    {
        qreal lines = QFontMetricsF(titleFont()).height();
        if (m_subline)
            lines += lineGap() + sublineHeight(flagLine);
        // Rounded up so that fractional font heights aren't cut, and at least as tall as the
        // picture.
        return int(std::ceil(std::max<qreal>(DefaultPicture::side, lines)));
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        return QSize(int(std::ceil(naturalWidth(m_flagLine))), naturalHeight(m_flagLine));
    }
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        // The text can shrink to nothing by eliding, so the picture alone sets the minimum width.
        return QSize(DefaultPicture::side, naturalHeight(m_flagLine));
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractButton::resizeEvent(event);
        m_picture->setGeometry(0, (height() - DefaultPicture::side) / 2, DefaultPicture::side, DefaultPicture::side);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QFontMetricsF titleMetrics(titleFont());
        const qreal left = DefaultPicture::side + gap();
        const qreal room = std::max<qreal>(0, width() - left);
        // The same sum as in naturalHeight(). If the two differ, the lines no longer fit the
        // height the footer gives the button.
        qreal lines = titleMetrics.height();
        if (m_subline)
            lines += lineGap() + sublineHeight(m_flagLine);
        qreal top = (height() - lines) / 2;

        painter.setFont(titleFont());
        painter.setPen(WorkspaceTheme::ink());
        painter.drawText(QRectF(left, top, room, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            titleMetrics.elidedText(m_title, Qt::ElideRight, room));
        if (!m_subline)
            return;
        top += titleMetrics.height() + lineGap();
        const QFontMetricsF sublineMetrics(sublineFont());
        // The second line is elided before the flag's corner, while the title above it may use the
        // full room.
        const qreal sublineWidth = std::max<qreal>(0, room - sublineRoom(m_flagLine));
        painter.setFont(sublineFont());
        painter.setPen(WorkspaceTheme::text3());
        painter.drawText(QRectF(left, top, sublineWidth, sublineHeight(m_flagLine)), Qt::AlignLeft | Qt::AlignVCenter,
            sublineMetrics.elidedText(*m_subline, Qt::ElideRight, sublineWidth));
    }

private:
    [[nodiscard]] QFont titleFont() const
    {
        return m_signedIn ? WorkspaceFont::font(13.5, QFont::Medium) : WorkspaceFont::font(13, QFont::DemiBold);
    }
    [[nodiscard]] static QFont sublineFont() { return WorkspaceFont::font(12); }
    [[nodiscard]] qreal gap() const { return m_signedIn ? 10 : 9; }
    [[nodiscard]] qreal lineGap() const { return m_signedIn ? 1 : 0; }
    [[nodiscard]] static qreal sublineRoom(bool flagLine) { return flagLine ? ProfileFooterForm::flagRoom : 0; }
    [[nodiscard]] static qreal sublineHeight(bool flagLine)
    {
        // With the flag over the corner the line takes a fixed height from the form instead of the
        // font's.
        return flagLine ? ProfileFooterForm::flagLineHeight : QFontMetricsF(sublineFont()).height();
    }

    DefaultPicture *m_picture = nullptr;
    bool m_signedIn = false;
    bool m_flagLine = false;
    QString m_title;
    std::optional<QString> m_subline;
};

// The button's class is local to these sources, so the header holds it as a QAbstractButton. The
// cast is valid because the constructor stores a FooterProfileButton there; m_profile must not be
// given another kind of button.
FooterProfileButton &profileOf(QAbstractButton *button)
{
    return *static_cast<FooterProfileButton *>(button);
}

} // namespace

// Where the pieces go at one width, in the footer's coordinates.
struct ProfileFooter::Frames
{
    // A null flagFrame or meter means that the piece has no place. When set, both include the band
    // for the focus ring and so reach beyond the visible shape; height doesn't count the bands.
    ProfileFooterForm::Flag flag = ProfileFooterForm::Flag::none;
    QRect profile;
    QRect flagFrame;
    QRect meter;
    int height = 0;
};

// Builds the children and the fade first and calls setProps() last, since that runs refresh(),
// which uses all of them.
ProfileFooter::ProfileFooter(Props props, QWidget *parent)
    : QWidget(parent)
    , m_hover(std::make_unique<KitFade>(*this, hoverMs))
{
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_profile = new FooterProfileButton(this);
    connect(m_profile, &QAbstractButton::clicked, this, &ProfileFooter::togglePanel);

    m_flag = new UpgradeFlag({ .open =
                                     [this] {
                                         // The account is looked up at the click, so the handler
                                         // stays right after setProps() changes the account and
                                         // does nothing when there is none.
                                         if (m_account)
                                             m_account->openBilling(PlanUpgrade::link);
                                     } },
        this);
    // Billing opens only where it is available and the account has a service address;
    // openBilling checks both.
    m_meter = new CreditsMeterView({ .open =
                                           [this](BillingLink link) {
                                               if (m_account)
                                                   m_account->openBilling(link);
                                           } },
        this);
    m_meterOpacity = new QGraphicsOpacityEffect(m_meter);
    m_meterOpacity->setOpacity(1);
    // Only while it fades: at rest the meter draws as any widget does.
    m_meterOpacity->setEnabled(false);
    m_meter->setGraphicsEffect(m_meterOpacity);
    // Hidden explicitly: a child that has not been hidden counts as visible to its parent, and
    // showMeter() would then take the meter as already shown.
    m_meter->hide();
    m_meterFade = new QVariantAnimation(this);
    m_meterFade->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_meterFade, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { m_meterOpacity->setOpacity(value.toReal()); });
    // Sent when a fade reaches its end, not when showMeter() stops it halfway, so a reversed fade
    // doesn't hide the meter.
    connect(m_meterFade, &QVariantAnimation::finished, this, [this] {
        m_meterOpacity->setEnabled(false);
        if (!m_meterLeaving)
            return;
        m_meterLeaving = false;
        // Hiding comes before the layout, because frames() reserves room for as long as the meter
        // is visible to the footer.
        m_meter->hide();
        updateGeometry();
        relayout();
    });

    setProps(std::move(props));
}

// Takes back the anchor so the workspace doesn't keep a pointer to a destroyed widget. The
// workspace is a plain pointer and must still be alive here, and also when setProps() replaces it.
ProfileFooter::~ProfileFooter()
{
    if (m_props.workspace)
        m_props.workspace->withdrawPopoverAnchor(WorkspacePopover::profile, this);
}

void ProfileFooter::setProps(Props props)
{
    AgentWorkspace *oldWorkspace = m_props.workspace;
    m_props = std::move(props);
    // The old workspace lets go of the anchor when it is replaced or the footer stops anchoring.
    // With the same workspace and anchoring still on, the anchor is published again without a gap.
    if (oldWorkspace && (oldWorkspace != m_props.workspace || !m_props.anchorsPanel))
        oldWorkspace->withdrawPopoverAnchor(WorkspacePopover::profile, this);
    if (m_props.workspace && m_props.anchorsPanel)
        m_props.workspace->publishPopoverAnchor(WorkspacePopover::profile, this);
    // observe() must precede refresh(), which reads m_account rather than the props.
    observe(m_props.account);
    refresh();
    update();
}

void ProfileFooter::observe(LarkwellAccount *account)
{
    // The same account keeps its connections; connecting again would run refresh() more than once
    // for each change.
    if (m_account == account)
        return;
    // On the first call these are empty connections, which disconnect() ignores.
    for (const QMetaObject::Connection &connection : { m_userChanged, m_planChanged, m_billingChanged })
        disconnect(connection);
    m_account = account;
    if (!account)
        return;
    m_userChanged = connect(account, &LarkwellAccount::userChanged, this, &ProfileFooter::refresh);
    m_planChanged = connect(account, &LarkwellAccount::planChanged, this, &ProfileFooter::refresh);
    m_billingChanged = connect(account, &LarkwellAccount::billingAvailableChanged, this, &ProfileFooter::refresh);
}

void ProfileFooter::refresh()
{
    // Without an account these defaults stand, and the form is built for no person, no plan and no
    // billing.
    std::optional<ProfileFooterForm::Person> person;
    std::optional<AccountPlan> plan;
    bool billing = false;
    if (m_account) {
        if (const std::optional<AccountUser> &user = m_account->user())
            person = ProfileFooterForm::Person { user->name, user->email };
        plan = m_account->plan();
        billing = m_account->billingAvailable();
    }
    const QDateTime now = m_props.now.value_or(QDateTime::currentDateTimeUtc());
    m_form = ProfileFooterForm::of(person, plan, billing, m_props.showsCredits, now, QTimeZone::systemTimeZone());

    profileOf(m_profile).setForm(m_form);
    m_flag->setVisible(m_form.signedIn && m_form.flagged);
    // Passes the meter's present handler back in, since the props are replaced as a whole and it
    // would otherwise lose its click.
    m_meter->setProps({ .meter = m_form.meter, .open = m_meter->props().open });
    // The meter gets its new content first, so it fades in with current figures. The layout
    // follows, because this call may change whether the meter takes up room.
    showMeter(m_form.signedIn && m_form.meterShown);
    updateGeometry();
    relayout();
}

void ProfileFooter::showMeter(bool shown)
{
    // Asks whether the meter is visible relative to the footer, so the answer holds while the
    // footer itself is hidden. A leaving meter counts as gone: asking again to hide it lets the
    // fade run on, and asking to show it turns it round.
    const bool there = m_meter->isVisibleTo(this) && !m_meterLeaving;
    if (shown == there)
        return;
    m_meterFade->stop();
    const int ms = KitMotion::duration(meterFadeMs);
    // With motion off or the footer not on screen the change happens at once.
    const bool fades = ms > 0 && isVisible();
    if (shown) {
        // A meter on its way out turns back from where it stands.
        if (!std::exchange(m_meterLeaving, false) || !fades)
            m_meterOpacity->setOpacity(fades ? 0 : 1);
        m_meter->show();
        m_meterOpacity->setEnabled(fades);
    } else if (!fades) {
        // Drops a fade-out that was under way. The caller, refresh(), does the new layout, so none
        // is needed here.
        m_meterLeaving = false;
        m_meterOpacity->setEnabled(false);
        m_meter->hide();
        return;
    } else {
        // The meter stays visible and keeps its room until the fade's finished handler hides it.
        m_meterLeaving = true;
    }
    if (!fades)
        return;
    m_meterOpacity->setEnabled(true);
    m_meterFade->setDuration(ms);
    // Starts from the present opacity, so a meter caught at 0.4 on its way out rises from 0.4 to 1
    // without a jump.
    m_meterFade->setStartValue(m_meterOpacity->opacity());
    m_meterFade->setEndValue(shown ? 1.0 : 0.0);
    m_meterFade->start();
}

void ProfileFooter::togglePanel()
{
    AgentWorkspace *workspace = m_props.workspace;
    if (!workspace)
        return;
    // If any popover is open, the click closes it, whichever it is; the profile popover opens when
    // none is.
    workspace->setActivePopover(
        workspace->activePopover() ? std::nullopt : std::optional<WorkspacePopover>(WorkspacePopover::profile));
}

ProfileFooterForm::Flag ProfileFooter::flag() const
{
    return frames(width()).flag;
}

void ProfileFooter::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    // The flag flips at once while m_hover eases. background() reads the flag and so gives the end
    // state; paintEvent() reads the eased value.
    m_hovering = hovering;
    m_hover->set(hovering);
    update();
}

QColor ProfileFooter::background() const
{
    if (m_props.selected)
        return WorkspaceTheme::selected();
    if (m_hovering)
        return WorkspaceTheme::hover();
    return {};
}

QVariantAnimation *ProfileFooter::meterFade() const
{
    return m_meterFade->state() == QAbstractAnimation::Running ? m_meterFade : nullptr;
}

QAbstractButton *ProfileFooter::profileButton() const
{
    return m_profile;
}

ProfileFooter::Frames ProfileFooter::frames(int width) const
{
    Frames frames;
    const FooterProfileButton &profile = profileOf(m_profile);
    // Clamped so that a footer narrower than its padding gives empty pieces, not negative widths.
    // A width of 208 leaves 192.
    const int inner = std::max(width - 2 * padding, 0);
    // The flag's widget holds its focus ring around the capsule: place the capsule.
    const QMargins flagBand = KitOutsetItem::margins(*m_flag);
    const QSize flagHint = m_flag->sizeHint().shrunkBy(flagBand);
    int top = padding;

    // Measured without the flag line, as the row beside the flag would draw it.
    // Whole points: a profile given its natural width rounded down would cut its text.
    frames.flag = m_form.flag(inner, std::ceil(profile.naturalWidth(false)), flagHint.width());
    switch (frames.flag) {
    case ProfileFooterForm::Flag::none:
        frames.profile = QRect(padding, top, inner, profile.naturalHeight(false));
        break;
    case ProfileFooterForm::Flag::beside: {
        // The row is as tall as the taller piece and the other is centred in it: beside a 32 tall
        // profile, a 24 tall flag starts 4 lower.
        const int height = std::max(profile.naturalHeight(false), flagHint.height());
        const int profileWidth = std::max(inner - int(ProfileFooterForm::flagGap) - flagHint.width(), 0);
        frames.profile = QRect(
            padding, top + (height - profile.naturalHeight(false)) / 2, profileWidth, profile.naturalHeight(false));
        frames.flagFrame
            = QRect(QPoint(padding + inner - flagHint.width(), top + (height - flagHint.height()) / 2), flagHint);
        break;
    }
    case ProfileFooterForm::Flag::overCorner:
        // The profile takes the full width with its flag line, and the flag sits on its bottom
        // right corner. QRect::bottom() is one less than the lower edge, hence the + 1: a profile
        // at 8 and 40 tall ends at 48, so a 20 tall flag starts at 28.
        frames.profile = QRect(padding, top, inner, profile.naturalHeight(true));
        frames.flagFrame = QRect(
            QPoint(padding + inner - flagHint.width(), frames.profile.bottom() + 1 - flagHint.height()), flagHint);
        break;
    }
    // Taken from the capsule before its band is added, so the focus ring doesn't push the meter
    // down.
    top = std::max(frames.profile.bottom() + 1, frames.flagFrame.isNull() ? 0 : frames.flagFrame.bottom() + 1);
    if (!frames.flagFrame.isNull())
        frames.flagFrame = frames.flagFrame.marginsAdded(flagBand);
    // Also true for a meter that is fading out, which keeps the footer's height steady until it
    // has gone.
    if (m_meter->isVisibleTo(this)) {
        top += meterGap;
        // The meter keeps a band round itself for its button's focus ring: the footer places
        // the meter's frame, and gives the widget the frame grown by the band.
        const QMargins meterBand = KitOutsetItem::margins(*m_meter);
        // The widget is wider than its frame by the band, so it is asked for its height at that
        // full width, and the band is then taken off again. The floor of 0 covers a widget that
        // reports no height for a width.
        const int height = std::max(
            m_meter->heightForWidth(inner + meterBand.left() + meterBand.right()) - meterBand.top() - meterBand.bottom(),
            0);
        frames.meter = QRect(padding, top, inner, height);
        top += height;
        // Grown after `top` has moved on, so the band reaches into the gap and the padding without
        // making the footer taller.
        frames.meter = frames.meter.marginsAdded(meterBand);
    }
    frames.height = top + padding;
    return frames;
}

void ProfileFooter::relayout()
{
    const Frames placed = frames(width());
    // Set before the geometry so the profile draws its second line in the height that frames()
    // assumed for it.
    profileOf(m_profile).setFlagLine(placed.flag == ProfileFooterForm::Flag::overCorner);
    m_profile->setGeometry(placed.profile);
    // A piece without a place keeps its old geometry; refresh() and showMeter() decide whether it
    // is visible.
    if (!placed.flagFrame.isNull())
        m_flag->setGeometry(placed.flagFrame);
    // Over the corner the flag overlaps the profile button, so it must be on top to be seen and to
    // get its own clicks.
    m_flag->raise();
    if (!placed.meter.isNull())
        m_meter->setGeometry(placed.meter);
    update();
}

QSize ProfileFooter::sizeHint() const
{
    // Before the first layout the footer may have no width, and 208 stands in so the height can
    // still be worked out.
    const int width = this->width() > 0 ? this->width() : 208;
    return QSize(width, frames(width).height);
}

QSize ProfileFooter::minimumSizeHint() const
{
    return QSize(2 * padding + DefaultPicture::side, frames(width()).height);
}

int ProfileFooter::heightForWidth(int width) const
{
    // Runs the same computation as relayout(), so the height promised to the parent layout matches
    // the one used.
    return frames(width).height;
}

void ProfileFooter::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void ProfileFooter::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void ProfileFooter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width can move the flag between its places, which changes the profile's line as well
    // as the rectangles.
    relayout();
}

void ProfileFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = KitShape::roundedRect(QRectF(rect()), radius);
    // Selection takes the place of the hover tint, so the two don't add up. Otherwise the tint's
    // alpha is scaled by the fade, which keeps it visible for a moment after the pointer has left.
    if (m_props.selected) {
        painter.fillPath(shape, WorkspaceTheme::selected());
    } else if (const qreal hover = m_hover->value(); hover > 0) {
        QColor fill = WorkspaceTheme::hover();
        fill.setAlphaF(float(fill.alphaF() * hover));
        painter.fillPath(shape, fill);
    }
}

} // namespace quenby
