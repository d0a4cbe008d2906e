/*
 * Lets a person type a token or key and hands it to the platform model. Three values steer what
 * shows: m_typing picks the open or closed face, m_saving locks the save button, and m_failure
 * fills the banner; draw() turns them into widget states and must run after each change to them.
 * save() starts a coroutine that outlasts the call, and its answer comes back through a callback
 * that updates the same values. The optionalKey flag chooses wording, reason line and frame once,
 * at construction.
 */
#include "Shell/Marketplace/Connections/TokenSignIn.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/McpSignIn.h"
#include "Shell/Credentials/SecretFieldGuard.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Models/PlatformModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <QCoroTask>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The save runs to its end whether or not the entry is still there; its answer lands only in
// an entry that is.
QCoro::Task<void> tokenSignInSave(QPointer<TokenSignIn> self, QPointer<PlatformModel> platform, PlatformMcp server,
    QString token, std::function<void(TokenSignIn &, std::optional<QString>)> land)
{
    // The callback does not run on this path, so m_saving would not be reset; save() therefore
    // tests the platform itself before it sets that flag.
    if (!platform)
        co_return;
    QCoro::Task<std::optional<QString>> saving = platform->useToken(std::move(server), std::move(token));
    std::optional<QString> answer = co_await std::move(saving);
    // The entry may have been deleted during the wait, so it is reached only through the guarded
    // pointer, tested after the wait.
    if (self)
        land(*self, std::move(answer));
}

QLabel *tokenSignInHint(const QString &text)
{
    QLabel *hint = KitText::label(text, WorkspaceFont::font(12), &WorkspaceTheme::secondary);
    hint->setWordWrap(true);
    return hint;
}

} // namespace

TokenSignIn::TokenSignIn(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"token-entry"_s);
    const bool tokenForm = !m_props.optionalKey;

    QWidget *reason = nullptr;
    if (tokenForm) {
        reason = new QWidget;
        auto *icon = new KitIcon({ .glyph = KitGlyph::info, .size = 13 });
        KitText::follow(*icon, QPalette::WindowText, &WorkspaceTheme::secondary);
        KitDecoration::hide(*icon);
        auto *line = new KitWrapText({ .runs = { { McpSignIn::unsupportedLine(), WorkspaceFont::font(13) } },
            .color = WorkspaceTheme::Token::ink });
        using namespace KitLayout;
        // The icon's middle on the first line's.
        Row({ Column({ Space { 2 }, icon, Stretch {} }), Aligned { line, Qt::AlignTop, 1 } }, 8).attachTo(reason);
    }

    m_banner = new KitBanner({ .tone = KitTone::bad });

    m_field = new KitField({ .text = { [this] { return m_token; },
                                 [this](const QString &value) {
                                     // Typing goes straight into m_token and adjusts only the save
                                     // button, with no full draw(). The null test is needed
                                     // because the field is made before m_save.
                                     m_token = value;
                                     if (m_save)
                                         m_save->setEnabled(!m_saving && canSave(m_token));
                                 } },
        .placeholder = tokenForm ? McpSignIn::tokenPlaceholder() : McpSignIn::keyPlaceholder(),
        .mono = true,
        .secure = true });
    KitIdentity::setIdentifier(*m_field, u"token-field"_s);
    SecretFieldGuard::guard(*m_field->editor());

    const std::optional<QString> hint = McpSignIn::tokenHint(m_props.server);
    if (hint) {
        // The hint has two places in the column, below the field and below the open button, and a
        // widget can stand in only one, so there are two labels. Both stay null without a hint,
        // which add(), draw() and hint() allow for.
        m_typingHint = tokenSignInHint(*hint);
        m_closedHint = tokenSignInHint(*hint);
    }
    m_foot = new KitWrapText(
        { .runs = { { McpSignIn::tokenFoot(), WorkspaceFont::font(12) } }, .color = WorkspaceTheme::Token::text3 });

    // No title is given here: draw() sets it, since it changes while a save runs.
    m_save
        = new KitButton({ .style = KitButton::Style::ink, .size = KitButton::Size::sm, .action = [this] { save(); } });
    KitIdentity::setIdentifier(*m_save, u"token-save"_s);
    m_cancel = new KitButton(
        { .title = u"Cancel"_s, .style = KitButton::Style::ghost, .size = KitButton::Size::sm, .action = [this] {
             m_typing = false;
             m_token.clear();
             // m_token was changed from outside the field, so the field must be told to read it
             // again; forceState() and a successful save do the same.
             m_field->refresh();
             draw();
         } });
    KitIdentity::setIdentifier(*m_cancel, u"token-cancel"_s);
    m_buttons = new QWidget;
    {
        using namespace KitLayout;
        Row({ Aligned { m_save, Qt::AlignVCenter }, Aligned { m_cancel, Qt::AlignVCenter }, Stretch {} }, 8)
            .attachTo(m_buttons);
    }

    m_open = new KitButton({ .title = tokenForm ? McpSignIn::useToken() : McpSignIn::addOptionalKey(),
        .glyph = KitGlyph::credentials,
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action = [this] {
            m_typing = true;
            // draw() goes first because the editor is hidden until then, and a hidden widget
            // cannot take the focus.
            draw();
            m_field->editor()->setFocus(Qt::OtherFocusReason);
        } });
    KitIdentity::setIdentifier(*m_open, u"token-open"_s);

    // The padding makes room for the frame that paintEvent() draws, so the optional-key form has
    // none.
    const int margin = tokenForm ? framePadding : 0;
    using namespace KitLayout;
    QBoxLayout *column = Column({}, spacing, QMargins(margin, margin, margin, margin)).attachTo(this);
    const auto add = [column](QWidget *widget, Qt::Alignment alignment = {}) {
        if (widget)
            Item(Aligned { widget, alignment }).addTo(*column);
    };
    add(reason);
    add(m_banner);
    add(m_field);
    add(m_typingHint);
    add(m_foot);
    add(m_buttons);
    add(m_open, Qt::AlignLeft);
    add(m_closedHint);
    draw();
}

