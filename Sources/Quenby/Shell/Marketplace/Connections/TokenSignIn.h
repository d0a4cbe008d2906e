#pragma once

#include "Library/PlatformMcp.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace quenby {

class KitBanner;
class KitButton;
class KitField;
class KitWrapText;
class PlatformModel;

// Typing a secret by hand for a saved connection, kept in the vault and sent as its
// "Authorization" header. The token form stands in a frame of its own with the reason (the
// platform offers no browser sign-in for the server); the optional-key form stands bare under
// the state box. Closed it is one button; open, a secret field with Save and Cancel. The
// typed secret stays in this view until it is saved (and then leaves it) or the entry is
// cancelled or goes; it is never logged and never shown in clear unless the person asks.
class TokenSignIn final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformMcp server;
        QPointer<PlatformModel> platform;
        bool optionalKey = false;
    };

    static constexpr int spacing = 10;
    static constexpr int framePadding = 14;
    static constexpr qreal radius = 12;

    explicit TokenSignIn(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }

    // Whether a token may be saved: anything left once spaces and tabs are trimmed (a line
    // break is not blank here; the platform model answers it).
    [[nodiscard]] static bool canSave(const QString &token);

    [[nodiscard]] bool typing() const { return m_typing; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    [[nodiscard]] bool holdsToken() const { return !m_token.isEmpty(); }

    // For renders: the entry open with `token` typed, and a failure shown.
    void forceState(bool typing, const QString &token, std::optional<QString> failure, bool saving = false);

    [[nodiscard]] KitButton *openButton() const { return m_open; }
    [[nodiscard]] KitField *field() const { return m_field; }
    [[nodiscard]] KitButton *saveButton() const { return m_save; }
    [[nodiscard]] KitButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] KitBanner *banner() const { return m_banner; }
    // The GitHub hint as shown (under the field while typing, else under the button); null
    // when the connection has none.
    [[nodiscard]] QLabel *hint() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void draw();
    void save();

    Props m_props;
    bool m_typing = false;
    QString m_token;
    bool m_saving = false;
    std::optional<QString> m_failure;

    KitBanner *m_banner = nullptr;
    KitField *m_field = nullptr;
    QLabel *m_typingHint = nullptr;
    QLabel *m_closedHint = nullptr;
    KitWrapText *m_foot = nullptr;
    QWidget *m_buttons = nullptr;
    KitButton *m_save = nullptr;
    KitButton *m_cancel = nullptr;
    KitButton *m_open = nullptr;
};

} // namespace quenby
