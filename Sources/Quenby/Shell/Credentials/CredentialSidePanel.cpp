/*
 * Builds the side panel of one credential from a CredentialInspector and rebuilds it only when
 * what it shows has changed. setProps() stores the data, works out the inspector and compares a
 * text key of the result with that of the last build; a different key makes build() discard the
 * whole column and fill it afresh from header to action buttons. The widgets reach the page
 * through callbacks looked up in m_props at the moment of a press, so new callbacks take effect
 * even when nothing is rebuilt.
 */
#include "Shell/Credentials/CredentialSidePanel.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/InspectorActionLayout.h"
#include "Shell/Credentials/CredentialTile.h"
#include "Shell/Credentials/UsedByRow.h"
#include "Shell/Kit/DashedRule.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Library/LibraryMeta.h"
#include "Shell/Library/LibraryState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The glyph of a kept place, painted in the secondary colour of the appearance shown.
class KeptPlaceGlyph final : public QWidget
{
public:
    static constexpr qreal side = 14;

    // Takes no parent, since the layout it is added to gives it one.
    explicit KeptPlaceGlyph(KitGlyph glyph)
        : m_glyph(glyph)
    {
        setFixedSize(int(side), int(side));
    }

protected:
    // The colour is fetched at each paint, not stored, so a repaint after a change of appearance
    // picks up the new one.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        KitIcon::paint(painter, m_glyph, QRectF(rect()), side, WorkspaceTheme::secondary());
    }

private:
    KitGlyph m_glyph;
};

KitTone sidePanelTone(CredentialInspector::Banner::Tone tone)
{
    // Having no default case lets the compiler warn about a tone that is not handled; the return
    // after the switch covers a value outside the enum.
    switch (tone) {
    case CredentialInspector::Banner::Tone::ok:
        return KitTone::ok;
    case CredentialInspector::Banner::Tone::warn:
        return KitTone::warn;
    case CredentialInspector::Banner::Tone::bad:
        return KitTone::bad;
    case CredentialInspector::Banner::Tone::info:
        return KitTone::info;
    }
    return KitTone::info;
}

// Goes together with stateWords(): saveAgain and alsoSaveToVault read as ok in both, because the
// credential itself works and only a further step is offered. Change the two together, or the
// pill's colour and words will disagree.
LibraryState::Tone sidePanelStateTone(const CredentialStatus &status)
{
    switch (status.value()) {
    case CredentialStatus::ok:
    case CredentialStatus::saveAgain:
    case CredentialStatus::alsoSaveToVault:
        return LibraryState::Tone::ok;
    case CredentialStatus::expiresIn:
    case CredentialStatus::noValue:
        return LibraryState::Tone::warn;
    case CredentialStatus::expired:
    case CredentialStatus::vaultFailed:
        return LibraryState::Tone::bad;
    case CredentialStatus::savingToVault:
    case CredentialStatus::delete_:
        return LibraryState::Tone::none;
    }
    return LibraryState::Tone::none;
}

// A signature of what the panel shows, so new data that reads the same builds nothing.
QString sidePanelKey(const CredentialLine &line, const CredentialInspector &inspector)
{
    // Whatever build() draws has to be reflected in this key, or a change in that value alone
    // would leave the old widgets standing. The day count is listed beside the status value
    // because the value stays the same while the days run down.
    QStringList parts { line.id(), line.name, QString::number(int(line.status.value())),
        QString::number(line.status.days()), inspector.title, inspector.meta(), inspector.subtitle.value_or(QString()),
        inspector.nobody, QString::number(inspector.busy) };
    if (inspector.banner)
        parts << inspector.banner->lead.value_or(QString()) << inspector.banner->text
              << QString::number(int(inspector.banner->tone));
    // A place without a glyph is recorded as -1, which keeps it distinct from a glyph whose enum
    // value is 0.
    for (const CredentialInspector::Place &place : inspector.kept())
        parts << place.label << place.value << QString::number(place.muted)
              << QString::number(place.glyph ? int(*place.glyph) : -1);
    for (const CredentialInspector::User &user : inspector.users)
        parts << user.name << user.icon << user.time.value_or(QString())
              << (user.opens ? user.opens->id + QString::number(int(user.opens->kind)) : QString());
    for (const CredentialInspector::PanelButton &button : inspector.buttons())
        parts << button.words();
    // Joining with a control character keeps neighbouring parts apart: "ab", "c" and "a", "bc"
    // give different keys.
    return parts.join(QChar(0x1f));
}

} // namespace

CredentialSidePanel::CredentialSidePanel(Props props, QWidget *parent)
    : QWidget(parent)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(inset, inset, inset, inset);
    m_column->setSpacing(spacing);
    // The first key is never empty, since it holds at least the separators, so it differs from the
    // blank m_builtFor and the first call always builds.
    setProps(std::move(props));
}

// The two states that merely suggest saving borrow the words of ok, and a failed vault save is
// shortened; the other states use their own words.
QString CredentialSidePanel::stateWords(const CredentialStatus &status)
{
    switch (status.value()) {
    case CredentialStatus::saveAgain:
    case CredentialStatus::alsoSaveToVault:
        return CredentialStatus(CredentialStatus::ok).words();
    case CredentialStatus::vaultFailed:
        return u"Not saved"_s;
    default:
        return status.words();
    }
}

