/*
 * Makes the form, the signed-out page and the thank-you page together and shows one at a time.
 * Controls write to the FeedbackModel; its signals and the account's call refresh(), which carries
 * the state back into the widgets. The preview sheet follows the model's `showing` through
 * refreshSheet(), and closing the sheet sets `showing` back to false. A change therefore belongs
 * in the model first, since the next refresh() overwrites what was set on a widget directly.
 */
#include "Feedback/FeedbackView.h"

#include "Account/LarkwellAccount.h"
#include "Cloud/CloudWords.h"
#include "Feedback/FeedbackPreviewSheet.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitTabs.h"
#include "Shell/Kit/KitTextArea.h"
#include "Desktop/UrlOpener.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Applied once, by the view's own column; the pages inside it have no margins.
constexpr int feedbackPadding = 22;
constexpr int feedbackFormSpacing = 14;
constexpr int feedbackPageSpacing = 12;
constexpr int feedbackRowSpacing = 10;
constexpr qreal feedbackMessageHeight = 140;

// A plain text button in the accent colour: "See what's sent".
class FeedbackLinkButton final : public QAbstractButton
{
public:
    FeedbackLinkButton(const QString &title, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setFont(WorkspaceFont::font(12, QFont::Medium));
        // Makes Qt repaint the button when the pointer enters or leaves, which the hover colour in
        // paintEvent() depends on.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // Rounded up with 2 pixels to spare, so the text is not clipped: an advance of 83.2 gives
        // a width of 84 + 2 = 86.
        return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 2, int(std::ceil(metrics.height())) + 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(underMouse() ? WorkspaceTheme::accentTextHover() : WorkspaceTheme::accent());
        QFont face = font();
        // The underline is the only sign of keyboard focus, as no focus frame is drawn.
        face.setUnderline(hasFocus());
        painter.setFont(face);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

QLabel *feedbackLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Failure sentences and references come from outside the view; as plain text they are shown as
    // they are, where QLabel's automatic detection could take them for markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QVBoxLayout *feedbackColumn(QWidget *page, int spacing)
{
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// A row with its buttons at the trailing end.
QHBoxLayout *feedbackButtonRow(std::initializer_list<QWidget *> buttons, int spacing)
{
    // Made without a parent: the caller has to add the row to a layout, which then owns it.
    auto *row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->addStretch();
    for (QWidget *button : buttons)
        KitOutsetItem::add(*row, button);
    return row;
}

} // namespace

// `model` and `account` must not be null and have to outlive the view, which keeps references to
// both. An opener or support address left empty falls back to the system's opener and the maker's
// address. `m_placeholderKind` remembers which kind the text area's placeholder was last set for,
// and starts with the kind that makeForm() uses.
FeedbackView::FeedbackView(Props props, QWidget *parent)
    : QWidget(parent)
    , m_model(*props.model)
    , m_account(*props.account)
    , m_close(std::move(props.close))
    , m_opener(props.opener ? std::move(props.opener) : UrlOpener::system())
    , m_supportAddress(
          props.supportAddress.isEmpty() ? CloudWords::makerAddresses().supportEmail : std::move(props.supportAddress))
    , m_placeholderKind(m_model.kind())
{
    setObjectName(u"feedback-view"_s);
    // All three pages have to exist before the first refresh(), which updates widgets on each of
    // them whichever page is visible. The support address is already set, as makeSignedOut() puts
    // it in its text.
    m_form = makeForm();
    m_signedOut = makeSignedOut();
    m_thanks = makeThanks();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(feedbackPadding, feedbackPadding, feedbackPadding, feedbackPadding);
    column->setSpacing(0);
    column->addWidget(m_form);
    column->addWidget(m_signedOut);
    column->addWidget(m_thanks);
    // Takes up the spare height, so the visible page stays at the top.
    column->addStretch();

    for (const auto signal : { &FeedbackModel::kindChanged, &FeedbackModel::messageChanged,
             &FeedbackModel::attachChanged, &FeedbackModel::phaseChanged })
        connect(&m_model, signal, this, &FeedbackView::refresh);
    connect(&m_model, &FeedbackModel::showingChanged, this, &FeedbackView::refreshSheet);
    connect(&m_model, &FeedbackModel::shownChanged, this, &FeedbackView::refreshSheet);
    connect(&m_account, &LarkwellAccount::userChanged, this, &FeedbackView::refresh);
    connect(&m_account, &LarkwellAccount::busyChanged, this, &FeedbackView::refresh);
    // Signals report only later changes, so the state the model and the account already have is
    // brought in by hand, including a preview that is already meant to be showing.
    refresh();
    refreshSheet();
    // The message is what a person came to write.
    m_message->editor()->setFocus();
}

FeedbackView::~FeedbackView() = default;

QWidget *FeedbackView::makeForm()
{
    auto *form = new QWidget(this);
    form->setObjectName(u"feedback-form"_s);

    // The controls get a way to read and write the model instead of a value, so a later refresh()
    // can fetch the current state. Tab ids are the enum's numbers, problem 0 and feature 1, and
    // the setter casts the id straight back: an id added here needs an enumerator to match.
    m_tabs = new KitTabs({ .tabs = { { int(FeedbackKind::problem), u"Report a problem"_s },
                               { int(FeedbackKind::feature), u"Request a feature"_s } },
                             .selection = { [this] { return QVariant(int(m_model.kind())); },
                                 [this](const QVariant &value) { m_model.setKind(FeedbackKind(value.toInt())); } } },
        form);
    m_tabs->setObjectName(u"feedback-kind"_s);

    m_message = new KitTextArea(
        { .text = { [this] { return m_model.message(); }, [this](const QString &text) { m_model.setMessage(text); } },
            .placeholder = placeholder(m_model.kind()),
            .minHeight = feedbackMessageHeight },
        form);
    m_message->setObjectName(u"feedback-message"_s);

    // Holds the check box and the link together, so refresh() can hide both at once for a feature
    // request.
    m_attachRow = new QWidget(form);
    m_attachRow->setObjectName(u"feedback-attach-row"_s);
    m_attach = new KitCheck(
        { .label = u"Attach diagnostics (logs and crash reports; never your conversations or file contents)"_s,
            .isOn = { [this] { return m_model.attach(); }, [this](const bool &on) { m_model.setAttach(on); } } },
        m_attachRow);
    m_attach->setObjectName(u"feedback-attach"_s);
    m_seeWhatsSent = new FeedbackLinkButton(u"See what's sent"_s, m_attachRow);
    m_seeWhatsSent->setObjectName(u"feedback-see-whats-sent"_s);
    // Needs no guard here: the model ignores the call while it is collecting or sending.
    connect(m_seeWhatsSent, &QAbstractButton::clicked, this, [this] { m_model.showWhatIsSent(); });
    auto *attachRow = new QHBoxLayout(m_attachRow);
    attachRow->setContentsMargins(0, 0, 0, 0);
    attachRow->setSpacing(feedbackRowSpacing);
    KitOutsetItem::add(*attachRow, m_attach, 1);
    attachRow->addWidget(m_seeWhatsSent);

    // Starts out empty; refresh() gives it the failure's sentence and shows it only in the failed
    // phase.
    m_failure = feedbackLabel(QString(), WorkspaceFont::font(12), WorkspaceTheme::bad(), form);
    m_failure->setObjectName(u"feedback-failure"_s);

    auto *cancel = new KitButton(
        { .title = u"Cancel"_s, .style = KitButton::Style::ghost, .action = [this] { closeWindow(); } }, form);
    cancel->setObjectName(u"feedback-cancel"_s);
    m_send = new KitButton(
        { .title = u"Send"_s, .style = KitButton::Style::ink, .action = [this] { m_model.send(); } }, form);
    m_send->setObjectName(u"feedback-send"_s);

    QVBoxLayout *column = feedbackColumn(form, feedbackFormSpacing);
    column->addWidget(m_tabs, 0, Qt::AlignLeft);
    column->addWidget(m_message);
    column->addWidget(m_attachRow);
    column->addWidget(m_failure);
    column->addLayout(feedbackButtonRow({ cancel, m_send }, feedbackRowSpacing));
    return form;
}

QWidget *FeedbackView::makeSignedOut()
{
    auto *page = new QWidget(this);
    page->setObjectName(u"feedback-signed-out"_s);
    QLabel *title = feedbackLabel(
        u"Sign in to send feedback"_s, WorkspaceFont::font(17, QFont::DemiBold), WorkspaceTheme::ink(), page);
    title->setObjectName(u"feedback-signed-out-title"_s);
    QLabel *body = feedbackLabel(
        u"Feedback goes with your account so we can follow up. You can also write to "_s + m_supportAddress + u"."_s,
        WorkspaceFont::font(13), WorkspaceTheme::secondary(), page);
    body->setObjectName(u"feedback-signed-out-text"_s);

    auto *email = new KitButton(
        { .title = u"Email support"_s, .style = KitButton::Style::outline, .action = [this] { emailSupport(); } },
        page);
    email->setObjectName(u"feedback-email-support"_s);
    m_signIn = new KitButton(
        { .title = u"Sign in"_s, .style = KitButton::Style::ink, .action = [this] { m_account.signIn(); } }, page);
    m_signIn->setObjectName(u"feedback-sign-in"_s);

    QVBoxLayout *column = feedbackColumn(page, feedbackPageSpacing);
    column->addWidget(title);
    column->addWidget(body);
    column->addLayout(feedbackButtonRow({ email, m_signIn }, feedbackRowSpacing));
    return page;
}

QWidget *FeedbackView::makeThanks()
{
    auto *page = new QWidget(this);
    page->setObjectName(u"feedback-thanks"_s);
    QLabel *title
        = feedbackLabel(u"Thanks, we got it"_s, WorkspaceFont::font(17, QFont::DemiBold), WorkspaceTheme::ink(), page);
    title->setObjectName(u"feedback-thanks-title"_s);
    m_reference = feedbackLabel(QString(), WorkspaceFont::font(13), WorkspaceTheme::secondary(), page);
    m_reference->setObjectName(u"feedback-reference"_s);
    // Lets a person select and copy the reference, which the text asks them to quote.
    m_reference->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto *done = new KitButton(
        { .title = u"Done"_s, .style = KitButton::Style::ink, .action = [this] { closeWindow(); } }, page);
    done->setObjectName(u"feedback-done"_s);

    QVBoxLayout *column = feedbackColumn(page, feedbackPageSpacing);
    column->addWidget(title);
    column->addWidget(m_reference);
    column->addLayout(feedbackButtonRow({ done }, 6));
    return page;
}

// The sent phase is tested before the account: someone who is signed out after sending still sees
// the thanks and the reference, not the request to sign in. A failed phase has no page of its own
// and stays on the form, where the sentence appears and sending can be tried again.
FeedbackView::Page FeedbackView::pageFor(const FeedbackModel::Phase &phase, bool signedIn)
{
    if (phase.kind == FeedbackModel::Phase::Kind::sent)
        return Page::thanks;
    if (!signedIn)
        return Page::signedOut;
    return Page::form;
}

QString FeedbackView::sendTitle(const FeedbackModel::Phase &phase)
{
    // Every kind is listed and there is no default, so the compiler can point here when a phase is
    // added. After a failure the title is "Send" again.
    switch (phase.kind) {
    case FeedbackModel::Phase::Kind::sending:
        return u"Sending…"_s;
    case FeedbackModel::Phase::Kind::collecting:
        return u"Collecting…"_s;
    case FeedbackModel::Phase::Kind::sent:
    case FeedbackModel::Phase::Kind::failed:
    case FeedbackModel::Phase::Kind::editing:
        break;
    }
    return u"Send"_s;
}

QString FeedbackView::placeholder(FeedbackKind kind)
{
    return kind == FeedbackKind::feature ? u"What would you like Larkwell to do?"_s
                                         : u"What happened? What were you doing just before?"_s;
}

FeedbackView::Page FeedbackView::page() const
{
    return pageFor(m_model.phase(), m_account.user().has_value());
}

void FeedbackView::refresh()
{
    // The hidden pages are brought up to date below as well, so switching pages needs no further
    // work.
    const Page shown = page();
    m_form->setVisible(shown == Page::form);
    m_signedOut->setVisible(shown == Page::signedOut);
    m_thanks->setVisible(shown == Page::thanks);

    m_tabs->refresh();
    // Each edit of the message passes through here by way of messageChanged. The props are set
    // anew only when the kind has changed, say from problem to feature, since only then does the
    // placeholder differ; otherwise a plain refresh is enough.
    if (m_placeholderKind != m_model.kind()) {
        m_placeholderKind = m_model.kind();
        KitTextArea::Props props = m_message->props();
        props.placeholder = placeholder(m_model.kind());
        m_message->setProps(std::move(props));
    } else {
        m_message->refresh();
    }
    const bool problem = m_model.kind() == FeedbackKind::problem;
    m_attachRow->setVisible(problem);
    m_attach->refresh();
    // With the switch off no diagnostics go along, so there is nothing to preview.
    m_seeWhatsSent->setVisible(m_model.attach());
    const bool failed = m_model.phase().kind == FeedbackModel::Phase::Kind::failed;
    m_failure->setText(failed ? m_model.phase().text : QString());
    m_failure->setVisible(failed);
    // The props are set as a whole, so the current ones are copied and only the title is changed;
    // building new ones would lose the style and the action.
    KitButton::Props send = m_send->props();
    send.title = sendTitle(m_model.phase());
    m_send->setProps(std::move(send));
    m_send->setEnabled(m_model.canSend());

    // Signing in needs a configured account that is not already busy; busyChanged brings the view
    // back here when that ends.
    m_signIn->setEnabled(m_account.hasConfiguration() && !m_account.busy());

    // The phase's text is a reference only when sent; in the failed phase the same field holds the
    // failure's sentence.
    if (m_model.phase().kind == FeedbackModel::Phase::Kind::sent)
        m_reference->setText(u"Your reference is "_s + m_model.phase().text + u". Quote it if you write to "_s
            + m_supportAddress + u"."_s);
}

void FeedbackView::refreshSheet()
{
    // The null test allows one sheet at a time. The sheet deletes itself on closing and `m_sheet`
    // then turns null, which is what lets the next preview make a new one. open() returns at once
    // instead of running an event loop of its own, so the model's signal handling is not held up.
    if (m_model.showing() && m_sheet.isNull()) {
        m_sheet = new FeedbackPreviewSheet(m_model, this);
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
        m_sheet->setWindowModality(Qt::WindowModal);
        m_sheet->open();
    } else if (!m_model.showing() && !m_sheet.isNull()) {
        // Also reached when a person closes the sheet: its finished signal sets `showing` to
        // false, and that change signals back here. It goes no further, because setting false a
        // second time signals nothing.
        m_sheet->close();
    }
    // Covers a sheet that stays open while the diagnostics change or are dropped.
    if (!m_sheet.isNull())
        m_sheet->refresh();
}

void FeedbackView::emailSupport()
{
    // Put together from scheme and path alone: the message opens with the recipient and no subject
    // or body.
    QUrl mail;
    mail.setScheme(u"mailto"_s);
    mail.setPath(m_supportAddress);
    m_opener->open(mail);
}

void FeedbackView::closeWindow()
{
    // The callback is optional; without one, Cancel, Done and Escape do nothing.
    if (m_close)
        m_close();
}

void FeedbackView::keyPressEvent(QKeyEvent *event)
{
    // Keys come here only when the focused child has not handled them, so a Return typed into the
    // message as a line break does not send.
    const Page shown = page();
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad flag is masked out, so the keypad's Enter counts like Return. With Shift, Ctrl or
    // another modifier the key goes on to the base class.
    if (returnKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // isEnabled() stands for canSend() as of the last refresh(). On the signed-out page, or
        // with nothing to send, the key is still accepted and has no effect.
        if (shown == Page::form && m_send->isEnabled())
            m_send->click();
        else if (shown == Page::thanks)
            closeWindow();
        event->accept();
        return;
    }
    // Escape closes from the form only; on the other pages it is left to the base class.
    if (event->key() == Qt::Key_Escape && shown == Page::form) {
        closeWindow();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FeedbackView::closeEvent(QCloseEvent *event)
{
    // The sheet goes first, so its finished signal resets `showing` while the view is still whole,
    // before listeners of closing() act. A report already being sent is not stopped by this.
    if (!m_sheet.isNull())
        m_sheet->close();
    Q_EMIT closing();
    QWidget::closeEvent(event);
}

void FeedbackView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::background());
}

} // namespace quenby
