#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace quenby {

// The link addresses (OSC 8) a terminal's cells name by number. A program can send any number
// of links, so the table is bounded: when it is full, or has grown to twice what cells named at
// the last count, it asks which numbers cells still name and lets the others go; an address
// that still finds no room is shown without its link.
class TerminalLinks
{
public:
    static constexpr qsizetype mostLinks = 0xffff;
    static constexpr qsizetype mostBytes = 16 * 1024 * 1024;
    // New addresses between two sweeps, so a program sending nothing but new links makes one
    // sweep per this many, not one each.
    static constexpr int sweepEvery = 1024;

    // Marks every number some cell names, through the function it is given.
    using Marker = std::function<void(const std::function<void(quint16)> &mark)>;

    explicit TerminalLinks(Marker marker);

    // The number of `address`, added when new; 0 when there is no room for it.
    [[nodiscard]] quint16 number(const QString &address);
    [[nodiscard]] QString address(quint16 number) const;
    [[nodiscard]] qsizetype size() const { return m_byAddress.size(); }
    [[nodiscard]] qsizetype bytes() const { return m_bytes; }
    void clear();

private:
    void sweep();

    Marker m_marker;
    std::vector<QString> m_addresses { QString() }; // number 0 is no link
    std::vector<quint16> m_free;
    QHash<QString, quint16> m_byAddress;
    qsizetype m_bytes = 0;
    int m_sinceSweep = sweepEvery;
    qsizetype m_sweepAt = sweepEvery;
};

} // namespace quenby
