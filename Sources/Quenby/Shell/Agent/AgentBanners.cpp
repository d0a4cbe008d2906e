/*
 * Shows why an agent is paused or its computer's disk is low, and carries a folder confirmation
 * from click to answer. The widgets are built once; after that refresh redraws them from the props
 * and the view state, and notes the notice and grant on show for the buttons to read. A
 * confirmation goes through confirmHere, which may open a question first, then run, which marks
 * the view as working and queues the coroutine that awaits the host. Callbacks into the host are
 * made from queued or resumed steps, because the host may delete this view in answer.
 */
#include "Shell/Agent/AgentBanners.h"

#include "Agentd/FolderGrantFlow.h"
#include "Cloud/CloudFailure.h"
#include "Placement/NewAgentLocation.h"
#include "Placement/NoticeAction.h"
#include "Placement/PlatformAgentPlace.h"
#include "Placement/PlatformLocation.h"
#include "Shell/Agent/BannerFrame.h"
#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/OutlineButton.h"
#include "Shell/Models/PlatformModel.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Both codes get the pause symbol, but only the replaced one makes confirmHere ask before it
// confirms.
constexpr QStringView bannerMissingCode = u"folder_missing_paused";
constexpr QStringView bannerReplacedCode = u"folder_replaced_paused";
constexpr QStringView bannerQuestionBefore = u"Another folder is now at ";
constexpr QStringView bannerQuestionAfter = u". Let agents work in it?";
constexpr QStringView bannerPlaceArrow = u" → ";

constexpr qreal bannerSentencePoints = 12.5;
constexpr qreal bannerPlacePoints = 11.5;
constexpr qreal bannerLinePoints = 12;

KitWrapText *bannerText(qreal points, WorkspaceTheme::Token color, const QString &identifier)
{
    auto *text = new KitWrapText({ .runs = { { QString(), WorkspaceFont::font(points) } }, .color = color });
    KitIdentity::setIdentifier(*text, identifier);
    return text;
}

// Changes the words alone: the font is made again at the size of the first run, so each line keeps
// the size bannerText gave it. Equal words return early, which spares a new set of props on every
// refresh.
void setBannerWords(KitWrapText &text, const QString &words)
{
    if (text.text() == words)
        return;
    KitWrapText::Props props = text.props();
    props.runs = { { words, WorkspaceFont::font(WorkspaceFont::size(props.runs.value(0).font)) } };
    text.setProps(std::move(props));
}

} // namespace

AgentBanners::AgentBanners(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"agent-banners"_s);
    // build has to come first: refresh writes to the pieces without checking that they exist.
    build();
    refresh();
}

AgentBanners::~AgentBanners() = default;

// Replaces only what the host supplies. The open question, the failure sentence and the working
// flag stay, so new props arriving during a confirmation do not enable the button again.
void AgentBanners::setProps(Props props)
{
    m_props = std::move(props);
    refresh();
}

// ---- What is shown ---------------------------------------------------------------------------------

std::optional<PlatformNotice> AgentBanners::notice() const
{
    return PlatformLocation::notice(m_props.agent.notices, m_props.dismissed);
}

std::optional<QString> AgentBanners::diskSentence() const
{
    return PlatformAgentPlace::diskLow(m_props.agent, m_props.devices);
}

bool AgentBanners::isEmpty() const
{
    // Worked out from the props, not from the widgets' visibility, so the answer is right even
    // before the view has been shown.
    return !notice() && !diskSentence();
}

QString AgentBanners::symbol(const PlatformNotice &notice)
{
    if (notice.code == bannerMissingCode || notice.code == bannerReplacedCode)
        return pausedSymbol.toString();
    return folderSymbol.toString();
}

// A notice from "/a" to "/b" reads "/a → /b". Without a first path the second is ignored and the
// line is hidden.
std::optional<QString> AgentBanners::placeLine(const PlatformNotice &notice)
{
    if (!notice.path)
        return std::nullopt;
    if (!notice.to)
        return *notice.path;
    return *notice.path + bannerPlaceArrow + *notice.to;
}

