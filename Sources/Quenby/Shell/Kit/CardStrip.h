#pragma once

#include "Board/BoardCardState.h"
#include "Shell/Kit/KitGlyph.h"

#include <QString>
#include <QWidget>

#include <optional>

class QBoxLayout;

namespace quenby {

class KitMeter;
class KitWrapText;

// A toned strip across an agent card for sleep, moves, warnings and failures: an optional
// glyph, a bold lead and the words, a 90-point meter while there is progress or work under
// way, and a trailing piece the card hands in (a button, say). Asleep and moving strips have
// a dashed border; warning and failure strips a solid one on their tone's fill.
class CardStrip final : public QWidget
{
    Q_OBJECT

public:
    using Tone = BoardCardState::StripTone;

    struct Props
    {
        Tone tone = Tone::asleep;
        std::optional<KitGlyph> glyph;
        std::optional<QString> lead;
        QString text;
        std::optional<double> progress;
        // Work under way: without a progress the meter sweeps.
        bool working = false;
    };

    static constexpr int meterWidth = 90;

    // The strip takes `trailing` (none leaves the end empty).
    explicit CardStrip(Props props, QWidget *trailing = nullptr, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Puts `trailing` at the end in place of the present one, which is deleted.
    void setTrailing(QWidget *trailing);
    [[nodiscard]] QWidget *trailing() const { return m_trailing; }
    // The meter, only while the strip shows one; else null.
    [[nodiscard]] KitMeter *meter() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QBoxLayout *m_row = nullptr;
    KitWrapText *m_words = nullptr;
    KitMeter *m_meter = nullptr;
    QWidget *m_trailing = nullptr;
};

} // namespace quenby
