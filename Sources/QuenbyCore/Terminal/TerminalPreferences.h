#pragma once

#include <QObject>

#include <memory>

namespace quenby {

class DefaultsStore;

// The four terminal settings the person chooses, kept in the defaults store. Every assignment
// is written at once (also when the value is unchanged) and announced; the model stores what
// it is given, and the terminal configuration clamps where the values are used. Values are
// read once, when the model is made; a stored value of another type reads as its default.
class TerminalPreferences : public QObject
{
    Q_OBJECT

public:
    static constexpr double defaultFontSize = 13.0;
    static constexpr qint64 defaultScrollbackMB = 10;
    // On Linux, Alt is Meta to terminal programs (the readline and Emacs convention), and
    // AltGr types the characters that Option types on other systems.
    static constexpr bool defaultOptionAsAlt = true;
    static constexpr bool defaultCursorBlink = true;

    // Without a store every field takes its default and nothing is written.
    explicit TerminalPreferences(std::shared_ptr<DefaultsStore> defaults, QObject *parent = nullptr);
    ~TerminalPreferences() override;

    [[nodiscard]] double fontSize() const { return m_fontSize; }
    [[nodiscard]] qint64 scrollbackMB() const { return m_scrollbackMB; }
    [[nodiscard]] bool optionAsAlt() const { return m_optionAsAlt; }
    [[nodiscard]] bool cursorBlink() const { return m_cursorBlink; }

    void setFontSize(double points);
    void setScrollbackMB(qint64 megabytes);
    void setOptionAsAlt(bool on);
    void setCursorBlink(bool on);

Q_SIGNALS:
    // After every assignment, once.
    void changed();

private:
    std::shared_ptr<DefaultsStore> m_defaults;
    double m_fontSize = defaultFontSize;
    qint64 m_scrollbackMB = defaultScrollbackMB;
    bool m_optionAsAlt = defaultOptionAsAlt;
    bool m_cursorBlink = defaultCursorBlink;
};

} // namespace quenby