bool TokenSignIn::canSave(const QString &token)
{
    // One character other than a space or tab is enough: "" and " \t" give false, " a" gives true.
    // The token itself is not trimmed.
    for (const QChar character : token) {
        if (character != u' ' && character != u'\t')
            return true;
    }
    return false;
}

QLabel *TokenSignIn::hint() const
{
    return m_typing ? m_typingHint : m_closedHint;
}

// Sets the state directly and starts no save. With saving true the button reads as saving and
// save() returns at once.
void TokenSignIn::forceState(bool typing, const QString &token, std::optional<QString> failure, bool saving)
{
    m_typing = typing;
    m_token = token;
    m_failure = std::move(failure);
    m_saving = saving;
    m_field->refresh();
    draw();
}

void TokenSignIn::draw()
{
    const bool tokenForm = !m_props.optionalKey;
    m_banner->setVisible(m_failure.has_value());
    if (m_failure) {
        // The present props are copied and only the text replaced, so the tone given in the
        // constructor stays; the save button's title is changed in the same way below.
        KitBanner::Props banner = m_banner->props();
        banner.text = *m_failure;
        m_banner->setProps(std::move(banner));
    }

    m_field->setVisible(m_typing);
    if (m_typingHint)
        m_typingHint->setVisible(m_typing);
    m_foot->setVisible(m_typing);
    m_buttons->setVisible(m_typing);
    KitButton::Props save = m_save->props();
    save.title = m_saving ? u"Saving\u2026"_s : tokenForm ? McpSignIn::tokenSave() : McpSignIn::keySave();
    m_save->setProps(std::move(save));
    // The same condition stands in the field's setter and must be kept in step with it.
    m_save->setEnabled(!m_saving && canSave(m_token));

    m_open->setVisible(!m_typing);
    if (m_closedHint)
        m_closedHint->setVisible(!m_typing);
    updateGeometry();
}

void TokenSignIn::save()
{
    // Tested again here, so a call made while a save runs, or with a blank token, does nothing.
    if (m_saving || !canSave(m_token) || !m_props.platform)
        return;
    m_saving = true;
    m_failure.reset();
    // The saving state is set and drawn before the coroutine starts, because a quick answer may
    // land before the call returns and would otherwise be overwritten.
    draw();
    // The coroutine gets copies of the server and token, since it may go on after this entry is
    // gone. The callback captures nothing and works on the entry it is handed.
    tokenSignInSave(QPointer<TokenSignIn>(this), m_props.platform, m_props.server, m_token,
        [](TokenSignIn &entry, std::optional<QString> answer) {
            entry.m_failure = std::move(answer);
            entry.m_saving = false;
            // No value means the save succeeded: the secret is dropped and the entry closes. After
            // a failure the token and the open field stay, so the person can try again.
            if (!entry.m_failure) {
                entry.m_token.clear();
                entry.m_typing = false;
                entry.m_field->refresh();
            }
            entry.draw();
        });
}

void TokenSignIn::paintEvent(QPaintEvent *)
{
    if (m_props.optionalKey)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::background());
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::line());
}

} // namespace quenby