void CredentialSidePanel::setProps(Props props)
{
    m_props = std::move(props);
    // Worked out on every call, before the key is compared, so inspector() matches the latest data
    // even when the widgets are kept.
    m_inspector = CredentialInspector::of(m_props.line, m_props.profiles, m_props.agents, m_props.keys, m_props.mac,
        m_props.now, m_props.mcps);
    const QString key = sidePanelKey(m_props.line, m_inspector);
    if (key == m_builtFor)
        return;
    m_builtFor = key;
    build();
}

QList<KitButton *> CredentialSidePanel::buttons() const
{
    // Searches only the current actions widget, so buttons of an earlier build still waiting for
    // deletion are not returned.
    return m_actions ? m_actions->findChildren<KitButton *>() : QList<KitButton *> {};
}

void CredentialSidePanel::build()
{
    // A rebuild may be started by a press on one of these very widgets, so they are deleted later,
    // once control is back in the event loop, and hidden at once so that old and new never show
    // together. takeAt() hands over the layout item, which has to be deleted here.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The banner is the one stored widget that a build may leave out, so its pointer is cleared
    // first; otherwise banner() could return one that is about to be deleted.
    m_banner = nullptr;
    const CredentialInspector &inspector = m_inspector;
    // The callbacks are read at the press, so a panel given new callbacks uses them.
    const auto act = [this](CredentialInspector::Action action) {
        if (m_props.act)
            m_props.act(action);
    };

    // Header.
    auto *head = new QWidget;
    auto *headColumn = new QVBoxLayout(head);
    headColumn->setContentsMargins(0, 0, 0, 0);
    headColumn->setSpacing(6);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(CredentialTile::make(m_props.line.name, tileSize));
    // Cutting in the middle keeps both the start and the end of a long title readable.
    titleRow->addWidget(new LibraryLine({ .text = inspector.title,
                            .font = WorkspaceFont::tracked(WorkspaceFont::font(17, QFont::DemiBold), -0.3),
                            .color = &WorkspaceTheme::ink,
                            .truncation = Qt::ElideMiddle }),
        1);
    headColumn->addLayout(titleRow);
    auto *metaRow = new QHBoxLayout;
    metaRow->setSpacing(10);
    // The meta text takes the spare width, which pushes the state pill to the right edge at its
    // natural size.
    metaRow->addWidget(new LibraryMeta(inspector.meta()), 1);
    metaRow->addWidget(
        new LibraryState(stateWords(m_props.line.status), sidePanelStateTone(m_props.line.status)), 0);
    headColumn->addLayout(metaRow);
    if (inspector.subtitle) {
        QLabel *subtitle = KitText::label(*inspector.subtitle, WorkspaceFont::font(12.5), &WorkspaceTheme::secondary);
        subtitle->setWordWrap(true);
        headColumn->addWidget(subtitle);
    }
    m_column->addWidget(head);

    // Banner: its button is the first fix that is not a new value.
    if (inspector.banner) {
        std::optional<CredentialInspector::Action> fix;
        // With the actions replaceValue, alsoSaveToVault the banner offers alsoSaveToVault, in the
        // secondary role. With replaceValue alone, fix stays empty and the banner has no button.
        for (const CredentialInspector::Action action : inspector.actions) {
            if (action != CredentialInspector::Action::replaceValue) {
                fix = action;
                break;
            }
        }
        KitBanner::Props props { .tone = sidePanelTone(inspector.banner->tone),
            .lead = inspector.banner->lead,
            .text = inspector.banner->text,
            .size = 12.5 };
        if (fix) {
            props.button = CredentialInspector::words(*fix);
            props.buttonRole
                = *fix == CredentialInspector::Action::alsoSaveToVault ? KitRole::secondary : KitRole::primary;
            // The action is copied into the lambda because fix is gone by the time the button is
            // pressed.
            props.action = [act, action = *fix] { act(action); };
        }
        m_banner = new KitBanner(std::move(props));
        // While the inspector is busy the banner and the action buttons are disabled, but the
        // used-by list can still be scrolled and opened.
        m_banner->setEnabled(!inspector.busy);
        m_column->addWidget(m_banner);
    }

    // Where it is kept.
    auto *kept = new QWidget;
    auto *keptColumn = new QVBoxLayout(kept);
    keptColumn->setContentsMargins(0, 0, 0, 0);
    keptColumn->setSpacing(4);
    keptColumn->addWidget(new MonoLabel({ .text = u"Where it’s kept"_s }));
    // Held in a local so that the references taken in the loop stay valid.
    const QList<CredentialInspector::Place> places = inspector.kept();
    for (qsizetype i = 0; i < places.size(); ++i) {
        const CredentialInspector::Place &place = places[i];
        // Rules go between places, not around them: three places get two rules.
        if (i > 0)
            keptColumn->addWidget(new DashedRule);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 8, 0, 8);
        row->setSpacing(8);
        if (place.glyph)
            row->addWidget(new KeptPlaceGlyph(
                *place.glyph == CredentialInspector::Place::Glyph::mac ? KitGlyph::mac : KitGlyph::cloud));
        row->addWidget(KitText::label(place.label, WorkspaceFont::font(13), &WorkspaceTheme::ink));
        row->addSpacing(8);
        // The stretch pushes the value to the right edge, and the fixed 8 before it keeps a gap
        // when the row is full.
        row->addStretch(1);
        auto *value = new LibraryLine({ .text = place.value,
            .font = WorkspaceFont::mono(11),
            .color = place.muted ? KitText::Token(&WorkspaceTheme::text3) : KitText::Token(&WorkspaceTheme::secondary),
            .truncation = Qt::ElideMiddle });
        row->addWidget(value, 0, Qt::AlignRight);
        keptColumn->addLayout(row);
    }
    m_column->addWidget(kept);

    // Used by: the one part that scrolls, so the buttons stay at the bottom.
    auto *users = new QWidget;
    auto *usersColumn = new QVBoxLayout(users);
    usersColumn->setContentsMargins(0, 0, 0, 0);
    usersColumn->setSpacing(4);
    usersColumn->addWidget(new MonoLabel({ .text = u"Used by"_s }));
    m_usedBy = new QScrollArea;
    m_usedBy->setFrameShape(QFrame::NoFrame);
    // The list follows the width of the viewport, so its rows are laid out to fit it; this matters
    // because the horizontal scroll bar is off.
    m_usedBy->setWidgetResizable(true);
    m_usedBy->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KitIdentity::setIdentifier(*m_usedBy, u"credential-used-by"_s);
    auto *list = new QWidget;
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    // An empty list shows the inspector's sentence instead, and the loop below then adds nothing.
    if (inspector.users.isEmpty()) {
        QLabel *nobody = KitText::label(inspector.nobody, WorkspaceFont::font(13), &WorkspaceTheme::secondary);
        nobody->setContentsMargins(0, 8, 0, 8);
        nobody->setWordWrap(true);
        listColumn->addWidget(nobody);
    }
    for (qsizetype i = 0; i < inspector.users.size(); ++i) {
        if (i > 0)
            listColumn->addWidget(new DashedRule);
        listColumn->addWidget(new UsedByRow({ .user = inspector.users[i],
            .open =
                [this](const CredentialInspector::User::Opens &opens) {
                    // Looked up at the press, like the action callbacks, and a press does nothing
                    // when the page has given none.
                    if (m_props.open)
                        m_props.open(opens);
                } }));
    }
    // Keeps a short list at the top instead of spreading its rows over the height.
    listColumn->addStretch(1);
    m_usedBy->setWidget(list);
    KitScroll::showThrough(*m_usedBy);
    usersColumn->addWidget(m_usedBy, 1);
    // This is the only part of the column with a stretch, so it takes the height left by the
    // others and gives it up first when the panel is short.
    m_column->addWidget(users, 1);

    // Action buttons: the first alone, the rest two by two.
    m_actions = new QWidget;
    KitIdentity::setIdentifier(*m_actions, u"credential-inspector-actions"_s);
    auto *actionsColumn = new QVBoxLayout(m_actions);
    actionsColumn->setContentsMargins(0, 0, 0, 0);
    actionsColumn->setSpacing(buttonSpacing);
    // Makes one button for either kind of entry, with `act` copied in so that the made buttons do
    // not depend on locals of build().
    const auto button = [this, act](const CredentialInspector::PanelButton &panelButton) {
        KitButton::Props props { .title = panelButton.words(),
            .style = panelButton.destructive() ? KitButton::Style::destructive : KitButton::Style::outline,
            .size = KitButton::Size::sm,
            .wide = true };
        // An entry that carries an action reports it through act; one without an action calls
        // delete_ instead.
        if (const std::optional<CredentialInspector::Action> action = panelButton.act())
            props.action = [act, chosen = *action] { act(chosen); };
        else
            props.action = [this] {
                if (m_props.delete_)
                    m_props.delete_();
            };
        auto *made = new KitButton(std::move(props));
        if (panelButton.destructive())
            KitIdentity::setIdentifier(*made, u"credential-delete"_s);
        return made;
    };
    // The layout helper only sorts the entries into a primary and rows; the widgets are made below
    // in that same order, which is the order buttons() relies on.
    const auto layout = InspectorActionLayout<CredentialInspector::PanelButton>::of(inspector.buttons());
    if (layout.primary)
        actionsColumn->addWidget(button(*layout.primary));
    for (const QList<std::optional<CredentialInspector::PanelButton>> &cells : layout.rows) {
        auto *row = new QHBoxLayout;
        row->setSpacing(buttonSpacing);
        // Equal stretch makes two buttons in a row share its width evenly.
        for (const std::optional<CredentialInspector::PanelButton> &cell : cells) {
            if (cell)
                row->addWidget(button(*cell), 1);
        }
        actionsColumn->addLayout(row);
    }
    // Disabling the container disables every button in it, so none needs its own check.
    m_actions->setEnabled(!inspector.busy);
    m_column->addWidget(m_actions);
}

} // namespace quenby