QString AgentBanners::replacedQuestion(
    const std::optional<QString> &asking, const QList<FolderGrant> &grants, const QString &home)
{
    // Stands when nothing is asked about, when the grant is not in the list, or when it has no
    // path. The title then reads "Another folder is now at this agent's folder. Let agents work in
    // it?"
    QString place = unknownPlace.toString();
    if (asking) {
        for (const FolderGrant &grant : grants) {
            if (grant.id != *asking)
                continue;
            if (grant.path)
                place = NewAgentLocation::shortPath(*grant.path, home);
            break;
        }
    }
    return bannerQuestionBefore + place + bannerQuestionAfter;
}

QString AgentBanners::replacedQuestion() const
{
    return replacedQuestion(m_asking, m_props.grants, home());
}

QString AgentBanners::home() const
{
    return m_props.home.isEmpty() ? QDir::homePath() : m_props.home;
}

// ---- View state ----------------------------------------------------------------------------------

void AgentBanners::setAsking(std::optional<QString> grant, std::optional<PlatformNotice> notice)
{
    // The notice stays when the question goes: nothing reads it while no grant is asked about.
    if (notice)
        m_askingNotice = std::move(notice);
    // Compared after the notice is stored, so asking again about the same grant still takes the
    // newer notice while the open question is left alone.
    if (m_asking == grant)
        return;
    m_asking = std::move(grant);
    refreshQuestion();
}

// Starting a confirmation does not touch this sentence; an earlier failure stays on show until the
// next answer replaces or clears it.
void AgentBanners::setFailure(std::optional<QString> failure)
{
    if (m_failure == failure)
        return;
    m_failure = std::move(failure);
    refresh();
}

void AgentBanners::setWorking(bool working)
{
    if (m_working == working)
        return;
    m_working = working;
    refresh();
}

// ---- Actions ---------------------------------------------------------------------------------------

void AgentBanners::confirmShown()
{
    if (!m_here || !m_shown)
        return;
    // Copies are needed: confirmHere takes references, and run calls setWorking, whose refresh
    // resets both members before the queued step captures its values.
    const QString grant = *m_here;
    const PlatformNotice notice = *m_shown;
    confirmHere(grant, notice);
}

void AgentBanners::dismissShown()
{
    // Dismissals are recorded by the notice's time, so one without a time has nothing to be
    // recorded under.
    if (!m_shown || !m_shown->at)
        return;
    // After the click has been handled: in answer the host may take these banners away.
    later([this, notice = *m_shown] {
        // Called through a copy, since the host may replace the props or delete the view while the
        // function is still running.
        const std::function<void(const PlatformNotice &)> dismiss = m_props.dismiss;
        if (dismiss)
            dismiss(notice);
    });
}

void AgentBanners::confirmHere(const QString &grant, const PlatformNotice &notice)
{
    if (notice.code == bannerReplacedCode) {
        // Nothing is confirmed yet; the question's finished handler calls run if the person
        // agrees.
        setAsking(grant, notice);
        return;
    }
    run(grant, notice);
}

void AgentBanners::run(const QString &grant, const PlatformNotice &notice)
{
    // One confirmation at a time: the button is disabled from here until the answer.
    if (m_working)
        return;
    // Set before the step is queued, so a second click that arrives in between is turned away by
    // the check above.
    setWorking(true);
    // The task object is dropped at once. A QCoro task starts when it is called and runs on
    // without its handle, so the answer is handled inside confirming.
    later([this, grant, notice] { QCoro::Task<void> started = confirming(grant, notice); });
}

