#pragma once

#include "Agentd/FolderGrant.h"
#include "Agentd/PlatformDevice.h"
#include "Placement/PlatformNotice.h"
#include "Platform/PlatformAgent.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QMessageBox;

namespace quenby {

class BannerFrame;
class InkButton;
class KitWrapText;
class OutlineButton;

// Above an agent's conversation: why an agent on a computer is paused, and the way out. Two
// banners in a column 8 points apart: the folder banner for the newest notice the person has
// not dismissed (with "Confirm folder" on the computer that runs the agent, or where to do
// it elsewhere, and "Dismiss"), then the disk banner while that computer's disk is nearly
// full. With neither it is empty and its host shows nothing.
//
// It keeps four pieces of state, all forceable from outside: the folder grant (and notice)
// the replaced-folder question is about, which holds the question on screen; the last failed
// confirmation's sentence; and whether a confirmation is under way. Dismissals belong to the
// host, which records them through `dismiss`; a confirmation goes through `confirm`, which
// takes a folder grant id, never a path.
class AgentBanners final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformAgent agent;
        // The account's devices.
        QList<PlatformDevice> devices;
        // This computer's device id, when it has a device record of the account.
        std::optional<QString> thisDevice;
        // The folders granted on this computer.
        QList<FolderGrant> grants;
        // The times of the agent's notices the person dismissed.
        QSet<QDateTime> dismissed;
        // Records the notice as dismissed.
        std::function<void(const PlatformNotice &)> dismiss;
        // Confirms a folder grant by its id; answers none, or the failure sentence to show.
        std::function<QCoro::Task<std::optional<QString>>(QString)> confirm;
        // The person's home folder, against which the question shortens a path; empty takes
        // this process's.
        QString home;
    };

    static constexpr QStringView confirmTitle = u"Confirm folder";
    static constexpr QStringView confirmingTitle = u"Confirming…";
    static constexpr QStringView dismissTitle = u"Dismiss";
    static constexpr QStringView cancelTitle = u"Cancel";
    static constexpr QStringView useFolderTitle = u"Use This Folder";
    static constexpr QStringView unknownPlace = u"this agent's folder";
    static constexpr QStringView pausedSymbol = u"pause.circle";
    static constexpr QStringView folderSymbol = u"folder.badge.questionmark";
    static constexpr QStringView diskSymbol = u"externaldrive.badge.exclamationmark";
    static constexpr int spacing = 8;
    static constexpr int rowSpacing = 6;
    static constexpr int actionSpacing = 10;

    explicit AgentBanners(Props props, QWidget *parent = nullptr);
    ~AgentBanners() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // ---- What is shown -----------------------------------------------------------------------

    // The notice of the folder banner; none shows no folder banner.
    [[nodiscard]] std::optional<PlatformNotice> notice() const;
    // The disk banner's sentence; none shows no disk banner.
    [[nodiscard]] std::optional<QString> diskSentence() const;
    // Neither banner has anything to show.
    [[nodiscard]] bool isEmpty() const;
    // The folder banner's symbol for a notice's code.
    [[nodiscard]] static QString symbol(const PlatformNotice &notice);
    // The path, then " → " and the second path when there is one; none without a path.
    [[nodiscard]] static std::optional<QString> placeLine(const PlatformNotice &notice);
    // The replaced-folder question's title for the grant `asking` names among `grants`.
    [[nodiscard]] static QString replacedQuestion(
        const std::optional<QString> &asking, const QList<FolderGrant> &grants, const QString &home);
    // The same for the present state.
    [[nodiscard]] QString replacedQuestion() const;

    // ---- View state ------------------------------------------------------------------------

    [[nodiscard]] const std::optional<QString> &asking() const { return m_asking; }
    [[nodiscard]] const std::optional<PlatformNotice> &askingNotice() const { return m_askingNotice; }
    // Sets the grant the question is about (none closes it) and, when given, its notice.
    void setAsking(std::optional<QString> grant, std::optional<PlatformNotice> notice = std::nullopt);
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    void setFailure(std::optional<QString> failure);
    [[nodiscard]] bool working() const { return m_working; }
    void setWorking(bool working);

    // ---- Actions -----------------------------------------------------------------------------

    // What the two buttons do: for the notice on show and the grant it offers to confirm.
    void confirmShown();
    void dismissShown();
    // "Confirm folder" for the grant: asks first for a replaced folder, else confirms.
    void confirmHere(const QString &grant, const PlatformNotice &notice);
    // Starts a confirmation of the grant, unless one is under way; a success dismisses the
    // notice.
    void run(const QString &grant, const PlatformNotice &notice);

    // ---- The pieces, for tests -------------------------------------------------------------------

    [[nodiscard]] BannerFrame *folderBanner() const { return m_folder; }
    [[nodiscard]] BannerFrame *diskBanner() const { return m_disk; }
    [[nodiscard]] KitWrapText *sentenceText() const { return m_sentence; }
    [[nodiscard]] KitWrapText *placeText() const { return m_place; }
    [[nodiscard]] KitWrapText *failureText() const { return m_failureLine; }
    [[nodiscard]] KitWrapText *askingText() const { return m_askingLine; }
    [[nodiscard]] KitWrapText *elsewhereText() const { return m_elsewhere; }
    [[nodiscard]] KitWrapText *diskText() const { return m_diskSentence; }
    [[nodiscard]] InkButton *confirmButton() const { return m_confirm; }
    [[nodiscard]] OutlineButton *dismissButton() const { return m_dismiss; }
    // The replaced-folder question while it is open.
    [[nodiscard]] QMessageBox *question() const;

private:
    void build();
    void refresh();
    void refreshQuestion();
    [[nodiscard]] QString home() const;
    // Runs after the click that asked for it has been handled: the host may take the banners
    // away in answer.
    void later(std::function<void()> step);
    QCoro::Task<void> confirming(QString grant, PlatformNotice notice);

    Props m_props;
    std::optional<QString> m_asking;
    std::optional<PlatformNotice> m_askingNotice;
    std::optional<QString> m_failure;
    bool m_working = false;
    // What the folder banner shows now: its notice and the grant it offers to confirm here.
    std::optional<PlatformNotice> m_shown;
    std::optional<QString> m_here;

    BannerFrame *m_folder = nullptr;
    KitWrapText *m_sentence = nullptr;
    KitWrapText *m_place = nullptr;
    KitWrapText *m_failureLine = nullptr;
    KitWrapText *m_askingLine = nullptr;
    QWidget *m_actions = nullptr;
    InkButton *m_confirm = nullptr;
    KitWrapText *m_elsewhere = nullptr;
    OutlineButton *m_dismiss = nullptr;
    BannerFrame *m_disk = nullptr;
    KitWrapText *m_diskSentence = nullptr;
    QPointer<QMessageBox> m_question;
};

} // namespace quenby
