#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

class QWidget;

namespace quenby {

class SelfCheckReport;

// Whether typing into the reply box keeps every key and stays quick, beside an empty chat and
// beside a long one: a sentence goes in as one burst of key events, all posted before any is
// handled, and the box's text and its store's draft must both hold all of it. The mean time
// a key takes is a figure, never a verdict.
//
// Each case makes its own store, view and window (off-screen, transparent) and closes it;
// nothing reaches the platform. Main thread only; a QApplication must exist.
namespace ChatTypingCheck {

// The typed sentence: 57 characters.
inline constexpr QStringView sentence = u"Check the totals at a narrow width, then the plans table.";

struct Case
{
    QString label;
    int extraMessages = 0;
};
// "empty conversation" and "200 messages", in that order.
[[nodiscard]] const QList<Case> &cases();

// The conversation line of the long chat's answer `n`: compact JSON, the event's members in
// the order n, at, kind, text.
[[nodiscard]] QByteArray answerLine(int n);

// The window of one case, as the check and its benchmarks drive it: the chat above the reply
// box over a seeded store, framed at 520 × 760 on the surface colour.
class Scene
{
public:
    explicit Scene(int extraMessages);
    ~Scene();
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    [[nodiscard]] QWidget &window() const;
    // The reply box's text view, once the window has laid out; none when it is not drawn.
    [[nodiscard]] QWidget *textView() const;
    [[nodiscard]] QString text() const;
    [[nodiscard]] QString draft() const;
    // Gives the text view the keyboard.
    void focusText() const;
    // Empties the box and its draft.
    void clear() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

// Posts a key press and a key release for every character of `text` to `target`, all before
// any is handled, as the application's queue delivers typed keys.
void postBurst(QWidget &target, QStringView text);

// The event loop run by hand for `seconds`: the next event waited for at most a millisecond
// and handled, then half a millisecond of the loop.
void pump(double seconds);

// Both cases, in order.
[[nodiscard]] SelfCheckReport check();
// check(), written to `report`; answers whether every check passed.
bool run(const QString &report);

} // namespace ChatTypingCheck
} // namespace quenby
