#pragma once

#include "Agentd/ThisMacReady.h"
#include "Shell/Kit/KitMeter.h"

#include <QWidget>

class QLabel;

namespace quenby {

class StatBox;
class WrapRow;

// The three figures of a computer that is attached to the account, side by side 14 apart:
// the agents here, the runtimes agents can use here and the disk. Each box reads only its
// share of `ThisMacReady`, and is drawn again only when that share changed.
class ThisMacReadyBoxes final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 14;
    static constexpr int boxHeight = 102;

    explicit ThisMacReadyBoxes(ThisMacReady ready, QWidget *parent = nullptr);

    [[nodiscard]] const ThisMacReady &ready() const { return m_ready; }
    void setReady(ThisMacReady ready);

    // The meter's fill for the disk's state.
    [[nodiscard]] static KitMeter::Fill meterFill(ThisMacReady::Fill fill);

    [[nodiscard]] StatBox *agentsBox() const { return m_agentsBox; }
    [[nodiscard]] StatBox *runtimesBox() const { return m_runtimesBox; }
    [[nodiscard]] StatBox *diskBox() const { return m_diskBox; }
    [[nodiscard]] KitMeter *meter() const { return m_meter; }
    [[nodiscard]] WrapRow *runtimeTags() const { return m_tags; }
    [[nodiscard]] QLabel *runtimesNote() const { return m_runtimesNote; }

private:
    void apply(const ThisMacReady *before);
    void drawRuntimes();

    ThisMacReady m_ready;
    StatBox *m_agentsBox = nullptr;
    StatBox *m_runtimesBox = nullptr;
    StatBox *m_diskBox = nullptr;
    QLabel *m_agents = nullptr;
    QLabel *m_agentsLine = nullptr;
    QWidget *m_runtimes = nullptr;
    WrapRow *m_tags = nullptr;
    QLabel *m_runtimesNote = nullptr;
    KitMeter *m_meter = nullptr;
    QLabel *m_diskLeft = nullptr;
    QLabel *m_diskRight = nullptr;
};

} // namespace quenby