void AgentBanners::later(std::function<void()> step)
{
    // Queued on the application rather than on this view, which the step may see deleted.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self = QPointer<AgentBanners>(this), step = std::move(step)] {
            // A view deleted before its turn drops the step, so a confirmation queued by run is
            // then never sent.
            if (self)
                step();
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> AgentBanners::confirming(QString grant, PlatformNotice notice)
{
    // Taken before the first suspension: after co_await the view may be gone, and only this
    // pointer can tell.
    const QPointer<AgentBanners> self(this);
    // Copies: the view may be gone, or given other props, by the time the answer comes.
    const std::function<QCoro::Task<std::optional<QString>>(QString)> confirm = m_props.confirm;
    const std::function<void(const PlatformNotice &)> dismiss = m_props.dismiss;
    std::optional<QString> failure;
    if (!confirm) {
        failure = CloudFailure(u"unavailable"_s, std::nullopt).userText();
    } else {
        // Covers both a callback that throws when called and a task that fails while awaited.
        // Either way a sentence is shown and the working flag is cleared; an escaping exception
        // would leave the button disabled.
        try {
            QCoro::Task<std::optional<QString>> asked = confirm(std::move(grant));
            failure = co_await std::move(asked);
        } catch (...) {
            failure = PlatformModel::sentence(std::current_exception());
        }
    }
    if (self) {
        // One check of the pointer serves both calls, as they only redraw and do not call the
        // host.
        self->setFailure(failure);
        self->setWorking(false);
    }
    // Last: in answer the host may take these banners away. A confirmed folder's notice is
    // set aside even when the view went meanwhile, so it does not come back.
    if (!failure && notice.at && dismiss)
        dismiss(notice);
}

// ---- Building ----------------------------------------------------------------------------------------

void AgentBanners::build()
{
    using namespace KitLayout;
    using Token = WorkspaceTheme::Token;

    m_sentence = bannerText(bannerSentencePoints, Token::ink, u"agent-banner-sentence"_s);
    m_place = bannerText(bannerPlacePoints, Token::secondary, u"agent-banner-place"_s);
    m_failureLine = bannerText(bannerLinePoints, Token::accent, u"agent-banner-failure"_s);
    m_askingLine = bannerText(bannerLinePoints, Token::secondary, u"agent-banner-asking"_s);
    m_elsewhere = bannerText(bannerLinePoints, Token::secondary, u"agent-banner-elsewhere"_s);
    // The actions read what is shown when they run, so a redraw never replaces a running one.
    m_confirm
        = new InkButton({ .title = confirmTitle.toString(), .small = true, .action = [this] { confirmShown(); } });
    KitIdentity::set(*m_confirm, u"agent-banner-confirm"_s, confirmTitle.toString());
    m_dismiss
        = new OutlineButton({ .title = dismissTitle.toString(), .small = true, .action = [this] { dismissShown(); } });
    KitIdentity::set(*m_dismiss, u"agent-banner-dismiss"_s, dismissTitle.toString());

    m_actions = new QWidget;
    Row({ Aligned { m_confirm, Qt::AlignVCenter }, Aligned { m_elsewhere, Qt::AlignVCenter },
            Aligned { m_dismiss, Qt::AlignVCenter }, Stretch {} },
        actionSpacing)
        .attachTo(m_actions);

    auto *folderContent = new QWidget;
    Column({ m_sentence, m_place, m_failureLine, m_askingLine, m_actions }, rowSpacing).attachTo(folderContent);
    // The symbol is only a starting value; refresh sets the one that fits the notice.
    m_folder = new BannerFrame({ .symbol = pausedSymbol.toString(), .content = folderContent }, this);
    KitIdentity::setIdentifier(*m_folder, u"agent-banner-folder"_s);

    m_diskSentence = bannerText(bannerSentencePoints, Token::ink, u"agent-banner-disk-sentence"_s);
    m_disk = new BannerFrame({ .symbol = diskSymbol.toString(), .content = m_diskSentence }, this);
    KitIdentity::setIdentifier(*m_disk, u"agent-banner-disk"_s);

    Column({ m_folder, m_disk }, spacing).attachTo(this);
}

void AgentBanners::refresh()
{
    const std::optional<PlatformNotice> shown = notice();
    m_folder->setVisible(shown.has_value());
    // Cleared before anything is filled in, so with no notice on show confirmShown and
    // dismissShown find nothing to act on.
    m_here.reset();
    m_shown.reset();
    if (shown) {
        m_folder->setProps({ .symbol = symbol(*shown), .content = m_folder->content() });
        setBannerWords(*m_sentence, shown->sentence());
        const std::optional<QString> place = placeLine(*shown);
        setBannerWords(*m_place, place.value_or(QString()));
        m_place->setVisible(place.has_value());
        setBannerWords(*m_failureLine, m_failure.value_or(QString()));
        m_failureLine->setVisible(m_failure.has_value());
        setBannerWords(*m_askingLine, FolderGrantFlow::askingWords.toString());
        m_askingLine->setVisible(m_working);

        const std::optional<PlatformAgentPlace::Confirm> confirm
            = PlatformAgentPlace::confirm(*shown, m_props.agent, m_props.thisDevice, m_props.devices);
        // A folder here brings up the button, a sentence brings up the text about doing it
        // elsewhere, and with no confirmation on offer both are hidden.
        const std::optional<QString> here = confirm ? confirm->folder() : std::nullopt;
        const std::optional<QString> elsewhere = confirm ? confirm->sentence() : std::nullopt;
        m_here = here;
        m_shown = shown;
        m_confirm->setVisible(here.has_value());
        if (here) {
            const QString title = (m_working ? confirmingTitle : confirmTitle).toString();
            // The title moves between "Confirm folder" and "Confirming…" with the working flag.
            // The accessible label is set along with it so the two stay equal.
            if (m_confirm->props().title != title) {
                InkButton::Props button = m_confirm->props();
                button.title = title;
                m_confirm->setProps(std::move(button));
                KitIdentity::setLabel(*m_confirm, title);
            }
            m_confirm->setEnabled(!m_working);
        }
        setBannerWords(*m_elsewhere, elsewhere.value_or(QString()));
        m_elsewhere->setVisible(elsewhere.has_value());
        // Every notice that reaches the banner has a time; the check keeps the rule in sight.
        m_dismiss->setVisible(shown->at.has_value());
        // isHidden reads each piece's own setting. isVisible would also be false while a parent is
        // not shown, and the row would then be hidden during the first refresh in the constructor.
        m_actions->setVisible(!m_confirm->isHidden() || !m_elsewhere->isHidden() || !m_dismiss->isHidden());
    }

    const std::optional<QString> disk = diskSentence();
    m_disk->setVisible(disk.has_value());
    setBannerWords(*m_diskSentence, disk.value_or(QString()));

    // New grants can change the path of the folder being asked about, so an open question is
    // reworded too.
    if (m_question)
        m_question->setText(replacedQuestion());
    updateGeometry();
}

void AgentBanners::refreshQuestion()
{
    if (!m_asking) {
        // Also reached from the box's own finished signal, by way of setAsking. The pointer is
        // cleared and the box disconnected before it is hidden, so closing it cannot start the
        // handler again, and deleteLater keeps the sender alive until its signal has returned.
        if (QMessageBox *open = m_question) {
            m_question = nullptr;
            open->disconnect(this);
            open->hide();
            open->deleteLater();
        }
        return;
    }
    // A question about another grant reuses the open box. The handler reads the grant when the box
    // finishes, so the answer applies to the one now named.
    if (m_question) {
        m_question->setText(replacedQuestion());
        return;
    }
    const QString title = replacedQuestion();
    auto *box = new QMessageBox(this);
    KitIdentity::set(*box, u"agent-banner-question"_s, title);
    // The text holds a folder path, and a name that looks like markup must be shown as it is
    // written.
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(title);
    box->setText(title);
    QPushButton *cancel = box->addButton(cancelTitle.toString(), QMessageBox::RejectRole);
    KitIdentity::set(*cancel, u"agent-banner-question-cancel"_s, cancelTitle.toString());
    QPushButton *use = box->addButton(useFolderTitle.toString(), QMessageBox::AcceptRole);
    KitIdentity::set(*use, u"agent-banner-question-use"_s, useFolderTitle.toString());
    // Return answers "Cancel": letting agents into another folder takes a click.
    use->setAutoDefault(false);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    m_question = box;
    // However the question goes (either button, Return, Escape, the window closing), it is
    // gone; only "Use This Folder" confirms.
    connect(box, &QDialog::finished, this, [this, box, use] {
        // All three are read before setAsking, which empties the grant and lets go of the box. The
        // question is closed before run starts, so it is gone by the time the confirmation is
        // under way.
        const bool confirmed = box->clickedButton() == use;
        const std::optional<QString> grant = m_asking;
        const std::optional<PlatformNotice> notice = m_askingNotice;
        setAsking(std::nullopt);
        if (confirmed && grant && notice)
            run(*grant, *notice);
    });
    // Does not block: open returns at once and the answer arrives through the handler connected
    // above.
    box->open();
}

QMessageBox *AgentBanners::question() const
{
    // Null once the question has been closed, or when the box was destroyed some other way,
    // because the pointer is a QPointer.
    return m_question;
}

} // namespace quenby
